// The console dumps of objects, meshes, shape keys and pose channels as golden output: one fixed
// scene printed by every dump, compared with tests/golden/console/dumps.txt. On Windows the golden
// text (UTF-8) is converted line by line to the console's code page first, as the library converts
// its fixed texts. Run with QUILL_UPDATE_GOLDEN=1 to rewrite the file after an intended change.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "armature/bone_roll.h"
#include "diag/diag.h"
#include "mesh/coordinate_arrays.h"
#include "mesh/mesh_dumps.h"
#include "support/golden.h"
#include "support/host_builder.h"
#include "support/library_test.h"
#include "support/recording_platform.h"
#include "view/object_matrix.h"

namespace quill::view {
namespace {

using testing::HostBuilder;

std::string golden_path() { return std::string(QUILL_SOURCE_DIR) + "/tests/golden/console/dumps.txt"; }

#if defined(_WIN32)
// The golden text as the console of this build prints it.
std::string as_console_text(const std::string& utf8) {
  std::string converted;
  std::istringstream lines(utf8);
  std::string line;
  while (std::getline(lines, line)) {
    const char* ansi = utf8_to_ansi(line.c_str());
    converted += (ansi != nullptr ? ansi : "") + std::string("\n");
  }
  return converted;
}
#endif

void set_matrix(float m[4][4], const float values[16]) { std::memcpy(m, values, 16 * sizeof(float)); }

// Every dump over one small scene, with a header line before each.
std::string dump_scene() {
  HostBuilder b;
  testing::ScopedRecordingConsole platform;
  auto section = [&](const char* title) { platform.out += std::string("== ") + title + "\n"; };

  host::Mesh* plate = b.mesh_from("Plate", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0.5F}},
                                  {{0, 1, 2, 3}});
  plate->totedge = 2;
  plate->medge = b.guarded_array<host::MEdge>(2);
  plate->medge[1] = host::MEdge{2, 3, 0, 0, 0};
  plate->totselect = 1;
  plate->mvert[1].flag = 16;   // hidden
  plate->mvert[2].flag = 17;   // hidden and selected
  plate->mvert[3].flag = -128; // bit 7
  host::Object* object = b.object("Plate", testing::ob_mesh, plate);
  const float obmat[16] = {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 5, 1, -3, 1};
  set_matrix(object->obmat, obmat);
  const float imat[16] = {0, -0.5F, 0, 0, 0.5F, 0, 0, 0, 0, 0, 0.5F, 0, -0.5F, 2.5F, 1.5F, 1};
  set_matrix(object->imat, imat);
  object->loc[0] = 5.0F;
  object->loc[1] = 1.0F;
  object->loc[2] = -3.0F;

  section("PT物f44");
  print_object_matrices(object);
  section("PT物f44, singular obmat");
  host::Object* flat = b.object(u8"平面", testing::ob_mesh, nullptr);
  const float singular[16] = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
  set_matrix(flat->obmat, singular);
  print_object_matrices(flat);
  section("ΔPT物体");
  print_object_placement(object);
  section("PT多边形");
  mesh::print_mesh_summary(object);
  section("PT多边形, one vertex");
  mesh::print_mesh_summary(b.object("Dot", testing::ob_mesh, b.mesh_from("Dot", {{1, 2, 3}}, {})));
  section("PT多边形, empty mesh");
  mesh::print_mesh_summary(b.object("Void", testing::ob_mesh, b.empty_mesh("Void")));
  section("PT另物名");
  mesh::print_and_select_vertices(object);
  section("ΔPTbpc");
  host::bPoseChannel* channel = b.pose_channel("Forearm");
  const float pose[16] = {1, 0.5F, 0.25F, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1};
  set_matrix(channel->pose_mat, pose);
  channel->pose_head[2] = 1.0F;
  channel->pose_tail[1] = -2.5F;
  armature::print_channel(channel);
  section("ΔΔ物体三");
  print_number(1.5);
  section("PTSKco");
  b.shape_keys(plate, 1);
  auto* data = static_cast<float*>(plate->key->refkey->data);
  for (int k = 0; k < 12; ++k) data[k] = 0.25F * static_cast<float>(k);
  mesh::print_key_block(object, -2);
  return platform.out;
}

class ViewDumps : public testing::LibraryTest {};

TEST_F(ViewDumps, ConsoleMatchesTheGoldenFile) {
  const std::string actual = dump_scene();
#if defined(_WIN32)
  EXPECT_EQ(actual, as_console_text(testing::read_file_bytes(golden_path())));
#else
  EXPECT_TRUE(testing::matches_golden(golden_path(), actual));
#endif
}

TEST_F(ViewDumps, VertexFlagsBecomeSelected) {
  HostBuilder b;
  testing::ScopedRecordingConsole platform;
  host::Mesh* mesh = b.mesh_from("Pair", {{1, 0, 0}, {2, 0, 0}}, {});
  mesh->mvert[0].flag = 16;
  mesh->mvert[1].flag = 17;
  mesh::print_and_select_vertices(b.object("Pair", testing::ob_mesh, mesh));
  EXPECT_EQ(mesh->mvert[0].flag, 1);
  EXPECT_EQ(mesh->mvert[1].flag, 1);
}

}  // namespace
}  // namespace quill::view
