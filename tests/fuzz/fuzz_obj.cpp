// libFuzzer target for OBJ input: every input is written to a file and imported through the
// whole chain twice (merged; split with Y as Z) into host meshes with exactly the reported counts;
// any violation of the mesh invariants aborts; a file the import refuses makes no mesh. Built only
// with clang (configure with -DQUILL_FUZZ=ON); see tests/fuzz/README.md.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/layout.h"
#include "support/import_driver.h"

namespace {

std::string input_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  input_path = "quill_fuzz_input_" + std::to_string(getpid()) + ".obj";
  // The library's console lines would cost more than the import; the fuzzer's own output is on
  // standard error.
  const int null_fd = open("/dev/null", O_WRONLY);
  if (null_fd >= 0) dup2(null_fd, STDOUT_FILENO);
  std::atexit([] { std::remove(input_path.c_str()); });
  return 0;
}

namespace {

void import_and_check(bool split, bool y_as_z) {
  quill::testing::HeapMeshes meshes;
  const quill::testing::ImportRun run = quill::testing::run_import(
      input_path, {.split = split, .y_as_z = y_as_z, .size = 1.5f}, meshes,
      quill::testing::exported_steps());
  // The input file always opens: a chain that stops early is the import refusing the file (a
  // UTF-16 file, totals beyond the host's counts), which leaves no mesh to check.
  if (!run.opened) return;
  const auto violations = quill::testing::run_violations(run);
  if (!violations.empty()) {
    std::fprintf(stderr, "%s:\n%s", split ? "split" : "merged",
                 quill::testing::describe_violations(violations).c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(input_path.c_str(), "wb");
  if (file == nullptr) return 0;
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
  import_and_check(false, false);
  import_and_check(true, true);
  return 0;
}
