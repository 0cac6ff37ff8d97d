// libFuzzer target for OBJ input: every input is written to a file and imported through the
// whole chain twice (merged; split with Y as Z) into host meshes with exactly the reported counts;
// any violation of the mesh invariants aborts; a file the import refuses makes no mesh. Built only
// with clang (configure with -DQUILL_FUZZ=ON); see tests/fuzz/README.md.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "host/layout.h"
#include "support/import_driver.h"

namespace {

std::string input_path;

// Heap arrays of exactly the reported counts, kept for one import.
class Arrays final : public quill::testing::MeshAllocator {
 public:
  quill::host::Mesh* create(std::size_t, const std::string&,
                            const quill::testing::MeshCounts& counts) override {
    Storage& m = meshes_.emplace_back();
    m.verts.resize(static_cast<std::size_t>(counts.verts));
    m.edges.resize(static_cast<std::size_t>(counts.edges));
    m.polys.resize(static_cast<std::size_t>(counts.polys));
    m.loops.resize(static_cast<std::size_t>(counts.loops));
    m.uvs.resize(counts.uv ? static_cast<std::size_t>(counts.loops) : 0);
    m.mesh.mvert = m.verts.data();
    m.mesh.medge = m.edges.data();
    m.mesh.mpoly = m.polys.data();
    m.mesh.mloop = m.loops.data();
    m.mesh.mloopuv = counts.uv ? m.uvs.data() : nullptr;
    m.mesh.totvert = counts.verts;
    m.mesh.totedge = counts.edges;
    m.mesh.totpoly = counts.polys;
    m.mesh.totloop = counts.loops;
    return &m.mesh;
  }

 private:
  struct Storage {
    quill::host::Mesh mesh{};
    std::vector<quill::host::MVert> verts;
    std::vector<quill::host::MEdge> edges;
    std::vector<quill::host::MPoly> polys;
    std::vector<quill::host::MLoop> loops;
    std::vector<quill::host::MLoopUV> uvs;
  };
  std::deque<Storage> meshes_;  // stable addresses
};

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
  Arrays arrays;
  const quill::testing::ImportRun run = quill::testing::run_import(
      input_path, {.split = split, .y_as_z = y_as_z, .size = 1.5f}, arrays,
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
