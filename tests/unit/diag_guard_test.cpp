// The guard every export runs in: an exception escaping an export's body is reported on the
// console with the export's name and the export returns its fallback; a body that returns
// normally passes its result through untouched. Also through a real export, made to throw by a
// console that refuses its first line.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

#include "diag/guard.h"
#define QUILL_BUILDING 1  // the export table is compiled into this executable
#include "quill64.h"
#include "support/recording_platform.h"

namespace quill {
namespace {

using testing::ScopedRecordingConsole;

TEST(ExportGuard, ReportsAnEscapingExceptionAndReturnsTheFallback) {
  ScopedRecordingConsole recording;
  const std::int32_t result =
      guarded(u8"iΔobj点数", std::int32_t{-5}, []() -> std::int32_t { throw std::bad_alloc(); });
  EXPECT_EQ(result, -5);
  EXPECT_EQ(recording.out, "★★★ iΔobj点数: exception std::bad_alloc\n");
}

TEST(ExportGuard, NamesAnExceptionOfNoStandardTypeUnknown) {
  ScopedRecordingConsole recording;
  bool ran = false;
  guarded(u8"Δ转换", [&] {
    ran = true;
    throw 42;
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(recording.out, "★★★ Δ转换: exception (unknown)\n");
}

TEST(ExportGuard, PassesANormalResultThroughSilently) {
  ScopedRecordingConsole recording;
  EXPECT_EQ(guarded(u8"b凷rv3d", false, [] { return true; }), true);
  EXPECT_EQ(guarded(u8"SetMain", 0.0, [] { return 2.5; }), 2.5);
  EXPECT_EQ(recording.out, "");
}

// A console whose first write throws, as a failing allocation inside console_print would.
class ConsoleThatFailsOnce : public testing::RecordingConsole {
 public:
  void write_stdout(const char* bytes, std::size_t size) override {
    if (!failed_) {
      failed_ = true;
      throw std::runtime_error("console refused");
    }
    RecordingConsole::write_stdout(bytes, size);
  }

 private:
  bool failed_ = false;
};

TEST(ExportGuard, AnExportThatThrowsReportsAndReturnsItsFallback) {
  testing::ScopedService<platform::TextConsole, ConsoleThatFailsOnce> console;
  std::int32_t objects = -7;
  // The scan's entry banner is its first console line: the export throws before it opens a file.
  EXPECT_EQ(iΔobj点数("no such file.obj", false, &objects), 0);
  EXPECT_EQ(objects, -7);
  EXPECT_EQ(console.out, "★★★ iΔobj点数: exception console refused\n");
}

}  // namespace
}  // namespace quill
