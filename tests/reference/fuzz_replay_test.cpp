// Replays the fuzzer's regression inputs (tests/fuzz/regressions: minimised files that once broke
// the import, and seeds of the same kinds) through the whole chain in both modes: every one must
// import into meshes that hold their invariants, under the sanitizers in their build, or be
// refused with a console line that says why. Then every prefix of those inputs and of the golden
// inputs, each in a file of exactly its length: a file cut anywhere (inside a number, a name, a
// face, a line end) must import just as soundly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "import_chain.h"

namespace quill::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> files_in(const std::string& folder, const std::string& extension = "") {
  std::vector<std::string> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.is_regular_file() && (extension.empty() || entry.path().extension() == extension)) {
      files.push_back(entry.path().string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> regression_files() { return files_in(QUILL_FUZZ_REGRESSION_DIR); }

std::string contents_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FuzzRegressions, EveryInputImportsIntoSoundMeshes) {
  const std::vector<std::string> files = regression_files();
  ASSERT_FALSE(files.empty()) << "no regression inputs in " << QUILL_FUZZ_REGRESSION_DIR;
  for (const std::string& path : files) {
    for (const ImportOptions& options : {ImportOptions{false, false, 1.0f},
                                         ImportOptions{true, true, 0.5f}}) {
      HostBuilder host;
      const ImportResult result = import_file(path, options, host);
      EXPECT_TRUE(result.opened || result.refused) << path;
      EXPECT_EQ(describe_violations(result.violations), "")
          << fs::path(path).filename() << " (" << describe(options) << ")";
    }
  }
}

TEST(FuzzRegressions, EveryPrefixOfEveryInputImportsIntoSoundMeshes) {
  std::vector<std::string> files = regression_files();
  for (const char* folder : {QUILL_GOLDEN_DUMP_DIR, QUILL_GOLDEN_OBJ_DIR}) {
    const std::vector<std::string> golden = files_in(folder, ".obj");
    files.insert(files.end(), golden.begin(), golden.end());
  }
  ASSERT_GT(files.size(), regression_files().size()) << "no golden inputs found";
  for (const std::string& path : files) {
    const std::string bytes = contents_of(path);
    for (std::size_t length = 0; length < bytes.size(); ++length) {
      // Alternate the modes over the prefixes: each mode still meets every kind of cut.
      const ImportOptions options =
          length % 2 == 0 ? ImportOptions{false, false, 1.0f} : ImportOptions{true, true, 0.5f};
      HostBuilder host;
      const ImportResult result =
          import_file(write_temporary_file("prefix.obj", bytes.substr(0, length)), options, host);
      ASSERT_TRUE(result.opened || result.refused) << path << " cut at " << length;
      ASSERT_EQ(describe_violations(result.violations), "")
          << fs::path(path).filename() << " cut at " << length << " (" << describe(options) << ")";
    }
  }
}

}  // namespace
}  // namespace quill::testing
