# Compiler settings shared by every target of the project: warnings, sanitizers, text encodings.

add_library(quill_options INTERFACE)
target_compile_options(quill_options INTERFACE
  -Wall -Wextra -Wshadow -Wconversion -Wsign-conversion -Wpedantic
  # u8"" literals are plain char: texts that are UTF-8 by nature (host names, the library's own
  # function names in messages) are written u8"..." and stay UTF-8 in every build.
  -fno-char8_t
  # __FILE__ in messages names the source relative to the tree, never a path of the build machine.
  "-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=")
if(QUILL_WERROR)
  target_compile_options(quill_options INTERFACE -Werror)
endif()
if(WIN32)
  # Fixed console and box texts are GBK (code page 936) bytes in the DLL; u8"" texts stay UTF-8.
  # TRANSLIT: the C++ runtime's own headers hold literals code page 936 lacks (<chrono>'s "\u00b5s"
  # in C++20), which plain CP936 refuses to compile; our sources are held to code page 936 by the
  # fixed_texts_cp936 test instead.
  target_compile_options(quill_options INTERFACE -finput-charset=UTF-8 -fexec-charset=CP936//TRANSLIT)
endif()
if(QUILL_SANITIZE)
  target_compile_options(quill_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(quill_options INTERFACE -fsanitize=address,undefined)
endif()
if(QUILL_SCALAR)
  # The plain C++ paths of code that is vectorised where the target offers it, so that CI builds
  # and tests them once.
  target_compile_definitions(quill_options INTERFACE QUILL_SCALAR=1)
endif()
