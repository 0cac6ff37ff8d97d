// The small text helpers the reports are built from: s卝 (the file-name part of a path, in its
// own shared buffer) and b卝 (a heap copy of a text's first characters).
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "diag/diag.h"

namespace quill {
namespace {

// The shared s卝 buffer: 511 bytes of text and the terminator.
char shared_file_name[text_buffer_size];

}  // namespace

const char* s卝(const char* path) {
  if (path == nullptr) {
    error_box("__", "◆", "s源 二二 NULL", 464, u8"s卝", __FILE__);
    return nullptr;
  }
  // Windows paths only: the tail starts at the last backslash, which it keeps.
  const char* separator = std::strrchr(path, '\\');
  const char* tail = separator != nullptr ? separator : path;
  std::size_t length = std::strlen(tail);
  if (length > text_buffer_size - 1) length = text_buffer_size - 1;
  // memmove: the path may itself be an earlier result held in this buffer.
  std::memmove(shared_file_name, tail, length);
  shared_file_name[length] = '\0';
  return shared_file_name;
}

char* b卝(const char* text, int n) {
  // A negative count takes nothing, as 0 does (the copy below must never run backwards).
  const int count = n > 0 ? n : 0;
  const auto size = static_cast<std::size_t>(count);
  auto* result = static_cast<char*>(std::malloc(size + 2));
  if (result == nullptr) {
    error_box("__", "◆", "s__ 二二 NULL", 391, u8"b卝", __FILE__);
    return nullptr;
  }
  std::memset(result, '0', size + 1);
  result[size + 1] = '\0';
  const std::size_t available = text != nullptr ? std::strlen(text) : 0;
  if (size >= available) {
    // Nothing would remain after the first `n` characters: the '0'-filled string is the answer.
    console_print("!!!i剩 ＜二 0 ,  s__=%s · strlen(s__)= %zd·i分隔= %d", result,
                  static_cast<std::make_signed_t<std::size_t>>(std::strlen(result)), count);
    return result;
  }
  std::memcpy(result, text, size);
  result[size] = '\0';
  return result;
}

}  // namespace quill
