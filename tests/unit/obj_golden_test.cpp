// Golden files of whole imports: for each small file under tests/golden/obj, the console output
// of the chain (the clock of the recording platform stands still, so every timing reads 0) and a
// dump of every mesh it filled, in merged and in split mode. Run with QUILL_UPDATE_GOLDEN=1 set
// to write the files anew after an intended change, and review the difference.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "obj_import_test.h"
#include "support/golden.h"
#include "support/library_test.h"
#include "support/recording_platform.h"

namespace quill::obj {
namespace {

std::string golden_folder() { return std::string(QUILL_SOURCE_DIR) + "/tests/golden/obj/"; }

std::string fixed(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", static_cast<double>(value));
  return text;
}

std::string dump(const testing::DrivenMesh& imported) {
  const host::Mesh& mesh = *imported.mesh;
  std::ostringstream out;
  out << "-- mesh \"" << imported.name << "\": verts " << mesh.totvert << ", edges " << mesh.totedge
      << ", loops " << mesh.totloop << ", polys " << mesh.totpoly << ", texture layer "
      << imported.counts.uv << "\n";
  for (int k = 0; k < mesh.totvert; ++k) {
    out << "v " << k << ": " << fixed(mesh.mvert[k].co[0]) << ' ' << fixed(mesh.mvert[k].co[1])
        << ' ' << fixed(mesh.mvert[k].co[2]) << "\n";
  }
  for (int k = 0; k < mesh.totedge; ++k) {
    out << "e " << k << ": " << mesh.medge[k].v1 << ' ' << mesh.medge[k].v2 << "\n";
  }
  for (int p = 0; p < mesh.totpoly; ++p) {
    out << "p " << p << ": start " << mesh.mpoly[p].loopstart << ", loops "
        << mesh.mpoly[p].totloop << "\n";
  }
  for (int l = 0; l < mesh.totloop; ++l) {
    out << "l " << l << ": v " << mesh.mloop[l].v << ", e " << mesh.mloop[l].e;
    if (imported.counts.uv) {
      out << ", uv " << fixed(mesh.mloopuv[l].uv[0]) << ' ' << fixed(mesh.mloopuv[l].uv[1])
          << ", flag " << mesh.mloopuv[l].flag;
    }
    out << "\n";
  }
  return out.str();
}

struct GoldenCase {
  const char* input;
  bool split;
  bool y_as_z;
  float size;
  const char* golden;
};

class ObjGolden : public quill::testing::LibraryTest,
                  public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(ObjGolden, ImportMatchesItsGoldenFile) {
  const GoldenCase& c = GetParam();
  std::string console;
  std::string meshes;
  {
    quill::testing::ScopedRecordingConsole platform;
    quill::testing::ScopedRecordingClock clock;  // a still clock: every lap takes 0 seconds
    quill::testing::HostBuilder builder;
    // No path reaches the console of a clean import, so the golden text is the same everywhere.
    const std::string path = golden_folder() + c.input;
    const auto imported =
        testing::run_chain(builder, path, {.split = c.split, .y_as_z = c.y_as_z, .size = c.size});
    console = platform.out;
    for (const auto& mesh : imported) meshes += dump(mesh);
  }
  std::ostringstream actual;
  actual << "== " << c.input << (c.split ? ", split" : ", merged") << ", Y as Z " << c.y_as_z
         << ", size " << fixed(c.size) << "\n-- console\n"
         << console << meshes;
  const std::string golden_path = golden_folder() + c.golden;
#if defined(_WIN32)
  // Console texts are GBK there: only the meshes are compared.
  const std::string expected = quill::testing::read_file_bytes(golden_path);
  const std::size_t mesh_part = expected.find("-- mesh ");
  EXPECT_EQ(meshes, mesh_part == std::string::npos ? std::string() : expected.substr(mesh_part));
#else
  EXPECT_TRUE(quill::testing::matches_golden(golden_path, actual.str()));
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Files, ObjGolden,
    ::testing::Values(GoldenCase{"mixed.obj", false, true, 1.0F, "mixed.merged.txt"},
                      GoldenCase{"mixed.obj", true, false, 2.0F, "mixed.split.txt"},
                      GoldenCase{"negative.obj", false, false, 1.0F, "negative.merged.txt"},
                      GoldenCase{"negative.obj", true, true, 1.0F, "negative.split.txt"},
                      GoldenCase{"plain.obj", false, false, 1.0F, "plain.merged.txt"},
                      GoldenCase{"plain.obj", true, false, 0.5F, "plain.split.txt"}),
    [](const ::testing::TestParamInfo<GoldenCase>& param_info) {
      std::string name = param_info.param.golden;
      for (char& ch : name) {
        if (ch == '.') ch = '_';
      }
      return name;
    });

}  // namespace
}  // namespace quill::obj
