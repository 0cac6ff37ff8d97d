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
#include "support/mesh_invariants.h"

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

// One mesh the chain made: what the conversion reported for it, and the host mesh it filled.
struct ImportedMesh {
  quill::testing::ReportedMesh reported;
  std::string name;
  host::Mesh* mesh = nullptr;
};

struct ChainOptions {
  bool split = false;
  bool y_as_z = false;
  float size = 1.0F;
  std::size_t block_bytes = LineReader::default_block_bytes;
};

// Runs scan, read, convert, then per mesh fill and (for a mesh with a texture layer) texture
// coordinates, as the add-on does. Every filled mesh must pass the invariant check.
inline std::vector<ImportedMesh> run_chain(quill::testing::HostBuilder& builder,
                                           const std::string& path, const ChainOptions& options) {
  std::int32_t objects = -7;
  EXPECT_EQ(scan_file(path.c_str(), options.split, &objects, options.block_bytes), 1);
  EXPECT_NE(read_file(path.c_str(), options.block_bytes), 0);
  const auto meshes = static_cast<std::size_t>(objects);
  std::vector<std::int32_t> verts(meshes + 1, -1);
  std::vector<std::int32_t> edges(meshes + 1, -1);
  std::vector<std::int32_t> loops(meshes + 1, -1);
  std::vector<std::int32_t> polys(meshes + 1, -1);
  std::vector<std::int32_t> uv(meshes + 1, -1);
  std::vector<char> names(64 * (meshes + 1), '?');
  convert(options.split, options.y_as_z, options.size, verts.data(), edges.data(), loops.data(),
          polys.data(), names.data(), uv.data());
  // Nothing is written past the reported meshes.
  EXPECT_EQ(verts[meshes], -1);
  EXPECT_EQ(names[64 * meshes], '?');
  std::vector<ImportedMesh> result;
  for (std::size_t i = 0; i < meshes; ++i) {
    ImportedMesh imported;
    imported.reported = {verts[i], edges[i], loops[i], polys[i], uv[i] == 1};
    imported.name = std::string(&names[64 * i], strnlen(&names[64 * i], 64));
    EXPECT_LT(imported.name.size(), 64u);
    imported.mesh = builder.mesh("Imported", verts[i], edges[i], polys[i], loops[i], uv[i] == 1);
    fill_mesh_once(imported.mesh, options.split, static_cast<int>(i));
    if (uv[i] == 1) set_import_uv(imported.mesh, options.split, static_cast<int>(i));
    const auto violations = quill::testing::mesh_invariant_violations(*imported.mesh, imported.reported);
    EXPECT_TRUE(violations.empty()) << quill::testing::describe_violations(violations);
    result.push_back(imported);
  }
  return result;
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
