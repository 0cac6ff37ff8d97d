// The Linux text console: no code pages (both narrow targets are UTF-8), the message box is a
// pair of lines on standard error that is answered OK at once, the streams are stdio's.
#ifndef _WIN32

#include <cstdio>

#include "platform/runtime.h"

namespace quill::platform {
namespace {

constexpr char32_t replacement_character = 0xFFFD;

// Decodes one UTF-8 sequence at `p`; malformed input yields U+FFFD and consumes one byte, as the
// Windows converter does without strict flags.
char32_t decode_utf8(const unsigned char*& p) {
  // The lead byte is consumed here for good. The failure returns below leave `p` just past it, so
  // the bytes that follow a bad lead are decoded again on their own.
  const unsigned lead = *p++;
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t code = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) { extra = 1; code = lead & 0x1F; minimum = 0x80; }
  else if ((lead & 0xF0) == 0xE0) { extra = 2; code = lead & 0x0F; minimum = 0x800; }
  else if ((lead & 0xF8) == 0xF0) { extra = 3; code = lead & 0x07; minimum = 0x10000; }
  else return replacement_character;
  // The scan runs on a copy, and `p` takes it over only once the whole sequence has been accepted.
  const unsigned char* q = p;
  for (int i = 0; i < extra; ++i, ++q) {
    // The terminating zero is not a continuation byte either, so a sequence cut short by the end
    // of the text stops here and nothing beyond the terminator is read.
    if ((*q & 0xC0) != 0x80) return replacement_character;
    code = (code << 6) | (*q & 0x3Fu);
  }
  // `minimum` refuses overlong forms: C0 80 decodes to 0, below 0x80. That also means a zero code
  // can come only from the real terminator.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return replacement_character;
  }
  p = q;
  return code;
}

class LinuxConsole final : public StdioConsole {
 public:
  // With a null `out` this only counts, and the count includes the terminator, so it is the buffer
  // size a second call needs.
  int utf8_to_utf16(const char* text, char16_t* out, int out_units) override {
    if (text == nullptr) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    int units = 0;
    for (;;) {
      // The terminator takes the same path as a character, so it is counted, checked against the
      // room left and written before the loop ends.
      const bool end = *p == 0;
      const char32_t code = end ? 0 : decode_utf8(p);
      const int needed = code >= 0x10000 ? 2 : 1;
      if (out != nullptr) {
        if (units + needed > out_units) return 0;
        if (needed == 2) {
          // For U+1F600 the offset is 0xF600: its upper ten bits, 0x3D, give D83D and its lower
          // ten, 0x200, give DE00.
          out[units] = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
          out[units + 1] = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
          out[units] = static_cast<char16_t>(code);
        }
      }
      units += needed;
      if (end) return units;
    }
  }

  int utf16_to_utf8(const char16_t* text, char* out, int out_bytes) override {
    if (text == nullptr || out == nullptr || out_bytes <= 0) return 0;
    int units = 0;
    while (text[units] != 0) ++units;
    // Empty text is settled here because a 0 from utf16_to_narrow is taken as failure below.
    if (units == 0) {
      out[0] = '\0';
      return 1;
    }
    // One byte is held back for the terminator, which utf16_to_narrow does not write.
    const int bytes = utf16_to_narrow(CodePage::ansi, text, units, out, out_bytes - 1);
    if (bytes == 0) return 0;
    out[bytes] = '\0';
    return bytes + 1;
  }

  int utf16_to_narrow(CodePage, const char16_t* text, int units, char* out,
                      int out_bytes) override {
    if (text == nullptr || units < 0) return 0;
    int bytes = 0;
    for (int i = 0; i < units; ++i) {
      char32_t code = text[i];
      // A high surrogate counts only with a low one right after it and within `units`; a lone half
      // of either kind becomes U+FFFD.
      if (code >= 0xD800 && code <= 0xDBFF && i + 1 < units && text[i + 1] >= 0xDC00 &&
          text[i + 1] <= 0xDFFF) {
        code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
        ++i;
      } else if (code >= 0xD800 && code <= 0xDFFF) {
        code = replacement_character;
      }
      unsigned char encoded[4];
      int length;
      if (code < 0x80) { encoded[0] = static_cast<unsigned char>(code); length = 1; }
      else if (code < 0x800) {
        encoded[0] = static_cast<unsigned char>(0xC0 | (code >> 6));
        encoded[1] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        length = 2;
      } else if (code < 0x10000) {
        encoded[0] = static_cast<unsigned char>(0xE0 | (code >> 12));
        encoded[1] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
        encoded[2] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        length = 3;
      } else {
        encoded[0] = static_cast<unsigned char>(0xF0 | (code >> 18));
        encoded[1] = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
        encoded[2] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
        encoded[3] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        length = 4;
      }
      if (out != nullptr) {
        // The character is encoded in full before this test, so the buffer never receives part of
        // one.
        if (bytes + length > out_bytes) return 0;
        for (int k = 0; k < length; ++k) out[bytes + k] = static_cast<char>(encoded[k]);
      }
      bytes += length;
    }
    return bytes;
  }

  int message_box(const char* text, const char* caption) override {
    std::fprintf(stderr, "[%s]\n%s\n", caption != nullptr ? caption : "",
                 text != nullptr ? text : "");
    return 1;  // OK
  }
};

}  // namespace

template <>
TextConsole& native<TextConsole>() {
  // Built on the first call and shared by later ones.
  static LinuxConsole console;
  return console;
}

}  // namespace quill::platform

#endif  // !_WIN32
