// What the Linux and Windows platforms share: the standard streams of the C runtime (as printf
// and fprintf write them; on Windows in text mode, so a line feed leaves as CR LF) and the
// runtime's processor clock. Each native text console adds its code pages and its message box.
#pragma once

#include <cstdio>
#include <ctime>

#include "platform/clock.h"
#include "platform/text_console.h"

namespace quill::platform {

class StdioConsole : public TextConsole {
 public:
  void write_stdout(const char* bytes, std::size_t size) override {
    std::fwrite(bytes, 1, size, stdout);
  }
  void write_stderr(const char* bytes, std::size_t size) override {
    std::fwrite(bytes, 1, size, stderr);
  }
};

class RuntimeClock final : public Clock {
 public:
  double seconds() override { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }
};

}  // namespace quill::platform
