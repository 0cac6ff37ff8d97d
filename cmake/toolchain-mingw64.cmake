# Cross-build for 64-bit Windows with mingw-w64 (the posix thread model: the win32 one has no
# std::mutex or std::thread). Programs come from the build machine; headers, libraries and packages
# only from the mingw-w64 root. Cross-built test executables run through Wine, by way of
# scripts/wine-run, which gives every run its private prefix, locale and timeout.
#
#   cmake -S . -B build/windows --toolchain cmake/toolchain-mingw64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUILL_MINGW_TRIPLET x86_64-w64-mingw32)
# The -posix names explicitly: an installed win32 variant would take over the unsuffixed ones.
set(CMAKE_C_COMPILER ${QUILL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUILL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QUILL_MINGW_TRIPLET}-windres)
set(CMAKE_OBJDUMP ${QUILL_MINGW_TRIPLET}-objdump CACHE FILEPATH "objdump of the Windows toolchain")

set(CMAKE_FIND_ROOT_PATH /usr/${QUILL_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Executables import only Windows system DLLs too (the C++ runtime and winpthread are linked in),
# so Wine runs them from the build folder with nothing else on its path.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

get_filename_component(QUILL_WINE_RUN ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILL_WINE_RUN})
