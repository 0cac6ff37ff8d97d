// console_print: formatted lines on standard output through the platform layer.
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "diag/diag.h"
#include "platform/text_console.h"

namespace quill {

// Formats into a stack buffer and, when the length vsnprintf reports does not fit there, formats
// again into a heap buffer of exact size.
int console_print(const char* format, ...) {
  char small[1024];
  std::va_list arguments;
  va_start(arguments, format);
  std::va_list again;
  // The first vsnprintf uses up `arguments`; the second pass needs this copy.
  va_copy(again, arguments);
  const int length = std::vsnprintf(small, sizeof small, format, arguments);
  va_end(arguments);
  if (length < 0) {
    va_end(again);
    return length;
  }
  const auto size = static_cast<std::size_t>(length);
  // 1023 bytes still fit beside the terminator; 1024 go to the heap.
  if (size < sizeof small) {
    va_end(again);
    platform::text_console().write_stdout(small, size);
    return length;
  }
  std::vector<char> large(size + 1);
  std::vsnprintf(large.data(), large.size(), format, again);
  va_end(again);
  platform::text_console().write_stdout(large.data(), size);
  return length;
}

}  // namespace quill
