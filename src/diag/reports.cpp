// The reports every subsystem raises: the modal box of a failed check, the standard-error
// assertion line, watch lines, the export banners and the process-wide timing chain.
//
// Function names arrive as UTF-8 and are converted here into buffers of the report's own, so a
// caller may pass a text it borrowed from the shared conversion buffer (an object name, say) as
// another field of the same report without the report overwriting it.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "diag/diag.h"
#include "diag/guard.h"
#include "diag/printable.h"
#include "platform/clock.h"
#include "platform/text_console.h"

namespace quill {
namespace {

using diag_detail::or_empty;
using diag_detail::printable;
using signed_size = std::make_signed_t<std::size_t>;

// A UTF-8 function name converted to the ANSI code page, held by the caller's frame.
class ConvertedName {
 public:
  explicit ConvertedName(const char* utf8) : text_(or_empty(utf8_to_ansi(utf8, bytes_, wide_))) {}
  const char* c_str() const { return text_; }

 private:
  char bytes_[text_buffer_size];
  char16_t wide_[text_buffer_size];
  const char* text_;
};

// Appends the ",Ψ数:%f \n" line of a value to a box text of `length` bytes. When the whole line
// does not fit in the 512-byte text it is cut, always between characters: the fixed head goes in
// piece by piece and the number (plain ASCII) byte by byte, as far as room allows.
void append_value(char* text, std::size_t length, float value) {
  char number[text_buffer_size];
  std::snprintf(number, sizeof number, "%f \n", static_cast<double>(value));
  const std::string_view head_pieces[] = {",", "Ψ", "数", ":"};
  const std::size_t room = text_buffer_size - 1 - length;
  std::size_t used = 0;
  auto append = [&](std::string_view piece) {
    if (piece.size() > room - used) return false;
    std::memcpy(text + length + used, piece.data(), piece.size());
    used += piece.size();
    return true;
  };
  bool fits = true;
  for (std::string_view piece : head_pieces) {
    if (!(fits = append(piece))) break;
  }
  for (const char* p = number; fits && *p != '\0'; ++p) fits = append(std::string_view(p, 1));
  text[length + used] = '\0';
}

// The timing chain: shared by every caller, restarted by the first report of an import.
struct TimingChain {
  int lap_counter = 0;
  double last_time = 0.0;
};
TimingChain chain;
int& lap_counter = chain.lap_counter;
double& last_time = chain.last_time;

}  // namespace

int error_box(const char* what, const char* name, const char* condition, int line,
              const char* function, const char* file, const float* value) {
  const ConvertedName function_name(function);
  char text[text_buffer_size];
  const int needed = std::snprintf(
      text, sizeof text,
      "★!!!出错:%s\n  名 : %s · 条件 : %s  \n   在第: %d  行  \n  函数 : %s \n 文件 : %s",
      printable(what), printable(name), printable(condition), line, function_name.c_str(),
      printable(file));
  if (needed < 0) text[0] = '\0';
  if (needed >= text_buffer_size) {
    // Too long for the box: the console gets what was held and the length that was needed.
    console_print("★★★strlen(buf)= %zd ,I= %d,buf= %s\n",
                  static_cast<signed_size>(std::strlen(text)), needed, text);
    return 0;
  }
  if (value != nullptr) append_value(text, std::strlen(text), *value);
  return platform::text_console().message_box(text, "assertion failure");
}

void assert_report(const char* file, int line, const char* function, const char* expression) {
  static constexpr char format[] = "BLI_assert failed: %s:%d, %s(), at '%s'\n";
  const int size = std::snprintf(nullptr, 0, format, printable(file), line, printable(function),
                                 printable(expression));
  if (size <= 0) return;
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, printable(file), line, printable(function),
                printable(expression));
  platform::text_console().write_stderr(text.data(), static_cast<std::size_t>(size));
}

namespace {

void print_watch_value(const WatchValue& value) {
  switch (value.kind) {
    case WatchValue::Kind::text:
      if (value.text == nullptr) {
        console_print("★★ s二二 NULL\n");
      } else {
        console_print("%s", value.text);
      }
      break;
    case WatchValue::Kind::character:
      console_print("%c", value.character);
      break;
    case WatchValue::Kind::integer:
      console_print("%d", value.integer);
      break;
  }
}

}  // namespace

void watch_line(const char* label, std::initializer_list<WatchValue> values, int line,
                const char* file) {
  console_print("%s 〔", printable(label));
  bool first = true;
  for (const WatchValue& value : values) {
    if (first) {
      console_print("%s =", printable(value.name));
    } else {
      console_print("〕 〔%s =", printable(value.name));
    }
    first = false;
    print_watch_value(value);
  }
  console_print("〕 ----------------行:%d", line);
  console_print("-------文件:%s", or_empty(s卝(file)));
  console_print("\n");
}

void banner_enter(const char* utf8_name) {
  console_print("『『『 %s \n", or_empty(utf8_to_ansi(utf8_name)));
}

void banner_exit(const char* utf8_name) {
  console_print(" 』』%s \n", or_empty(utf8_to_ansi(utf8_name)));
}

int timing_report(const char* label, bool& restart, int& line, const char* function,
                  const char* file) {
  platform::Clock& clock = platform::clock();
  if (restart) {
    lap_counter = 1;
    last_time = clock.seconds();
    const ConvertedName function_name(function);
    return console_print("0 %s▂▂▂▂▂▂▂▂▂▂▂ · 行--%d----%s\n", printable(label), line,
                         function_name.c_str());
  }
  const double now = clock.seconds();
  const char* file_name = or_empty(s卝(file));
  const ConvertedName function_name(function);
  const int printed =
      console_print("%s:%d ▂▃▄▅▆▇█耗时:%f 秒  · 行:%d----函数:%s  ,s卝= %s-----\n",
                    printable(label), lap_counter, now - last_time, line, function_name.c_str(),
                    file_name);
  ++lap_counter;
  last_time = now;
  return printed;
}

void reset_diagnostics_state() { chain = TimingChain{}; }

void report_escaped_exception(const char* utf8_export, const char* what) noexcept {
  try {
    const char* name = utf8_to_ansi(utf8_export);
    console_print("★★★ %s: exception %s\n", name != nullptr ? name : "",
                  what != nullptr ? what : "(unknown)");
  } catch (...) {
  }
}

}  // namespace quill
