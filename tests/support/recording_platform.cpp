// The recording platform of the tests.
#include "support/recording_platform.h"

namespace quill::testing {

int RecordingPlatform::utf8_to_utf16(const char* text, char16_t* wide, int out_units) {
  return platform::native().utf8_to_utf16(text, wide, out_units);
}

int RecordingPlatform::utf16_to_narrow(platform::CodePage page, const char16_t* text, int units,
                                       char* out_bytes, int size) {
  return platform::native().utf16_to_narrow(page, text, units, out_bytes, size);
}

int RecordingPlatform::message_box(const char* text, const char* caption) {
  boxes.push_back({caption != nullptr ? caption : "", text != nullptr ? text : ""});
  return box_result;
}

void RecordingPlatform::write_stdout(const char* bytes, std::size_t size) { out.append(bytes, size); }
void RecordingPlatform::write_stderr(const char* bytes, std::size_t size) { err.append(bytes, size); }

}  // namespace quill::testing
