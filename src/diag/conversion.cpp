// Text conversion to the process's narrow code pages, and the shared buffers it borrows.
//
// Every conversion goes UTF-8 -> UTF-16 -> narrow through the platform layer, which alone knows
// code pages (on Linux both narrow targets are UTF-8). What lives here are the limits: the UTF-16
// work buffer holds 511 units and a terminator, the narrow result 511 bytes and a terminator, and
// a text beyond either limit is refused with its bare box rather than cut.
#include <cstring>
#include <string>

#include "diag/diag.h"
#include "platform/text_console.h"

namespace quill {
namespace {

constexpr int text_capacity = text_buffer_size - 1;  // text units/bytes a buffer holds

// The process-wide conversion buffers; results returned from them are borrowed.
char16_t shared_wide[text_buffer_size];
char shared_bytes[text_buffer_size];

int wide_length(const char16_t* wide) {
  int units = 0;
  while (wide[units] != 0) ++units;
  return units;
}

}  // namespace

const char* utf8_to_ansi(const char* text, char* out_bytes, char16_t* out_wide) {
  platform::TextConsole& system = platform::text_console();
  // Units the text needs, terminator included.
  const int needed = system.utf8_to_utf16(text, nullptr, 0);
  if (needed <= 0) return nullptr;
  // 511 units of text and the terminator fill the work buffer exactly; one more is refused.
  if (needed - 1 > text_capacity) {
    system.message_box("", "!!!★ unicodeLen>511");
    return nullptr;
  }
  char16_t* wide = out_wide != nullptr ? out_wide : shared_wide;
  std::memset(wide, 0, static_cast<std::size_t>(needed) * sizeof(char16_t));
  if (system.utf8_to_utf16(text, wide, text_buffer_size) <= 0) return nullptr;
  return wide_to_ansi(wide, out_bytes);
}

char* wide_to_ansi(const char16_t* wide, char* out_bytes) {
  if (wide == nullptr) return nullptr;
  platform::TextConsole& system = platform::text_console();
  const int units = wide_length(wide);
  const int needed = system.utf16_to_narrow(platform::CodePage::ansi, wide, units, nullptr, 0);
  if (needed <= 0) return nullptr;
  if (needed > text_capacity) {
    // Refused before anything is written: the caller's buffer keeps what it held.
    system.message_box("", "!!!★ s巜wcharU 511 ＜ len");
    return nullptr;
  }
  char* bytes = out_bytes != nullptr ? out_bytes : shared_bytes;
  const int written =
      system.utf16_to_narrow(platform::CodePage::ansi, wide, units, bytes, text_capacity);
  if (written <= 0) return nullptr;
  bytes[written] = '\0';
  return bytes;
}

std::string utf8_to_oem_string(const char* text) {
  platform::TextConsole& system = platform::text_console();
  const int needed = system.utf8_to_utf16(text, nullptr, 0);
  if (needed <= 1) return {};
  // The text passes through the shared work buffer. A longer one is converted whole on the heap
  // and cut to the buffer's 511 units, never between the two halves of a surrogate pair, so the
  // cut falls on a character boundary.
  int units = needed - 1;
  if (units <= text_capacity) {
    if (system.utf8_to_utf16(text, shared_wide, text_buffer_size) <= 0) return {};
  } else {
    std::u16string whole(static_cast<std::size_t>(needed), u'\0');
    if (system.utf8_to_utf16(text, whole.data(), needed) <= 0) return {};
    units = text_capacity;
    const char16_t last = whole[static_cast<std::size_t>(units - 1)];
    if (last >= 0xD800 && last <= 0xDBFF) --units;
    std::memcpy(shared_wide, whole.data(), static_cast<std::size_t>(units) * sizeof(char16_t));
    shared_wide[units] = 0;
  }
  const int size = system.utf16_to_narrow(platform::CodePage::oem, shared_wide, units, nullptr, 0);
  if (size <= 0) return {};
  std::string result(static_cast<std::size_t>(size), '\0');
  const int written =
      system.utf16_to_narrow(platform::CodePage::oem, shared_wide, units, result.data(), size);
  if (written <= 0) return {};
  result.resize(static_cast<std::size_t>(written));
  return result;
}

}  // namespace quill
