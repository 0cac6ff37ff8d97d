// libFuzzer target for OBJ input: every input is written to a file and imported through the
// whole chain twice (merged; split with Y as Z) into host meshes with exactly the reported counts;
// any violation of the mesh invariants aborts. Built only with
// clang (configure with -DQUILL_FUZZ=ON); see tests/fuzz/README.md.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/layout.h"
#include "quill64.h"
#include "support/mesh_invariants.h"

namespace {

std::string input_path;

struct Arrays {
  explicit Arrays(const quill::testing::ReportedMesh& r)
      : verts(static_cast<std::size_t>(r.verts)),
        edges(static_cast<std::size_t>(r.edges)),
        polys(static_cast<std::size_t>(r.polys)),
        loops(static_cast<std::size_t>(r.loops)),
        uvs(r.uv ? static_cast<std::size_t>(r.loops) : 0) {
    mesh.mvert = verts.data();
    mesh.medge = edges.data();
    mesh.mpoly = polys.data();
    mesh.mloop = loops.data();
    mesh.mloopuv = r.uv ? uvs.data() : nullptr;
    mesh.totvert = r.verts;
    mesh.totedge = r.edges;
    mesh.totpoly = r.polys;
    mesh.totloop = r.loops;
  }
  quill::host::Mesh mesh{};
  std::vector<quill::host::MVert> verts;
  std::vector<quill::host::MEdge> edges;
  std::vector<quill::host::MPoly> polys;
  std::vector<quill::host::MLoop> loops;
  std::vector<quill::host::MLoopUV> uvs;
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
  std::int32_t objects = 0;
  if (iΔobj点数(input_path.c_str(), split, &objects) == 0) std::abort();
  if (Δ打开obj(input_path.c_str()) == 0) std::abort();
  const std::size_t meshes = split ? static_cast<std::size_t>(objects < 0 ? 0 : objects) : 1;
  const std::size_t slots = meshes > 0 ? meshes : 1;
  std::vector<std::int32_t> verts(slots), edges(slots), loops(slots), polys(slots), uv(slots);
  std::vector<char> names(slots * 64);
  Δ转换(split, y_as_z, 1.5f, verts.data(), edges.data(), loops.data(), polys.data(), names.data(),
        uv.data());
  for (std::size_t i = 0; i < meshes; ++i) {
    const quill::testing::ReportedMesh reported{verts[i], edges[i], loops[i], polys[i], uv[i] == 1};
    if (reported.verts < 0 || reported.edges < 0 || reported.loops < 0 || reported.polys < 0) {
      std::abort();
    }
    Arrays host(reported);
    auto* address = reinterpret_cast<Mesh*>(&host.mesh);
    重属性1网凸(nullptr, address, split, static_cast<std::int32_t>(i));
    if (reported.uv) Set1UV凸(address, split, static_cast<std::int32_t>(i));
    const auto violations = quill::testing::mesh_invariant_violations(host.mesh, reported);
    if (!violations.empty()) {
      std::fprintf(stderr, "%s mesh %zu:\n%s", split ? "split" : "merged", i,
                   quill::testing::describe_violations(violations).c_str());
      std::abort();
    }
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
