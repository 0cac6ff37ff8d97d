// The recording console of the tests.
#include "support/recording_platform.h"

namespace quill::testing {

int RecordingConsole::utf8_to_utf16(const char* text, char16_t* wide, int out_units) {
  return platform::native<platform::TextConsole>().utf8_to_utf16(text, wide, out_units);
}

int RecordingConsole::utf16_to_narrow(platform::CodePage page, const char16_t* text, int units,
                                      char* out_bytes, int size) {
  return platform::native<platform::TextConsole>().utf16_to_narrow(page, text, units, out_bytes,
                                                                   size);
}

int RecordingConsole::message_box(const char* text, const char* caption) {
  boxes.push_back({caption != nullptr ? caption : "", text != nullptr ? text : ""});
  return box_result;
}

void RecordingConsole::write_stdout(const char* bytes, std::size_t size) { out.append(bytes, size); }
void RecordingConsole::write_stderr(const char* bytes, std::size_t size) { err.append(bytes, size); }

}  // namespace quill::testing
