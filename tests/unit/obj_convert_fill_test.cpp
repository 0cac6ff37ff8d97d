// The conversion and the mesh fill, end to end through host meshes: axis change and scale,
// merged and split numbering, names and texture flags, the faces dropped because the host
// cannot hold them, and what each fill writes and releases.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <map>
#include <cmath>
#include <string>
#include <vector>

#include "mesh/mesh_counts.h"
#include "mesh/edge_index.h"
#include "obj_import_test.h"
#include "support/library_test.h"
#include "support/recording_platform.h"

namespace quill::obj {
namespace {

using testing::ChainOptions;
using testing::DrivenMesh;
using testing::ObjFile;
using testing::loop_uvs_of;
using testing::polygons_of;

class ObjConvert : public quill::testing::LibraryTest {
 protected:
  std::vector<DrivenMesh> import(const std::string& text, ChainOptions options = {}) {
    file_ = std::make_unique<ObjFile>(text);
    return testing::run_chain(builder, file_->path(), options);
  }
  quill::testing::ScopedRecordingConsole platform;
  quill::testing::HostBuilder builder;

 private:
  std::unique_ptr<ObjFile> file_;
};

class ObjFill : public ObjConvert {};

const char* const two_objects =
    "o First\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
    "f 1/1 2/2 3/3 4/4\n"
    "o Second\nv 0 0 1\nv 1 0 1\nv 0 1 1\nvt 0.5 0.5\nvt 0.25 0.75\nvt 1 0.5\n"
    "f 5/5 6/6 7/7\n";

TEST_F(ObjConvert, YAsZAndScale) {
  const std::string triangle = "v 1 2 3\nv 0 0 0\nv 0 0 1\nf 1 2 3\n";
  auto meshes = import(triangle, {.y_as_z = true});
  ASSERT_EQ(meshes.size(), 1u);
  const float* co = meshes[0].mesh->mvert[0].co;
  EXPECT_NEAR(co[0], 1.0F, 1e-6F);
  EXPECT_NEAR(co[1], -3.0F, 1e-6F);
  EXPECT_NEAR(co[2], 2.0F, 1e-6F);
  meshes = import(triangle, {.y_as_z = true, .size = 2.0F});
  co = meshes[0].mesh->mvert[0].co;
  EXPECT_NEAR(co[0], 2.0F, 2e-6F);
  EXPECT_NEAR(co[1], -6.0F, 2e-6F);
  EXPECT_NEAR(co[2], 4.0F, 2e-6F);
  // Vertices close to the origin turn like any other (a cut on short vectors once flattened
  // every vertex within about 0.3 mm of the origin onto it).
  meshes = import("v 1e-4 1e-4 2e-4\nv 0 1e-5 0\nv 0 0 1\nf 1 2 3\n", {.y_as_z = true});
  co = meshes[0].mesh->mvert[0].co;
  EXPECT_NEAR(co[0], 1e-4F, 1e-10F);
  EXPECT_NEAR(co[1], -2e-4F, 1e-10F);
  EXPECT_NEAR(co[2], 1e-4F, 1e-10F);
  co = meshes[0].mesh->mvert[1].co;
  EXPECT_NEAR(co[1], 0.0F, 1e-11F);
  EXPECT_NEAR(co[2], 1e-5F, 1e-11F);
  // Size 1 leaves the coordinates bit for bit as read.
  meshes = import("v 0.1 -7.3e-5 12345.678\nv 0 0 0\nv 0 0 1\nf 1 2 3\n");
  co = meshes[0].mesh->mvert[0].co;
  EXPECT_EQ(std::bit_cast<std::uint32_t>(co[0]), std::bit_cast<std::uint32_t>(0.1F));
  EXPECT_EQ(std::bit_cast<std::uint32_t>(co[1]), std::bit_cast<std::uint32_t>(-7.3e-5F));
  EXPECT_EQ(std::bit_cast<std::uint32_t>(co[2]), std::bit_cast<std::uint32_t>(12345.678F));
}

TEST_F(ObjConvert, MergedImportNumbersVerticesAcrossObjects) {
  const auto meshes = import(two_objects);
  ASSERT_EQ(meshes.size(), 1u);
  EXPECT_EQ(meshes[0].counts.verts, 7);
  EXPECT_EQ(meshes[0].counts.polys, 2);
  EXPECT_EQ(meshes[0].counts.loops, 7);
  EXPECT_EQ(meshes[0].counts.edges, 7);
  EXPECT_TRUE(meshes[0].counts.uv);
  EXPECT_EQ(meshes[0].name, " First");
  EXPECT_EQ(polygons_of(*meshes[0].mesh), "0 1 2 3 | 4 5 6");
  // The second object's texture indices count from the file's start and find its own coordinates.
  EXPECT_EQ(loop_uvs_of(*meshes[0].mesh), "0,0 1,0 1,1 0,1 0.5,0.5 0.25,0.75 1,0.5");
  EXPECT_NE(platform.out.find("『『『 Δ转换   ,bp分裂物=0,fpSize=1.000000  ,bpYasZ=0,ξ物G=1\n"),
            std::string::npos);
}

TEST_F(ObjConvert, SplitImportNumbersEachObjectFromZero) {
  const auto meshes = import(two_objects, {.split = true});
  ASSERT_EQ(meshes.size(), 2u);
  EXPECT_EQ(meshes[0].name, " First");
  EXPECT_EQ(meshes[1].name, " Second");
  EXPECT_EQ(polygons_of(*meshes[0].mesh), "0 1 2 3");
  EXPECT_EQ(polygons_of(*meshes[1].mesh), "0 1 2");
  EXPECT_EQ(meshes[1].counts.verts, 3);
  EXPECT_EQ(loop_uvs_of(*meshes[1].mesh), "0.5,0.5 0.25,0.75 1,0.5");
  EXPECT_NE(platform.out.find("算面边点ξ:"), std::string::npos);
  // Filled once, each object's results are gone: filling the same index again writes nothing.
  host::Mesh* again = builder.mesh("Again", 3, 3, 1, 3, false);
  fill_mesh_once(again, true, 1);
  EXPECT_EQ(again->totvert, 0);
  EXPECT_EQ(again->totpoly, 0);
}

TEST_F(ObjConvert, FileWithoutObjectLinesIsNamedNoName) {
  const std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nv 0 0 1\nv 1 0 1\nv 0 1 1\nf 4 5 6\n";
  auto meshes = import(text);
  EXPECT_EQ(meshes[0].name, "NO_NAME");
  EXPECT_FALSE(meshes[0].counts.uv);
  meshes = import(text, {.split = true});
  ASSERT_EQ(meshes.size(), 2u);
  EXPECT_EQ(meshes[0].name, "NO_NAME");
  EXPECT_EQ(meshes[1].name, "NO_NAME");
  // Fewer "o" lines than objects: the ones without a line are NO_NAME.
  meshes = import("o only\n" + text, {.split = true});
  EXPECT_EQ(meshes[0].name, " only");
  EXPECT_EQ(meshes[1].name, "NO_NAME");
}

TEST_F(ObjConvert, NamesFitTheirSlotWithBlankAndCarriageReturn) {
  auto meshes = import("o Crlf\r\nv 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf 1 2 3\r\n");
  EXPECT_EQ(meshes[0].name, " Crlf\r");
  // 63 bytes at most, cut before a character that would not fit whole.
  const std::string long_name = std::string(61, 'a') + "\xE5\x90\x8D" + "tail";
  meshes = import("o " + long_name + "\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", {.split = true});
  EXPECT_EQ(meshes[0].name, " " + std::string(61, 'a'));
}

TEST_F(ObjConvert, TextureIndicesAndTheirFallbacks) {
  // Index 0 of the file's first coordinate, a corner without a texture index, and an index
  // beyond the object's coordinates.
  const auto meshes = import(
      "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0.5 0.25\nvt 0.75 1\n"
      "f 1/1 2/2 3/1\nf 2/2 4 3/9\nf 1/0 2/x 3/2\n");
  EXPECT_EQ(loop_uvs_of(*meshes[0].mesh), "0.5,0.25 0.75,1 0.5,0.25 0.75,1 0,0 0,0 0,0 0,0 0.75,1");
}

TEST_F(ObjConvert, NegativeIndicesCountBackFromTheObjectsEnd) {
  auto meshes = import(
      "v 0 0 0\nv 1 0 0\nv 2 0 0\nv 3 0 0\nv 4 0 0\nv 5 0 0\nv 6 0 0\nv 7 0 0\nf -1 -2 -3\n");
  EXPECT_EQ(polygons_of(*meshes[0].mesh), "7 6 5");
  // Texture indices count back from the coordinates read before the face, not from vertices.
  const std::string uneven =
      "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0.1 0\nvt 0.2 0\nf -4/-1 -3/-2 -2/-1\n"
      "v 0 0 1\nv 1 0 1\nv 0 1 1\nvt 0.3 0\nvt 0.4 0\nvt 0.5 0\nf -3/-3 -2/-2 -1/-1\n";
  meshes = import(uneven);
  EXPECT_EQ(polygons_of(*meshes[0].mesh), "0 1 2 | 4 5 6");
  EXPECT_EQ(loop_uvs_of(*meshes[0].mesh), "0.2,0 0.1,0 0.2,0 0.3,0 0.4,0 0.5,0");
  meshes = import(uneven, {.split = true});
  EXPECT_EQ(polygons_of(*meshes[1].mesh), "0 1 2");
  EXPECT_EQ(loop_uvs_of(*meshes[1].mesh), "0.3,0 0.4,0 0.5,0");
}

// Each reference is resolved by its own sign: a file that mixes positive faces with negative
// ones (the first object positive, a later one negative, or both within one face) keeps every
// face on the vertices and coordinates it names.
TEST_F(ObjConvert, MixedIndexSignsResolveEachReferenceByItsOwnSign) {
  const std::string mixed =
      "o Floor\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0.1 0\nvt 0.2 0\n"
      "f 1/1 2/2 3/1 4/2\n"
      "o Light\nv 0 0 1\nv 1 0 1\nv 1 1 1\nvt 0.3 0\nvt 0.4 0\nvt 0.5 0\n"
      "f -3/-3 -2/-2 -1/-1\nf 5/3 -2/-2 7/5\n";
  auto meshes = import(mixed);
  EXPECT_EQ(polygons_of(*meshes[0].mesh), "0 1 2 3 | 4 5 6 | 4 5 6");
  EXPECT_EQ(loop_uvs_of(*meshes[0].mesh), "0.1,0 0.2,0 0.1,0 0.2,0 0.3,0 0.4,0 0.5,0 0.3,0 0.4,0 0.5,0");
  meshes = import(mixed, {.split = true});
  ASSERT_EQ(meshes.size(), 2u);
  EXPECT_EQ(polygons_of(*meshes[0].mesh), "0 1 2 3");
  EXPECT_EQ(polygons_of(*meshes[1].mesh), "0 1 2 | 0 1 2");
  EXPECT_EQ(loop_uvs_of(*meshes[1].mesh), "0.3,0 0.4,0 0.5,0 0.3,0 0.4,0 0.5,0");
}

// Texture coordinates belong to the file, not to an object: "vt" lines do not begin objects, so
// an object's coordinates may stand before its vertices (in the previous object's lines), and a
// face may name a coordinate of an earlier object. Positive indices count from the file's first
// "vt" line, negative ones back from the last read before the face.
TEST_F(ObjConvert, TextureIndicesCountOverTheWholeFile) {
  const std::string text =
      "o A\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.1 0\nvt 0.2 0\nvt 0.3 0\nf 1/1 2/2 3/3\n"
      "o B\nvt 0.4 0\nvt 0.5 0\nvt 0.6 0\nv 0 0 1\nv 1 0 1\nv 0 1 1\n"
      "f 4/4 5/5 6/6\nf 4/1 5/2 6/-1\nf 4/7 5/-9 6/-6\nvt 0.7 0\nf 4/-1 5/7 6/-7\n";
  auto meshes = import(text);
  ASSERT_EQ(meshes.size(), 1u);
  EXPECT_EQ(loop_uvs_of(*meshes[0].mesh),
            "0.1,0 0.2,0 0.3,0 0.4,0 0.5,0 0.6,0 0.1,0 0.2,0 0.6,0 0.7,0 0,0 0.1,0 0.7,0 0.7,0 0.1,0");
  meshes = import(text, {.split = true});
  ASSERT_EQ(meshes.size(), 2u);
  EXPECT_EQ(loop_uvs_of(*meshes[0].mesh), "0.1,0 0.2,0 0.3,0");
  EXPECT_EQ(loop_uvs_of(*meshes[1].mesh),
            "0.4,0 0.5,0 0.6,0 0.1,0 0.2,0 0.6,0 0.7,0 0,0 0.1,0 0.7,0 0.7,0 0.1,0");
}

// The host takes a polygon that names a vertex twice as invalid geometry (an edge from a vertex
// to itself): runs of corners naming one vertex collapse into their first corner, which keeps its
// texture coordinate (a face is a cycle, so its last corners may repeat its first), and a face
// that still names a vertex twice, or keeps fewer than three corners, is dropped and counted.
TEST_F(ObjConvert, RepeatedCornersCollapseOrDropTheFace) {
  // Faces of more than a few corners are checked another way: one of them too.
  std::string long_repeat = "f";
  std::string long_run = "f";
  std::string long_polygon;
  for (int k = 1; k <= 20; ++k) {
    long_repeat += " " + std::to_string(k);
    long_run += " " + std::to_string(k) + " " + std::to_string(k);
    long_polygon += (k > 1 ? " " : "") + std::to_string(k - 1);
  }
  long_repeat += " 7 21";
  struct Case {
    std::string face;
    const char* polygon;  // "" for a dropped face
    const char* uvs;
  };
  const Case cases[] = {
      {"f 1/1 1/2 2/3 3/4", "0 1 2", "0,0 0.2,0 0.3,0"},
      {"f 1/1 2/2 2/3 3/4 3/1", "0 1 2", "0,0 0.1,0 0.3,0"},
      {"f 1/2 2/3 3/4 1/1", "0 1 2", "0.1,0 0.2,0 0.3,0"},
      {"f 1/1 1/2 2/3 3/4 1/1 1/2", "0 1 2", "0,0 0.2,0 0.3,0"},
      {"f 1/1 2/2 4/3 3/4 4/1", "", ""},  // vertex 4 twice, not in a row
      {"f 1/1 2/2 1/3 3/4", "", ""},
      {"f 1/1 2/2 2/3", "", ""},
      {"f 1/1 1/1 1/1", "", ""},
      {long_repeat, "", ""},
      {long_run, long_polygon.c_str(), ""},
  };
  std::string vertices;
  for (int k = 0; k < 21; ++k) vertices += "v " + std::to_string(k) + " 0 0\n";
  const std::string head = vertices + "vt 0 0\nvt 0.1 0\nvt 0.2 0\nvt 0.3 0\n";
  for (const Case& c : cases) {
    for (const bool split : {false, true}) {
      platform.out.clear();
      const auto meshes = import(head + c.face + "\nf 5/1 6/1 7/1\n", {.split = split});
      ASSERT_EQ(meshes.size(), 1u) << c.face;
      const std::string polygons = polygons_of(*meshes[0].mesh);
      if (std::string(c.polygon).empty()) {
        EXPECT_EQ(polygons, "4 5 6") << c.face;
        EXPECT_NE(platform.out.find("★★★ 丢弃坏面 1 个"), std::string::npos) << c.face;
        continue;
      }
      EXPECT_EQ(polygons, std::string(c.polygon) + " | 4 5 6") << c.face;
      if (meshes[0].counts.uv) {
        EXPECT_EQ(loop_uvs_of(*meshes[0].mesh).substr(0, std::string(c.uvs).size()), c.uvs)
            << c.face;
      }
      EXPECT_EQ(platform.out.find("丢弃坏面"), std::string::npos) << c.face;
    }
  }
}

// In split mode a face may name vertices of another vertex block (an earlier or a later object):
// the object's mesh gets a copy of each such vertex after its own, once, in the order of first
// use, at the position the axis change and scale gave it. Only a vertex the file does not have
// drops a face.
TEST_F(ObjConvert, SplitMeshesCopyTheVerticesOfOtherBlocks) {
  const std::string text =
      "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.1 0\nf 1/1 2/1 3/1\nf 1 2 6\n"
      "v 0 0 1\nv 1 0 1\nv 0 1 1\nf 4 5 1\nf 6 2 1\nf 4 5 6\nf 4 5 99\nf -3 -2 -5\n";
  auto meshes = import(text, {.split = true, .y_as_z = true});
  ASSERT_EQ(meshes.size(), 2u);
  EXPECT_EQ(meshes[0].counts.verts, 4);
  EXPECT_EQ(polygons_of(*meshes[0].mesh), "0 1 2 | 0 1 3");
  EXPECT_NEAR(meshes[0].mesh->mvert[3].co[1], -1.0F, 1e-6F);  // file vertex 6, (0, 1, 1) turned
  EXPECT_NEAR(meshes[0].mesh->mvert[3].co[2], 1.0F, 1e-6F);
  EXPECT_EQ(meshes[1].counts.verts, 5);
  EXPECT_EQ(polygons_of(*meshes[1].mesh), "0 1 3 | 2 4 3 | 0 1 2 | 0 1 4");
  EXPECT_NEAR(meshes[1].mesh->mvert[3].co[0], 0.0F, 1e-6F);  // file vertex 1
  EXPECT_NEAR(meshes[1].mesh->mvert[4].co[0], 1.0F, 1e-6F);  // file vertex 2
  EXPECT_NE(platform.out.find("★★★ 丢弃坏面 1 个"), std::string::npos);
  // Merged, the same faces name the file's vertices as they are.
  meshes = import(text);
  EXPECT_EQ(meshes[0].counts.verts, 6);
  EXPECT_EQ(polygons_of(*meshes[0].mesh), "0 1 2 | 0 1 5 | 3 4 0 | 5 1 0 | 3 4 5 | 3 4 1");
}

// A face the host cannot hold is dropped whole, before anything is reported; one console line
// says how many. What is reported and filled then agrees (the invariant check of run_chain).
TEST_F(ObjConvert, BadFacesAreDroppedAndCounted) {
  struct Case {
    const char* face;
    const char* why;
  };
  const Case bad[] = {
      {"f 1 2 9", "vertex beyond the mesh"},
      {"f 0 1 2", "index 0"},
      {"f 1 x 3", "not a number"},
      {"f 1 2", "two corners"},
      {"f", "no corner"},
      {"f 1/1 2/1 /1", "empty vertex reference"},
  };
  for (const Case& c : bad) {
    platform.out.clear();
    for (const bool split : {false, true}) {
      const auto meshes = import(
          std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nf 1/1 2/1 3/1\n") + c.face +
              "\nf 2/1 4/1 3/1\n",
          {.split = split});
      ASSERT_EQ(meshes.size(), 1u) << c.why;
      EXPECT_EQ(meshes[0].counts.polys, 2) << c.why;
      EXPECT_EQ(polygons_of(*meshes[0].mesh), "0 1 2 | 1 3 2") << c.why;
    }
    EXPECT_NE(platform.out.find("★★★ 丢弃坏面 1 个"), std::string::npos) << c.why;
  }
  // A clean file prints no such line.
  platform.out.clear();
  import(two_objects);
  EXPECT_EQ(platform.out.find("丢弃坏面"), std::string::npos);
}

// The faces after one that is dropped or shortened move down in the corner tables: each keeps
// its own vertices and texture references, those it names and those it falls back from.
TEST_F(ObjConvert, FacesAfterADroppedOrShortenedFaceKeepTheirCorners) {
  struct Case {
    const char* face;
    const char* polygons;
    const char* uvs;
  };
  const Case cases[] = {
      {"f 1/1 2/2 9/3", "0 1 2 | 1 3 2 | 0 3 1", "0,0.1 0,0.2 0,0.3 0,0.2 0,0.4 0,0.3 0,0.1 0,0 0,0"},
      {"f 1/1 1/2 2/3 4/4", "0 1 2 | 0 1 3 | 1 3 2 | 0 3 1",
       "0,0.1 0,0.2 0,0.3 0,0.1 0,0.3 0,0.4 0,0.2 0,0.4 0,0.3 0,0.1 0,0 0,0"},
  };
  for (const Case& c : cases) {
    for (const bool split : {false, true}) {
      const auto meshes = import(
          std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n"
                      "vt 0 0.1\nvt 0 0.2\nvt 0 0.3\nvt 0 0.4\nf 1/1 2/2 3/3\n") +
              c.face + "\nf 2/2 4/4 3/3\nf 1/1 4/7 2\n",
          {.split = split});
      ASSERT_EQ(meshes.size(), 1u) << c.face;
      EXPECT_EQ(polygons_of(*meshes[0].mesh), c.polygons) << c.face;
      EXPECT_EQ(loop_uvs_of(*meshes[0].mesh), c.uvs) << c.face;
    }
  }
}

// A file of quads stores no face starts until the conversion shortens one of them: the faces
// after it keep their corners.
TEST_F(ObjConvert, AShortenedFaceAmongFacesOfOneCountKeepsTheOthers) {
  for (const bool split : {false, true}) {
    const auto meshes = import(
        "v 0 0 0\nv 1 0 0\nv 2 0 0\nv 0 1 0\nv 1 1 0\nv 2 1 0\n"
        "f 1 2 5 4\nf 2 2 3 6\nf 2 3 6 5\nf 4 5 2 1\n",
        {.split = split});
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(polygons_of(*meshes[0].mesh), "0 1 4 3 | 1 2 5 | 1 2 5 4 | 3 4 1 0") << split;
  }
}

TEST_F(ObjConvert, BlanksAndCommentsAddNoCorner) {
  const auto meshes = import(
      "v 0 0 0\t# a comment\nv 1 0 0\nv 0 1 0\n  v 1 1 0\n"
      "f 1  2 3 \nf\t2\t4  3   # 1\nf 1 2 3\r\n");
  EXPECT_EQ(polygons_of(*meshes[0].mesh), "0 1 2 | 1 3 2 | 0 1 2");
  EXPECT_EQ(meshes[0].mesh->mvert[3].co[0], 1.0F);
}

TEST_F(ObjConvert, SecondConversionFindsNothingToConvert) {
  import(two_objects);
  std::int32_t verts = -1;
  std::int32_t edges = -1;
  std::int32_t loops = -1;
  std::int32_t polys = -1;
  std::int32_t uv = -1;
  char name[64];
  convert(false, false, 1.0F, &verts, &edges, &loops, &polys, name, &uv);
  EXPECT_EQ(verts, 0);
  EXPECT_EQ(edges, 0);
  EXPECT_EQ(loops, 0);
  EXPECT_EQ(polys, 0);
  EXPECT_EQ(uv, 0);
}

// The add-on sizes the conversion's arrays for the meshes the scan reported. A split conversion
// after a merged scan (one mesh reported) writes one entry, not one per object; a second split
// conversion writes zero counts into every reported entry, as a second merged one does.
TEST_F(ObjConvert, ConversionWritesTheEntriesTheScanReported) {
  const ObjFile file(std::string(two_objects) + "v 5 5 5\nv 6 5 5\nv 5 6 5\nf 8 9 10\n");
  struct Outputs {
    std::vector<std::int32_t> verts, edges, loops, polys, uv;
    std::vector<char> names;
    explicit Outputs(std::size_t n)
        : verts(n, -1), edges(n, -1), loops(n, -1), polys(n, -1), uv(n, -1), names(64 * n, '?') {}
    void convert_into(bool split) {
      convert(split, false, 1.0F, verts.data(), edges.data(), loops.data(), polys.data(),
              names.data(), uv.data());
    }
  };
  std::int32_t objects = 0;
  ASSERT_EQ(scan_file(file.path().c_str(), false, &objects), 1);
  ASSERT_EQ(objects, 1);
  ASSERT_NE(read_file(file.path().c_str()), 0);
  Outputs merged_scan(4);
  merged_scan.convert_into(true);
  EXPECT_EQ(merged_scan.verts, (std::vector<std::int32_t>{4, -1, -1, -1}));
  EXPECT_EQ(merged_scan.uv, (std::vector<std::int32_t>{1, -1, -1, -1}));
  EXPECT_EQ(merged_scan.names[64], '?');

  ASSERT_EQ(scan_file(file.path().c_str(), true, &objects), 1);
  ASSERT_EQ(objects, 3);
  ASSERT_NE(read_file(file.path().c_str()), 0);
  Outputs first(4);
  first.convert_into(true);
  EXPECT_EQ(first.verts, (std::vector<std::int32_t>{4, 3, 3, -1}));
  Outputs second(4);
  second.convert_into(true);
  EXPECT_EQ(second.verts, (std::vector<std::int32_t>{0, 0, 0, -1}));
  EXPECT_EQ(second.edges, (std::vector<std::int32_t>{0, 0, 0, -1}));
  EXPECT_EQ(second.loops, (std::vector<std::int32_t>{0, 0, 0, -1}));
  EXPECT_EQ(second.polys, (std::vector<std::int32_t>{0, 0, 0, -1}));
  EXPECT_EQ(second.uv, (std::vector<std::int32_t>{0, 0, 0, -1}));
  EXPECT_EQ(std::string(second.names.data() + 64), " Second");
  EXPECT_EQ(std::string(second.names.data() + 128), "NO_NAME");
  EXPECT_EQ(second.names[192], '?');
}

const char* const cube =
    "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
    "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";

// A file whose faces name no texture coordinate keeps no texture table; a mesh given a texture
// layer all the same gets (0, 0) with flag word 0 at every loop from the texture write, merged
// and split, as when every corner held "no coordinate".
TEST_F(ObjFill, TextureWriteAfterAFileWithoutTextureIndicesGivesZeros) {
  const ObjFile file("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvn 0 0 1\nf 1 2 4 3\nf 1//1 2//1 3//1\n");
  for (const bool split : {false, true}) {
    std::int32_t objects = 0;
    ASSERT_NE(scan_file(file.path().c_str(), split, &objects), 0);
    ASSERT_NE(read_file(file.path().c_str()), 0);
    std::int32_t verts = -1;
    std::int32_t edges = -1;
    std::int32_t loops = -1;
    std::int32_t polys = -1;
    std::int32_t uv = -1;
    char name[64];
    convert(split, false, 1.0F, &verts, &edges, &loops, &polys, name, &uv);
    EXPECT_EQ(uv, 0);
    ASSERT_EQ(loops, 7);
    host::Mesh* mesh = builder.mesh("Layer", verts, edges, polys, loops, true);
    for (int l = 0; l < loops; ++l) mesh->mloopuv[l] = host::MLoopUV{{9.0F, 9.0F}, 7};
    fill_mesh_once(mesh, split, 0);
    set_import_uv(mesh, split, 0);
    EXPECT_EQ(loop_uvs_of(*mesh), "0,0 0,0 0,0 0,0 0,0 0,0 0,0") << (split ? "split" : "merged");
    for (int l = 0; l < loops; ++l) EXPECT_EQ(mesh->mloopuv[l].flag, 0) << l;
  }
}

TEST_F(ObjFill, CubeFillsItsArrays) {
  const auto meshes = import(cube);
  const host::Mesh& mesh = *meshes[0].mesh;
  EXPECT_EQ(mesh.totvert, 8);
  EXPECT_EQ(mesh.totedge, 12);
  EXPECT_EQ(mesh.totloop, 24);
  EXPECT_EQ(mesh.totpoly, 6);
  for (int p = 0; p < 6; ++p) EXPECT_EQ(mesh.mpoly[p].loopstart, 4 * p);
  EXPECT_EQ(mesh.mface, nullptr);
  EXPECT_EQ(mesh.totface, 0);
  EXPECT_NE(platform.out.find("结束:"), std::string::npos);
}

TEST_F(ObjFill, RefillAfterTheFillFindsEmptyTables) {
  import(cube);
  host::Mesh* other = builder.mesh("Other", 8, 12, 6, 24, false);
  fill_mesh_again(other, false, false, false, false);
  EXPECT_EQ(other->totvert, 0);
  EXPECT_EQ(other->totedge, 0);
  EXPECT_EQ(other->totloop, 0);
  EXPECT_EQ(other->totpoly, 0);
}

TEST_F(ObjFill, RefillKeepsTheResultsAndSetsTheSmoothBit) {
  const ObjFile file(cube);
  std::int32_t objects = 0;
  scan_file(file.path().c_str(), false, &objects);
  read_file(file.path().c_str());
  std::int32_t verts = 0, edges = 0, loops = 0, polys = 0, uv = 0;
  char name[64];
  convert(false, false, 1.0F, &verts, &edges, &loops, &polys, name, &uv);
  // Every fill, with the edges kept or derived again, writes the same edges and loops.
  std::vector<std::array<std::uint32_t, 2>> first_edges;
  std::vector<std::array<std::uint32_t, 2>> first_loops;
  for (const bool rebuild : {false, false, true, false}) {
    host::Mesh* mesh = builder.mesh("Refill", verts, edges, polys, loops, false);
    for (int p = 0; p < polys; ++p) mesh->mpoly[p].flag = 4;
    fill_mesh_again(mesh, rebuild, false, true, true);
    const auto violations =
        quill::testing::mesh_invariant_violations(*mesh, {verts, edges, loops, polys, false});
    EXPECT_TRUE(violations.empty()) << quill::testing::describe_violations(violations);
    for (int p = 0; p < polys; ++p) EXPECT_EQ(mesh->mpoly[p].flag, 5);
    std::vector<std::array<std::uint32_t, 2>> written_edges;
    std::vector<std::array<std::uint32_t, 2>> written_loops;
    for (int e = 0; e < mesh->totedge; ++e) {
      written_edges.push_back({mesh->medge[e].v1, mesh->medge[e].v2});
    }
    for (int l = 0; l < mesh->totloop; ++l) {
      written_loops.push_back({mesh->mloop[l].v, mesh->mloop[l].e});
    }
    if (first_edges.empty()) {
      first_edges = written_edges;
      first_loops = written_loops;
    }
    EXPECT_EQ(written_edges, first_edges) << "rebuild " << rebuild;
    EXPECT_EQ(written_loops, first_loops) << "rebuild " << rebuild;
  }
}

TEST_F(ObjFill, TextureCoordinatesRoundTripThroughTheMesh) {
  host::Mesh* mesh = builder.mesh("Quad", 4, 4, 1, 4, true);
  mesh->mpoly[0] = host::MPoly{0, 4, 0, 0, 0};
  const std::int32_t flags[] = {0, 7, -1, 0x7FC00001};  // any bit pattern, even a NaN's
  for (int l = 0; l < 4; ++l) {
    mesh->mloopuv[l].uv[0] = 0.25F * static_cast<float>(l);
    mesh->mloopuv[l].uv[1] = 1.0F - 0.25F * static_cast<float>(l);
    mesh->mloopuv[l].flag = flags[l];
  }
  get_uv(mesh, false);
  ASSERT_EQ(VVcornerUvG.polygon_count(), 1u);
  EXPECT_EQ(polyLoopsG.face(0)[3], 3);
  host::Mesh* copy = builder.mesh("Copy", 4, 4, 1, 4, true);
  copy->mpoly[0] = host::MPoly{0, 4, 0, 0, 0};
  set_uv(copy, nullptr);
  for (int l = 0; l < 4; ++l) {
    EXPECT_EQ(copy->mloopuv[l].uv[0], mesh->mloopuv[l].uv[0]);
    EXPECT_EQ(copy->mloopuv[l].uv[1], mesh->mloopuv[l].uv[1]);
    EXPECT_EQ(copy->mloopuv[l].flag, flags[l]);
  }
  // Fan triangles of the quad: corners (0, 1, 2) and (0, 2, 3).
  get_uv(mesh, true);
  ASSERT_EQ(VVcornerUvG.polygon_count(), 2u);
  const int expected[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (std::size_t t = 0; t < 2; ++t) {
    for (std::size_t c = 0; c < 3; ++c) {
      EXPECT_EQ(VVcornerUvG.at(t, c).u, mesh->mloopuv[expected[t][c]].uv[0]);
    }
  }
}

TEST_F(ObjFill, PolygonWithMoreCornersThanItsListGetsZeros) {
  host::Mesh* triangle = builder.mesh("Triangle", 3, 3, 1, 3, true);
  triangle->mpoly[0] = host::MPoly{0, 3, 0, 0, 0};
  for (int l = 0; l < 3; ++l) {
    triangle->mloopuv[l].uv[0] = 1.0F;
    triangle->mloopuv[l].flag = 3;
  }
  get_uv(triangle, false);
  host::Mesh* quad = builder.mesh("Quad", 4, 4, 1, 4, true);
  quad->mpoly[0] = host::MPoly{0, 4, 0, 0, 0};
  quad->mloopuv[3].uv[0] = 9.0F;
  quad->mloopuv[3].flag = 9;
  set_uv(quad, nullptr);
  EXPECT_EQ(quad->mloopuv[2].uv[0], 1.0F);
  EXPECT_EQ(quad->mloopuv[3].uv[0], 0.0F);
  EXPECT_EQ(quad->mloopuv[3].flag, 0);
  EXPECT_EQ(VVcornerUvG.corner_count(0), 4u);
}

TEST_F(ObjFill, MeshWithoutTextureLayerReadsAndWritesNothing) {
  host::Mesh* plain = builder.mesh("Plain", 3, 3, 1, 3, false);
  plain->mloopuv = nullptr;
  get_uv(plain, false);
  EXPECT_TRUE(VVcornerUvG.empty());
  set_uv(plain, nullptr);
  host::Mesh* layered = builder.mesh("Layered", 3, 3, 1, 3, true);
  layered->mpoly[0] = host::MPoly{0, 3, 0, 0, 0};
  layered->mloopuv[0].uv[0] = 5.0F;
  set_uv(layered, nullptr);
  EXPECT_EQ(layered->mloopuv[0].uv[0], 5.0F);
}

// A mesh that counts polygons but has no polygon array (a mesh being built, or a wrong
// address): neither exchange follows the missing array.
TEST_F(ObjFill, MeshWithoutPolygonArrayReadsAndWritesNothing) {
  host::Mesh* source = builder.mesh("Source", 3, 3, 1, 3, true);
  source->mpoly[0] = host::MPoly{0, 3, 0, 0, 0};
  source->mloopuv[1].uv[0] = 0.5F;
  get_uv(source, false);
  ASSERT_FALSE(VVcornerUvG.empty());
  host::Mesh* hollow = builder.mesh("Hollow", 3, 3, 1, 3, true);
  hollow->mpoly = nullptr;
  set_uv(hollow, nullptr);
  EXPECT_EQ(hollow->mloopuv[1].uv[0], 0.0F);
  for (const bool triangles : {false, true}) {
    get_uv(hollow, triangles);
    EXPECT_TRUE(VVcornerUvG.empty());
  }
}

TEST_F(ObjFill, CountsOfAnExistingMesh) {
  host::Mesh* mesh = builder.mesh("Counted", 5, 6, 2, 7, false);
  mesh->mpoly[0] = host::MPoly{0, 4, 0, 0, 0};
  mesh->mpoly[1] = host::MPoly{4, 3, 0, 0, 0};
  host::Object* object = builder.object("Counted", quill::testing::ob_mesh, mesh);
  EXPECT_EQ(quill::mesh::vertex_count(object), 5);
  EXPECT_EQ(quill::mesh::polygon_count(object), 2);
  EXPECT_EQ(quill::mesh::fan_triangle_count(object), 3);
  std::int32_t verts = -1, edges = -1, loops = -1, polys = -1;
  quill::mesh::merged_copy_counts(object, 1, &verts, &edges, &loops, &polys);
  EXPECT_EQ(verts, 0);
  EXPECT_EQ(polys, 0);
  quill::mesh::merged_copy_counts(object, 3, &verts, &edges, &loops, &polys);
  EXPECT_EQ(verts, 10);
  EXPECT_EQ(edges, 12);
  EXPECT_EQ(loops, 14);
  EXPECT_EQ(polys, 4);
  host::Mesh* empty = builder.mesh("Empty", 0, 0, 0, 0, false);
  EXPECT_EQ(quill::mesh::fan_triangle_count(builder.object("Empty", quill::testing::ob_mesh, empty)), 0);
}

// ---- Edge derivation ------------------------------------------------------------------------

struct DerivedEdges {
  std::vector<std::pair<int, int>> edges;
  std::vector<std::vector<int>> corner_edges;
};

// The edges of `faces` as a new part of `index` (a fresh one unless given), read back as the mesh
// writing reads them: a pass over the faces asks for every corner's edge, which writes the edge
// records. The part is then given back its unwritten form and written again, which must give
// the same records and corners.
DerivedEdges derive(const std::vector<std::vector<std::int32_t>>& faces, std::size_t vertex_count,
                    quill::mesh::EdgeIndex* reused = nullptr) {
  FaceLists<std::int32_t> lists;
  lists.starts = std::make_shared<FaceStarts>();
  lists.starts->push_back(0);
  for (const auto& face : faces) {
    for (const std::int32_t v : face) lists.values.push_back(v);
    lists.starts->push_back(static_cast<std::uint32_t>(lists.values.size()));
  }
  quill::mesh::EdgeIndex own;
  quill::mesh::EdgeIndex& index = reused != nullptr ? *reused : own;
  const std::size_t edges_before = index.edge_count();
  const quill::mesh::EdgeIndex::Part part = index.add_part(lists, 0, faces.size(), vertex_count);
  EXPECT_EQ(index.edge_count(), edges_before + part.edge_count);
  std::vector<DerivedEdges> passes;
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<host::MEdge> records(part.edge_count, host::MEdge{});
    quill::mesh::EdgeIndex::PartWriter writer(index, part, records.data());
    DerivedEdges result;
    for (const auto& face : faces) {
      std::vector<int> corners;
      for (std::size_t c = 0; c < face.size(); ++c) {
        corners.push_back(static_cast<int>(writer.edge(face[c], face[(c + 1) % face.size()])));
      }
      result.corner_edges.push_back(corners);
    }
    EXPECT_EQ(writer.finish(), part.edge_count);  // the faces reach every edge
    for (const host::MEdge& record : records) {
      result.edges.emplace_back(static_cast<int>(record.v1), static_cast<int>(record.v2));
    }
    writer.restore();
    passes.push_back(result);
  }
  EXPECT_EQ(passes[1].edges, passes[0].edges);
  EXPECT_EQ(passes[1].corner_edges, passes[0].corner_edges);
  return passes[0];
}

TEST(ObjEdges, EdgesAreNumberedAsTheFacesFirstUseThem) {
  auto derived = derive({{0, 1, 2, 3}}, 4);
  EXPECT_EQ(derived.edges, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}, {3, 0}}));
  EXPECT_EQ(derived.corner_edges[0], (std::vector<int>{0, 1, 2, 3}));

  derived = derive({{0, 1, 2}, {2, 1, 3}}, 4);
  EXPECT_EQ(derived.edges,
            (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 0}, {1, 3}, {3, 2}}));
  EXPECT_EQ(derived.corner_edges[1], (std::vector<int>{1, 3, 4}));

  derived = derive({{0, 0, 1}}, 2);  // a repeated neighbour: an edge with equal ends
  EXPECT_EQ(derived.edges, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}}));
  EXPECT_EQ(derived.corner_edges[0], (std::vector<int>{0, 1, 1}));

  derived = derive({}, 0);
  EXPECT_TRUE(derived.edges.empty());
  EXPECT_TRUE(derived.corner_edges.empty());
}

