// The diagnostics vocabulary every subsystem reports through: console lines, text conversion to
// the process's code pages, the modal error box, the standard-error assertion line, watch lines,
// export banners and the timing chain, and the small text helpers the reports are built from.
//
// Fixed texts are written as plain literals (GBK bytes in the Windows build, UTF-8 on Linux);
// texts that are UTF-8 by nature (host names, the library's own function names) are written u8""
// and go through utf8_to_ansi before they are printed or shown.
//
// Shared buffers: utf8_to_ansi, wide_to_ansi and s卝 return pointers into process-wide buffers of
// 512 bytes (or UTF-16 units). A result is borrowed: valid until the next conversion of its kind.
#pragma once

#include <initializer_list>
#include <string>

namespace quill {

// Capacity of every shared conversion buffer, terminator included.
inline constexpr int text_buffer_size = 512;

// Formats follow the C99 printf conventions ("%zd" included) in every build: on Windows the C++
// runtime routes the stdio formatting functions to mingw-w64's own conforming implementation.
#if defined(__MINGW32__)
#define QUILL_PRINTF_FORMAT(format_index, first_value) \
  __attribute__((format(gnu_printf, format_index, first_value)))
#else
#define QUILL_PRINTF_FORMAT(format_index, first_value) \
  __attribute__((format(printf, format_index, first_value)))
#endif

// printf-style line on standard output; returns the number of bytes written.
int console_print(const char* format, ...) QUILL_PRINTF_FORMAT(1, 2);

// UTF-8 -> ANSI code page, through a UTF-16 work buffer. Null buffers select the shared ones; a
// caller's buffers must hold text_buffer_size units/bytes. Returns the terminated result, or null:
// for a null or empty text, and (after the "!!!★ unicodeLen>511" box) when the text needs more
// than 511 UTF-16 units, or (after wide_to_ansi's box) more than 511 bytes.
const char* utf8_to_ansi(const char* text, char* out_bytes = nullptr, char16_t* out_wide = nullptr);

// UTF-16 -> ANSI code page into `out_bytes` or the shared byte buffer. Returns the result or null
// (after the "!!!★ s巜wcharU 511 ＜ len" box when it needs more than 511 bytes; `out_bytes` is then
// untouched).
char* wide_to_ansi(const char16_t* wide, char* out_bytes = nullptr);

// UTF-8 -> OEM code page as an owned string (empty when nothing converts). The text passes
// through the shared UTF-16 work buffer: one beyond its 511 units is cut there, on a character
// boundary (never inside a surrogate pair); no box is shown.
std::string utf8_to_oem_string(const char* text);

// The modal box of a failed check (caption "assertion failure"). `function` is UTF-8 (an empty
// field when it does not convert); the other texts are ANSI. A text that does not fit the 512-byte
// box text is printed on the console instead and 0 is returned. `value`, when given, is appended
// as ",Ψ数:%f \n", cut between characters where it would overflow the box text. Returns the box's
// result otherwise.
int error_box(const char* what, const char* name, const char* condition, int line,
              const char* function, const char* file, const float* value = nullptr);

// "BLI_assert failed: %s:%d, %s(), at '%s'\n" on standard error.
void assert_report(const char* file, int line, const char* function, const char* expression);

// One named value of a watch line.
struct WatchValue {
  enum class Kind { text, character, integer };
  const char* name;
  Kind kind;
  const char* text = nullptr;
  char character = 0;
  int integer = 0;

  static WatchValue of_text(const char* n, const char* t) { return {n, Kind::text, t, 0, 0}; }
  static WatchValue of_char(const char* n, char c) { return {n, Kind::character, nullptr, c, 0}; }
  static WatchValue of_int(const char* n, int i) { return {n, Kind::integer, nullptr, 0, i}; }
};

// Console dump of named values: "label 〔name =value〕 〔...〕 ----------------行:N-------文件:F\n".
void watch_line(const char* label, std::initializer_list<WatchValue> values, int line,
                const char* file);

// The plain entry banner "『『『 %s \n" and the exit banner " 』』%s \n"; `utf8_name` is the
// export's own name, converted with utf8_to_ansi.
void banner_enter(const char* utf8_name);
void banner_exit(const char* utf8_name);

// One lap of the process-wide timing chain. With `restart` set the chain begins (lap counter 1)
// and the "0 label▂▂…" line is printed; otherwise the lap number and the seconds since the previous
// report. Returns what console_print returned.
int timing_report(const char* label, bool& restart, int& line, const char* function,
                  const char* file);

// Returns the diagnostics' process-wide state (the timing chain) to its load-time state. The
// shared conversion buffers hold no state beyond the last result they lent.
void reset_diagnostics_state();

// The file-name part of a path (from its last backslash, included) in the shared s卝 buffer;
// null (after a box) for a null path.
const char* s卝(const char* path);

// A new heap string (free with std::free) holding the first `n` characters of `text` (a
// negative `n` counts as 0). When nothing of `text` would remain after them, prints the
// "!!!i剩 ..." line and returns a string of `n` + 1 '0' characters instead. Null after a box when
// the allocation fails.
char* b卝(const char* text, int n);

// Checks the path's extension (from its last '.', or the whole path without one) against the
// accepted suffixes in order; the extension may also be a shorter start of a suffix (".", ".ob").
// Reports a mismatch with a box and a watch line naming the last suffix. Returns whether one
// suffix matched; callers go on either way.
bool file检测后缀(const char* path, std::initializer_list<const char*> suffixes);

}  // namespace quill
