// The files service: the one file the library writes, an append-only debug file that outlives the
// process. Each append opens the file shared, writes and closes it at once, so nothing stays open
// between calls and other readers or writers are never locked out.
#pragma once

#include <cstddef>

#include "platform/services.h"

namespace quill::platform {

class Files {
 public:
  virtual ~Files() = default;

  // The path of this platform's debug file, or null where there is none. On Windows it is the
  // drive path "B:\debug_HKIT.txt"; on Linux there is no such drive, so there is no debug file.
  virtual const char* debug_file_path() = 0;

  // Appends `size` bytes to the file at `path` (created when missing), in binary mode. Returns
  // whether every byte was written. Never shows a system dialog (an empty removable drive on
  // Windows fails quietly).
  virtual bool append(const char* path, const char* bytes, std::size_t size) = 0;
};

template <>
Files& native<Files>();

inline Files& files() { return current<Files>(); }

}  // namespace quill::platform