// A lookup the part's faces cannot answer (a diagonal, a vertex outside the part) gives edge 0,
// as a loop whose edge is unknown gets it, instead of reading outside the index; it numbers
// nothing.
TEST(ObjEdges, AnEdgeThePartDoesNotHoldIsEdgeZero) {
  FaceLists<std::int32_t> quad;
  quad.starts = std::make_shared<FaceStarts>();
  quad.starts->push_back(0);
  for (const std::int32_t v : {0, 1, 2, 3}) quad.values.push_back(v);
  quad.starts->push_back(4);
  quill::mesh::EdgeIndex index;
  const quill::mesh::EdgeIndex::Part part = index.add_part(quad, 0, 1, 4);
  ASSERT_EQ(part.edge_count, 4u);
  std::vector<host::MEdge> records(4, host::MEdge{});
  quill::mesh::EdgeIndex::PartWriter writer(index, part, records.data());
  for (const auto& [a, b] : std::vector<std::pair<int, int>>{{0, 2}, {1, 3}, {-1, 2}, {1, 9}}) {
    EXPECT_EQ(writer.edge(a, b), 0u) << a << " " << b;
  }
  EXPECT_EQ(writer.edge(1, 2), 0u);  // the first edge met is edge 0
  EXPECT_EQ(writer.edge(3, 0), 1u);
  EXPECT_EQ(writer.edge(0, 3), 1u);
  EXPECT_EQ(writer.edge(2, 0), 0u);
  EXPECT_EQ(writer.finish(), 4u);
  EXPECT_EQ(records[1].v1, 3u);
  EXPECT_EQ(records[1].v2, 0u);
}

