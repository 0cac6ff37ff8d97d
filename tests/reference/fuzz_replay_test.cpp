// Replays the fuzzer's regression inputs (tests/fuzz/regressions: minimised files that once broke
// the import, and seeds of the same kinds) through the whole chain in both modes: every one must
// import into meshes that hold their invariants, under the sanitizers in their build.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "import_chain.h"

namespace quill::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> regression_files() {
  std::vector<std::string> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(QUILL_FUZZ_REGRESSION_DIR, error)) {
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(FuzzRegressions, EveryInputImportsIntoSoundMeshes) {
  const std::vector<std::string> files = regression_files();
  ASSERT_FALSE(files.empty()) << "no regression inputs in " << QUILL_FUZZ_REGRESSION_DIR;
  for (const std::string& path : files) {
    for (const ImportOptions& options : {ImportOptions{false, false, 1.0f},
                                         ImportOptions{true, true, 0.5f}}) {
      HostBuilder host;
      const ImportResult result = import_file(path, options, host);
      EXPECT_TRUE(result.opened) << path;
      EXPECT_EQ(describe_violations(result.violations), "")
          << fs::path(path).filename() << " (" << describe(options) << ")";
    }
  }
}

}  // namespace
}  // namespace quill::testing
