// Golden-file comparison and its update switch.
#include "support/golden.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace quill::testing {

// Compares a test's output with a stored file byte for byte, or rewrites that file when the
// environment variable asks for it; the variable is read anew on each call.
bool golden_update_requested() {
  const char* update = std::getenv("QUILL_UPDATE_GOLDEN");
  return update != nullptr && *update != '\0' && std::string(update) != "0";
}

std::string read_file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

::testing::AssertionResult matches_golden(const std::string& path, const std::string& actual) {
  if (golden_update_requested()) {
    // The temporary stream closes at the end of this statement, so the file is written out before
    // success is returned.
    std::ofstream(path, std::ios::binary) << actual;
    return ::testing::AssertionSuccess() << "rewrote " << path;
  }
  // The probe tells a missing file from an empty one, since read_file_bytes returns an empty
  // string for both.
  std::ifstream probe(path, std::ios::binary);
  if (!probe) {
    return ::testing::AssertionFailure()
           << "no golden file " << path << "; run with QUILL_UPDATE_GOLDEN=1 to make it";
  }
  const std::string expected = read_file_bytes(path);
  if (expected == actual) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "differs from golden file " << path << "\n--- expected\n"
                                       << expected << "\n--- actual\n"
                                       << actual;
}

}  // namespace quill::testing