TEST(ObjEdges, SharedEdgesOfAGridAreListedOnce) {
  // A 20 x 20 grid of quads, vertices numbered row by row, and one vertex shared by a fan.
  std::vector<std::vector<std::int32_t>> faces;
  const int n = 21;
  for (int j = 0; j + 1 < n; ++j) {
    for (int i = 0; i + 1 < n; ++i) {
      faces.push_back({j * n + i, j * n + i + 1, (j + 1) * n + i + 1, (j + 1) * n + i});
    }
  }
  const auto derived = derive(faces, static_cast<std::size_t>(n * n));
  EXPECT_EQ(derived.edges.size(), static_cast<std::size_t>(2 * n * (n - 1)));
  for (std::size_t f = 0; f < faces.size(); ++f) {
    for (std::size_t c = 0; c < 4; ++c) {
      const auto& e = derived.edges[static_cast<std::size_t>(derived.corner_edges[f][c])];
      const int a = faces[f][c];
      const int b = faces[f][(c + 1) % 4];
      EXPECT_TRUE((e.first == a && e.second == b) || (e.first == b && e.second == a));
    }
  }
}

// The edges a plain map over vertex pairs finds: the numbering and directions the derivation
// must give whatever its lookup.
DerivedEdges derive_by_map(const std::vector<std::vector<std::int32_t>>& faces) {
  DerivedEdges out;
  std::map<std::pair<int, int>, int> known;
  for (const auto& face : faces) {
    std::vector<int> corners;
    for (std::size_t c = 0; c < face.size(); ++c) {
      const int a = face[c];
      const int b = face[(c + 1) % face.size()];
      const auto [it, added] =
          known.emplace(std::minmax(a, b), static_cast<int>(out.edges.size()));
      if (added) out.edges.emplace_back(a, b);
      corners.push_back(it->second);
    }
    out.corner_edges.push_back(corners);
  }
  return out;
}

