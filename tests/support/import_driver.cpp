// The import driver: the chain in the add-on's order, into meshes of the caller's allocator.
#include "support/import_driver.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace quill::testing {
namespace {

// Runs one import through caller-supplied step functions and times each step. The run scans and
// reads the path, lets the conversion fill marked report arrays, then turns each reported entry
// into a mesh from the caller's allocator, and only after that fills the meshes one by one.
// Markers left in the arrays show afterwards which entries were never written and whether the
// spare last entry was touched. The results, including pointers to meshes the allocator owns, come
// back in one record that can be checked against the mesh invariants.
constexpr std::size_t name_slot_bytes = 64;
constexpr std::int32_t not_written = -1;
// Not zero, so a name slot that was never written has no terminator and is reported instead of
// passing as an empty name.
constexpr char unwritten_name_byte = '\x7f';

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Mesh i's counts from the conversion's arrays; what cannot be a count is reported and made 0.
MeshCounts counts_of(std::size_t i, const std::vector<std::int32_t>* arrays,
                     std::int32_t uv_flag, std::vector<std::string>& r_problems) {
  const std::string mesh = "mesh " + std::to_string(i) + ": ";
  std::int32_t values[4];
  for (int k = 0; k < 4; ++k) {
    values[k] = arrays[k][i];
    if (values[k] < 0) {
      r_problems.push_back(mesh + "a count was not written or is negative");
      values[k] = 0;
    }
  }
  // An unwritten flag is still -1 and is reported here too; the mesh then gets no texture layer.
  if (uv_flag != 0 && uv_flag != 1) {
    r_problems.push_back(mesh + "texture flag " + std::to_string(uv_flag));
  }
  return {values[0], values[1], values[2], values[3], uv_flag == 1};
}

// Whether the entries after the first `slots` still hold their unwritten values.
bool untouched_past(std::size_t slots, const std::vector<std::int32_t>* counts,
                    const std::vector<std::int32_t>& uv_flags, const std::vector<char>& names) {
  // Looks at the one spare entry. With 3 slots that is index 3 of each count array and bytes 192
  // to 255 of the names.
  for (int k = 0; k < 4; ++k) {
    if (counts[k][slots] != not_written) return false;
  }
  return uv_flags[slots] == not_written &&
         std::all_of(names.begin() + static_cast<std::ptrdiff_t>(slots * name_slot_bytes),
                     names.end(), [](char c) { return c == unwritten_name_byte; });
}

}  // namespace

