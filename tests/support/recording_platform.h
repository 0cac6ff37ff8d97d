// A platform that records what the library asks of the system: every box (caption, text) with a
// scripted answer, standard output and standard error as strings, and a settable clock. Text
// conversion is delegated to the native platform, so code-page behaviour stays the real one.
// Install it for the life of a test with ScopedRecordingPlatform.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace quill::testing {

struct RecordedBox {
  std::string caption;
  std::string text;
};

class RecordingPlatform : public platform::Platform {
 public:
  int utf8_to_utf16(const char* text, char16_t* out, int out_units) override;
  int utf16_to_narrow(platform::CodePage page, const char16_t* text, int units, char* out,
                      int out_bytes) override;
  int message_box(const char* text, const char* caption) override;
  void write_stdout(const char* bytes, std::size_t size) override;
  void write_stderr(const char* bytes, std::size_t size) override;
  double clock_seconds() override { return clock; }

  std::vector<RecordedBox> boxes;
  std::string out;
  std::string err;
  double clock = 0.0;
  int box_result = 1;  // what every box returns (1: OK)
};

class ScopedRecordingPlatform : public RecordingPlatform {
 public:
  ScopedRecordingPlatform() : previous_(platform::install(this)) {}
  ~ScopedRecordingPlatform() override { platform::install(previous_); }
  ScopedRecordingPlatform(const ScopedRecordingPlatform&) = delete;
  ScopedRecordingPlatform& operator=(const ScopedRecordingPlatform&) = delete;

 private:
  platform::Platform* previous_;
};

}  // namespace quill::testing
