// The Windows text console: the process's ANSI and OEM code pages through the system converters,
// the real modal box and the runtime's standard streams. (Built by the Windows toolchain only.)
//
// What callers may rely on, as on Linux: UTF-8 that is not well formed converts with U+FFFD in
// place of each bad sequence (no strict flag is passed); a result that does not fit the caller's
// buffer yields 0, though the buffer may already hold part of it; a character the code page
// cannot hold becomes the code page's default character ('?').
#ifdef _WIN32

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstdio>

#include "platform/runtime.h"

namespace quill::platform {
namespace {

// UTF-16 crosses to the system as wchar_t, which is 16 bits wide here.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

wchar_t* as_wide(char16_t* text) { return reinterpret_cast<wchar_t*>(text); }
const wchar_t* as_wide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

UINT code_page_of(CodePage page) { return page == CodePage::ansi ? CP_ACP : CP_OEMCP; }

class WindowsConsole final : public StdioConsole {
 public:
  int utf8_to_utf16(const char* text, char16_t* out, int out_units) override {
    if (text == nullptr) return 0;
    // A length of -1 counts and converts the terminator too.
    if (out == nullptr) return MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (out_units <= 0) return 0;
    return MultiByteToWideChar(CP_UTF8, 0, text, -1, as_wide(out), out_units);
  }

  int utf16_to_utf8(const char16_t* text, char* out, int out_bytes) override {
    if (text == nullptr || out == nullptr || out_bytes <= 0) return 0;
    // A length of -1 converts the terminator too; a result that does not fit yields 0.
    return WideCharToMultiByte(CP_UTF8, 0, as_wide(text), -1, out, out_bytes, nullptr, nullptr);
  }

  int utf16_to_narrow(CodePage page, const char16_t* text, int units, char* out,
                      int out_bytes) override {
    // The system refuses an empty source; so does the interface (nothing to convert).
    if (text == nullptr || units <= 0) return 0;
    const UINT code_page = code_page_of(page);
    if (out == nullptr) {
      return WideCharToMultiByte(code_page, 0, as_wide(text), units, nullptr, 0, nullptr, nullptr);
    }
    if (out_bytes <= 0) return 0;
    return WideCharToMultiByte(code_page, 0, as_wide(text), units, out, out_bytes, nullptr,
                               nullptr);
  }

  // No owner window: the box belongs to no window of the host and blocks only this call.
  int message_box(const char* text, const char* caption) override {
    return MessageBoxA(nullptr, text != nullptr ? text : "", caption != nullptr ? caption : "",
                       MB_OK);
  }
};

}  // namespace

template <>
TextConsole& native<TextConsole>() {
  static WindowsConsole console;
  return console;
}

}  // namespace quill::platform

#endif  // _WIN32
