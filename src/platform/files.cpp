// The native files service of both builds. Windows opens the file with the runtime's shared open
// and the thread's critical-error dialogs switched off for the open (an empty floppy or card drive
// B: would otherwise raise the system's "no disk" box and block the host); Linux has no debug file
// and appends with plain stdio.
#include <cstdio>

#include "platform/files.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <share.h>
#include <windows.h>
#endif

namespace quill::platform {
namespace {

std::FILE* open_for_append(const char* path) {
#ifdef _WIN32
  DWORD previous = 0;
  const bool quiet = SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous);
  std::FILE* file = _fsopen(path, "ab", _SH_DENYNO);
  if (quiet) SetThreadErrorMode(previous, nullptr);
  return file;
#else
  return std::fopen(path, "ab");
#endif
}

class NativeFiles final : public Files {
 public:
  const char* debug_file_path() override {
#ifdef _WIN32
    return "B:\\debug_HKIT.txt";
#else
    return nullptr;
#endif
  }

  bool append(const char* path, const char* bytes, std::size_t size) override {
    if (path == nullptr || (bytes == nullptr && size != 0)) return false;
    std::FILE* file = open_for_append(path);
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
  }
};

}  // namespace

template <>
Files& native<Files>() {
  static NativeFiles files;
  return files;
}

}  // namespace quill::platform
