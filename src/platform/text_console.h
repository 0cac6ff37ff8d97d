// The text and console service: what the diagnostics ask of the system. UTF-8 and UTF-16 texts
// both ways,
// the two narrow code pages of a Windows process (ANSI for boxes, OEM for names used as console
// keys), one modal box and the two standard streams. On Linux there are no code pages: both
// narrow targets are UTF-8.
#pragma once

#include <cstddef>

#include "platform/services.h"

namespace quill::platform {

enum class CodePage { ansi, oem };

class TextConsole {
 public:
  virtual ~TextConsole() = default;

  // Converts the NUL-terminated UTF-8 `text` to UTF-16. With `out` null, returns the number of
  // UTF-16 units the text needs, terminator included, and writes nothing. Otherwise converts into
  // `out` (at most `out_units` units, terminator included) and returns the units written.
  // Returns 0 when the text cannot be converted or does not fit.
  virtual int utf8_to_utf16(const char* text, char16_t* out, int out_units) = 0;

  // Converts the NUL-terminated UTF-16 `text` to UTF-8 into `out` (at most `out_bytes` bytes,
  // terminator included). Returns the bytes written, terminator included; 0 when the text cannot
  // be converted or does not fit (the buffer may then hold part of it).
  virtual int utf16_to_utf8(const char16_t* text, char* out, int out_bytes) = 0;

  // Converts `units` UTF-16 units (no terminator counted) to the narrow code page `page`. With
  // `out` null, returns the number of bytes needed; otherwise writes at most `out_bytes` bytes and
  // returns the count written. Adds no terminator. Returns 0 on failure.
  virtual int utf16_to_narrow(CodePage page, const char16_t* text, int units, char* out,
                              int out_bytes) = 0;

  // Shows a modal box with no owner window and an OK button; returns the box's result
  // (1 for OK). `text` and `caption` are in the ANSI code page.
  virtual int message_box(const char* text, const char* caption) = 0;

  // Writes bytes to the process's standard output or standard error, unchanged.
  virtual void write_stdout(const char* bytes, std::size_t size) = 0;
  virtual void write_stderr(const char* bytes, std::size_t size) = 0;
};

template <>
TextConsole& native<TextConsole>();

inline TextConsole& text_console() { return current<TextConsole>(); }

}  // namespace quill::platform
