// The one driver of an import in the add-on's calling order, shared by the tool, the tests, the
// benchmark and the fuzzer: the counting scan, the reading pass, the conversion into count arrays
// of exactly the size the mode asks for, then per mesh the fill and, where the texture flag asks
// for a layer, the texture coordinates. Each caller says where meshes come from (a MeshAllocator:
// guarded test memory, plain heap arrays, mapped pages) and which functions run the steps (the
// exports by default; the unit tests run the internals with small read blocks).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/layout.h"
#include "support/mesh_invariants.h"

namespace quill::testing {

struct ImportOptions {
  bool split = false;
  bool y_as_z = false;
  float size = 1.0f;
};

// Text for messages: the options in words ("split, Y as Z, size 0.5").
std::string describe(const ImportOptions& options);

// Makes the host mesh of one reported mesh, with arrays of exactly `counts` (a texture layer when
// counts.uv). The allocator owns the memory; the mesh must outlive the driver's result.
class MeshAllocator {
 public:
  virtual ~MeshAllocator() = default;
  virtual host::Mesh* create(std::size_t index, const std::string& name,
                             const MeshCounts& counts) = 0;
};

// Meshes whose arrays are zeroed heap arrays of exactly the reported counts, as the host creates
// a mesh before the library fills it; they live as long as the allocator.
class HeapMeshes final : public MeshAllocator {
 public:
  HeapMeshes();
  ~HeapMeshes() override;
  HeapMeshes(const HeapMeshes&) = delete;
  HeapMeshes& operator=(const HeapMeshes&) = delete;
  host::Mesh* create(std::size_t index, const std::string& name,
                     const MeshCounts& counts) override;

 private:
  struct Storage;
  std::vector<std::unique_ptr<Storage>> meshes_;
};

// The chain's steps with the exports' arguments.
struct ImportSteps {
  std::function<std::int32_t(const char* path, bool split, std::int32_t* objects)> scan;
  std::function<std::int32_t(const char* path)> read;
  std::function<void(bool split, bool y_as_z, float size, std::int32_t* verts,
                     std::int32_t* edges, std::int32_t* loops, std::int32_t* polys, char* names,
                     std::int32_t* uv_flags)>
      convert;
  std::function<void(host::Mesh* mesh, bool split, std::int32_t index)> fill;
  std::function<void(host::Mesh* mesh, bool split, std::int32_t index)> set_uv;
};

// The steps as the product library exports them (import_driver_exports.cpp: link the exports).
ImportSteps exported_steps();

struct DrivenMesh {
  std::string name;  // the reported name, up to its terminator
  MeshCounts counts;
  host::Mesh* mesh = nullptr;  // made by the allocator
};

struct StepSeconds {
  double scan = 0, read = 0, convert = 0, fill = 0, uv = 0;
  double total() const { return scan + read + convert + fill + uv; }
};

struct ImportRun {
  bool opened = false;  // the scan and the read both opened the file
  std::int32_t objects = 0;  // what the scan reported
  std::vector<DrivenMesh> meshes;
  StepSeconds seconds;  // wall-clock time of each step
  // What the conversion reported that no mesh can be made of (a count left unwritten or negative,
  // a texture flag other than 0 and 1, a name slot without terminator), one line each; such a
  // count is made 0 for the mesh.
  std::vector<std::string> report_problems;
};

ImportRun run_import(const std::string& path, const ImportOptions& options,
                     MeshAllocator& allocator, const ImportSteps& steps);

// Each mesh of the run checked against what was reported for it, and the report problems: one
// line per violation, prefixed with the mesh's index ("" lines none).
std::vector<std::string> run_violations(const ImportRun& run);

}  // namespace quill::testing
