// What the OBJ import tests share: small files written for one test, and the whole import chain
// run in the add-on's calling order into host meshes made with exactly the reported counts, with
// the invariant check on every mesh it filled.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "obj/import.h"
#include "obj/import_state.h"
#include "obj/line_reader.h"
#include "obj/read_blocks.h"
#include "support/host_builder.h"
#include "support/import_driver.h"

namespace quill::obj::testing {

// A file holding `text`, removed at the end of the test. Its name is unique to this process (a
// random token drawn once) and to the test, as the same test may run in two processes at once.
class ObjFile {
 public:
  explicit ObjFile(const std::string& text, const std::string& suffix = ".obj") {
    static const std::string process_token = std::to_string(std::random_device{}());
    static int serial = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string stem = info != nullptr ? std::string(info->test_suite_name()) + "_" + info->name()
                                       : std::string("obj");
    for (char& c : stem) {
      if (c == '/') c = '_';
    }
    path_ = std::filesystem::temp_directory_path() /
            ("quill_" + process_token + "_" + stem + "_" + std::to_string(++serial) + suffix);
    std::ofstream out(path_, std::ios::binary);
    out << text;
  }
  ~ObjFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  ObjFile(const ObjFile&) = delete;
  ObjFile& operator=(const ObjFile&) = delete;
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

using quill::testing::DrivenMesh;

struct ChainOptions {
  bool split = false;
  bool y_as_z = false;
  float size = 1.0F;
  std::size_t block_bytes = LineReader::default_block_bytes;
};

// The chain's steps run on the internals, the two passes with blocks of `block_bytes`.
inline quill::testing::ImportSteps internal_steps(std::size_t block_bytes) {
  quill::testing::ImportSteps steps;
  steps.scan = [block_bytes](const char* path, bool split, std::int32_t* objects) {
    return scan_file(path, split, objects, block_bytes);
  };
  steps.read = [block_bytes](const char* path) { return read_file(path, block_bytes); };
  steps.convert = &convert;
  steps.fill = [](host::Mesh* mesh, bool split, std::int32_t index) {
    fill_mesh_once(mesh, split, index);
  };
  steps.set_uv = &set_import_uv;
  return steps;
}

// The test bench's guarded meshes as the driver's allocator.
class BuilderMeshes final : public quill::testing::MeshAllocator {
 public:
  explicit BuilderMeshes(quill::testing::HostBuilder& builder) : builder_(builder) {}
  host::Mesh* create(std::size_t, const std::string&,
                     const quill::testing::MeshCounts& counts) override {
    return builder_.mesh("Imported", counts.verts, counts.edges, counts.polys, counts.loops,
                         counts.uv);
  }

 private:
  quill::testing::HostBuilder& builder_;
};

// Runs scan, read, convert, then per mesh fill and (for a mesh with a texture layer) texture
// coordinates, as the add-on does. The file must open, and every filled mesh must pass the
// invariant check.
inline std::vector<DrivenMesh> run_chain(quill::testing::HostBuilder& builder,
                                         const std::string& path, const ChainOptions& options) {
  BuilderMeshes meshes(builder);
  quill::testing::ImportRun run = quill::testing::run_import(
      path, {.split = options.split, .y_as_z = options.y_as_z, .size = options.size}, meshes,
      internal_steps(options.block_bytes));
  EXPECT_TRUE(run.opened) << path;
  const auto violations = quill::testing::run_violations(run);
  EXPECT_TRUE(violations.empty()) << quill::testing::describe_violations(violations);
  return std::move(run.meshes);
}

// Each polygon's vertex list, "0 1 2 | 2 1 3".
inline std::string polygons_of(const host::Mesh& mesh) {
  std::ostringstream out;
  for (int p = 0; p < mesh.totpoly; ++p) {
    if (p > 0) out << " | ";
    for (int c = 0; c < mesh.mpoly[p].totloop; ++c) {
      if (c > 0) out << ' ';
      out << mesh.mloop[mesh.mpoly[p].loopstart + c].v;
    }
  }
  return out.str();
}

// Each loop's texture coordinate, "u,v u,v ...".
inline std::string loop_uvs_of(const host::Mesh& mesh) {
  std::ostringstream out;
  for (int l = 0; l < mesh.totloop; ++l) {
    if (l > 0) out << ' ';
    out << mesh.mloopuv[l].uv[0] << ',' << mesh.mloopuv[l].uv[1];
  }
  return out.str();
}

}  // namespace quill::obj::testing