// One mesh together with the arrays it points into. The pointers stay valid because the vectors
// are never resized after construction.
struct HeapMeshes::Storage {
  explicit Storage(const MeshCounts& counts)
      : verts(count(counts.verts)),
        edges(count(counts.edges)),
        polys(count(counts.polys)),
        loops(count(counts.loops)),
        uvs(counts.uv ? count(counts.loops) : 0) {
    mesh.mvert = verts.data();
    mesh.medge = edges.data();
    mesh.mpoly = polys.data();
    mesh.mloop = loops.data();
    mesh.mloopuv = counts.uv ? uvs.data() : nullptr;
    mesh.totvert = counts.verts;
    mesh.totedge = counts.edges;
    mesh.totloop = counts.loops;
    mesh.totpoly = counts.polys;
  }
  // A negative count becomes 0; converted directly to size_t it would ask for an enormous array.
  static std::size_t count(std::int32_t n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

  host::Mesh mesh{};
  std::vector<host::MVert> verts;
  std::vector<host::MEdge> edges;
  std::vector<host::MPoly> polys;
  std::vector<host::MLoop> loops;
  std::vector<host::MLoopUV> uvs;
};

HeapMeshes::HeapMeshes() = default;
HeapMeshes::~HeapMeshes() = default;

host::Mesh* HeapMeshes::create(std::size_t, const std::string&, const MeshCounts& counts) {
  // Each Storage has its own heap allocation, so growth of meshes_ moves only the owning pointers
  // and meshes handed out earlier keep their addresses.
  meshes_.push_back(std::make_unique<Storage>(counts));
  return &meshes_.back()->mesh;
}

std::string describe(const ImportOptions& options) {
  std::string text = options.split ? "split" : "merged";
  if (options.y_as_z) text += ", Y as Z";
  // The size appears only when it differs from 1, with six decimals: 0.5 gives "size 0.500000".
  if (options.size != 1.0f) text += ", size " + std::to_string(options.size);
  return text;
}

ImportRun run_import(const std::string& path, const ImportOptions& options,
                     MeshAllocator& allocator, const ImportSteps& steps) {
  ImportRun run;
  auto start = Clock::now();
  const bool scanned = steps.scan(path.c_str(), options.split, &run.objects) != 0;
  run.seconds.scan = seconds_since(start);
  // A failed scan or read returns with opened false and no meshes, keeping the times measured so
  // far.
  if (!scanned) return run;
  start = Clock::now();
  const bool read = steps.read(path.c_str()) != 0;
  run.seconds.read = seconds_since(start);
  if (!read) return run;
  run.opened = true;

  // As many entries as the conversion may write (one per object when split, else one; one at
  // least, so that an empty split import still passes valid arrays), and one more that it must
  // leave alone. Unwritten entries keep values no count has.
  const std::size_t mesh_count =
      options.split ? static_cast<std::size_t>(std::max(run.objects, 0)) : 1;
  // A split import of 0 objects gives mesh_count 0 but slots 1, so the arrays have 2 entries and
  // no mesh is made.
  const std::size_t slots = std::max<std::size_t>(mesh_count, 1);
  std::vector<std::int32_t> counts[4];  // verts, edges, loops, polys
  for (auto& array : counts) array.assign(slots + 1, not_written);
  std::vector<std::int32_t> uv_flags(slots + 1, not_written);
  std::vector<char> names((slots + 1) * name_slot_bytes, unwritten_name_byte);
  start = Clock::now();
  steps.convert(options.split, options.y_as_z, options.size, counts[0].data(), counts[1].data(),
                counts[2].data(), counts[3].data(), names.data(), uv_flags.data());
  run.seconds.convert = seconds_since(start);
  if (!untouched_past(slots, counts, uv_flags, names)) {
    run.report_problems.push_back("the conversion wrote past the entries of the reported meshes");
  }

  for (std::size_t i = 0; i < mesh_count; ++i) {
    DrivenMesh mesh;
    const char* slot = names.data() + i * name_slot_bytes;
    // Bounded by the slot, so a name without terminator is cut at 64 bytes and does not run into
    // the next slot.
    const std::size_t length = strnlen(slot, name_slot_bytes);
    mesh.name.assign(slot, length);
    if (length == name_slot_bytes) {
      run.report_problems.push_back("mesh " + std::to_string(i) + ": name slot not terminated");
    }
    mesh.counts = counts_of(i, counts, uv_flags[i], run.report_problems);
    mesh.mesh = allocator.create(i, mesh.name, mesh.counts);
    run.meshes.push_back(std::move(mesh));
  }
  // All meshes exist before the first fill, so allocation is not part of the fill time and
  // run.meshes no longer grows while references into it are held.
  for (std::size_t i = 0; i < mesh_count; ++i) {
    const auto index = static_cast<std::int32_t>(i);
    DrivenMesh& mesh = run.meshes[i];
    start = Clock::now();
    steps.fill(mesh.mesh, options.split, index);
    // Fill and texture times are summed over the meshes; the earlier steps run once and are
    // assigned.
    run.seconds.fill += seconds_since(start);
    if (mesh.counts.uv) {
      start = Clock::now();
      steps.set_uv(mesh.mesh, options.split, index);
      run.seconds.uv += seconds_since(start);
    }
  }
  return run;
}

// Puts the report problems first, then the mesh violations in index order. It reads the meshes
// through the allocator's pointers, so the allocator must still be alive.
std::vector<std::string> run_violations(const ImportRun& run) {
  std::vector<std::string> violations = run.report_problems;
  for (std::size_t i = 0; i < run.meshes.size(); ++i) {
    for (const std::string& line :
         mesh_invariant_violations(*run.meshes[i].mesh, run.meshes[i].counts)) {
      violations.push_back("mesh " + std::to_string(i) + ": " + line);
    }
  }
  return violations;
}

}  // namespace quill::testing