// Shapes that put many edges on one lower vertex (a fan around its lowest vertex, a polygon that
// keeps returning to it, several such hubs, one object after another in one index) give the same
// numbering as a map over pairs; their edges go to a table of their own once a vertex's slots
// are taken, and a later part's pairs do not meet an earlier part's.
TEST(ObjEdges, ManyEdgesAtOneVertexKeepTheirNumbering) {
  std::vector<std::vector<std::int32_t>> fan;
  for (int k = 1; k < 2000; ++k) fan.push_back({0, k, k + 1});
  fan.push_back({2000, 1, 0});
  std::vector<std::int32_t> returning;
  for (int k = 1; k < 1000; ++k) {
    returning.push_back(0);
    returning.push_back(k);
  }
  std::vector<std::vector<std::int32_t>> hubs;
  for (int hub = 0; hub < 5; ++hub) {
    for (int k = 0; k < 300; ++k) hubs.push_back({hub, 5 + (k * 7 + hub) % 600, 5 + (k * 7 + hub + 1) % 600});
  }
  for (const auto& faces : {fan, std::vector<std::vector<std::int32_t>>{returning}, hubs}) {
    quill::mesh::EdgeIndex index;
    for (int round = 0; round < 2; ++round) {  // the second part comes after the first
      const auto derived = derive(faces, 2001, &index);
      const auto expected = derive_by_map(faces);
      EXPECT_EQ(derived.edges, expected.edges);
      EXPECT_EQ(derived.corner_edges, expected.corner_edges);
    }
  }
}

}  // namespace
}  // namespace quill::obj
