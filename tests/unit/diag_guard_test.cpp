// The guard every export runs in: an exception escaping an export's body is reported on the
// console with the export's name and the export returns its fallback; a body that returns
// normally passes its result through untouched.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

#include "diag/guard.h"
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

}  // namespace
}  // namespace quill
