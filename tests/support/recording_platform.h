// Recording implementations of the platform services: a test installs the one it watches for its
// own life and leaves the others native.
//   ScopedRecordingConsole  records every box (caption, text) with a scripted answer, and standard
//                           output and standard error as strings; text conversion is delegated
//                           to the native console, so code-page behaviour stays the real one.
//   ScopedRecordingClock    a clock the test sets.
#pragma once

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/text_console.h"

namespace quill::testing {

// An `Implementation` of the service `Service`, installed for the life of the object; the one
// installed before comes back after it.
template <class Service, class Implementation>
class ScopedService : public Implementation {
 public:
  ScopedService() : previous_(platform::install<Service>(this)) {}
  ~ScopedService() override { platform::install<Service>(previous_); }
  ScopedService(const ScopedService&) = delete;
  ScopedService& operator=(const ScopedService&) = delete;

 private:
  Service* previous_;
};

struct RecordedBox {
  std::string caption;
  std::string text;
};

class RecordingConsole : public platform::TextConsole {
 public:
  int utf8_to_utf16(const char* text, char16_t* out, int out_units) override;
  int utf16_to_narrow(platform::CodePage page, const char16_t* text, int units, char* out,
                      int out_bytes) override;
  int message_box(const char* text, const char* caption) override;
  void write_stdout(const char* bytes, std::size_t size) override;
  void write_stderr(const char* bytes, std::size_t size) override;

  std::vector<RecordedBox> boxes;
  std::string out;
  std::string err;
  int box_result = 1;  // what every box returns (1: OK)
};

class RecordingClock : public platform::Clock {
 public:
  double seconds() override { return now; }
  double now = 0.0;
};

using ScopedRecordingConsole = ScopedService<platform::TextConsole, RecordingConsole>;
using ScopedRecordingClock = ScopedService<platform::Clock, RecordingClock>;

}  // namespace quill::testing
