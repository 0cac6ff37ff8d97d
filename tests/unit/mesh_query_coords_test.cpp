// Coordinate copies in and out of a mesh object and the key-block lookup behind them: which
// coordinates are active (vertices, the active shape key, the vertices again when the key has no
// such block), blocks shorter than the mesh staying inside their data, one lookup per call, the
// lookup's messages, the key dump, and objects that are not meshes left alone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "diag/diag.h"
#include "mesh/active_coords.h"
#include "mesh/coordinate_arrays.h"
#include "mesh/query_state.h"
#include "support/host_builder.h"
#include "support/library_test.h"
#include "support/recording_platform.h"

namespace quill::mesh {
namespace {

using testing::HostBuilder;

// A conversion that yields null becomes an empty string, since building a std::string from a null
// pointer is undefined.
std::string ansi(const char* utf8) {
  const char* text = utf8_to_ansi(utf8);
  return text != nullptr ? text : "";
}

// Builds the console text expected from one block lookup that reaches the list search. The index
// is zero-based, so an object whose shapenr is 2 gives trace_lines(1).
std::string trace_lines(int index) {
  const std::string name = ansi(u8"kbΔBLI_findlink");
  return "『『『 " + name + "  ,ξ=" + std::to_string(index) + "\n" + " 』』" + name + " \n";
}

// The helpers share `mesh`, which mesh_object replaces on each call. keyed and copied_out work on
// that latest mesh whatever object they are given, so a test with several objects must call them
// while the right mesh is current.
class MeshQueryCoords : public testing::LibraryTest {
 protected:
  // A mesh object of `count` vertices at (i, 10 i, 100 i).
  host::Object* mesh_object(int count) {
    std::vector<HostBuilder::Position> positions;
    for (int i = 0; i < count; ++i) {
      const auto f = static_cast<float>(i);
      // The factors 1, 10 and 100 make a swapped axis or a wrong vertex show in the copied values.
      positions.push_back({f, 10 * f, 100 * f});
    }
    mesh = builder.mesh_from("Grid", positions, {});
    return builder.object("Grid", testing::ob_mesh, mesh);
  }

  // Block `b`'s vertex i at (1000 (b + 1) + i, 0, -i).
  static void fill_block(host::KeyBlock* block, int b) {
    // The block's data is an untyped pointer to packed floats, three per vertex. Block 1's vertex
    // 2, for example, is (2002, 0, -2) at floats 6 to 8.
    auto* data = static_cast<float*>(block->data);
    for (int i = 0; i < block->totelem; ++i) {
      data[3 * i] = static_cast<float>(1000 * (b + 1) + i);
      data[3 * i + 1] = 0.0F;
      // The int is negated before the cast, so vertex 0 gets plain zero and not minus zero; the
      // key dump test relies on that when it expects no sign there.
      data[3 * i + 2] = static_cast<float>(-i);
    }
  }

  // A key of `blocks` full blocks, filled; the object's shapenr set.
  host::Key* keyed(host::Object* object, int blocks, short shapenr) {
    // The key goes on the current `mesh`, not on whatever `object` holds, so the object must be
    // the one mesh_object returned last.
    host::Key* key = builder.shape_keys(mesh, blocks);
    int b = 0;
    for (auto* block = static_cast<host::KeyBlock*>(key->block.first); block != nullptr;
         block = block->next) {
      fill_block(block, b++);
    }
    // shapenr counts from one: 1 names the first block (the 1000s), 2 the second (the 2000s), and
    // 0 none.
    object->shapenr = shapenr;
    return key;
  }

  std::vector<float> copied_out(const host::Object* object, bool world) {
    // The guarded array has exactly three floats per vertex of the current mesh, so a copy that
    // runs past the last vertex is caught there and not lost in spare room.
    auto* out = builder.guarded_array<float>(3 * static_cast<std::size_t>(mesh->totvert));
    copy_out_of_mesh(object, world, out);
    return {out, out + 3 * mesh->totvert};
  }

  HostBuilder builder;
  testing::ScopedRecordingConsole platform;
  host::Mesh* mesh = nullptr;
};

TEST_F(MeshQueryCoords, VerticesOutInObjectAndWorldSpace) {
  host::Object* object = mesh_object(2);
  EXPECT_EQ(copied_out(object, false), (std::vector<float>{0, 0, 0, 1, 10, 100}));
  // A quarter turn about z, then translate (1, 2, 3): (x, y, z) -> (1 - y, 2 + x, 3 + z).
  object->obmat[0][1] = 1.0F;
  // Each of the first three rows is the image of one axis and row 3 is the translation. Vertex (1,
  // 10, 100) therefore lands at (1 - 10, 2 + 1, 3 + 100) = (-9, 3, 103).
  object->obmat[1][0] = -1.0F;
  object->obmat[2][2] = 1.0F;
  object->obmat[3][0] = 1.0F;
  object->obmat[3][1] = 2.0F;
  object->obmat[3][2] = 3.0F;
  object->obmat[3][3] = 1.0F;
  EXPECT_EQ(copied_out(object, true), (std::vector<float>{1, 2, 3, -9, 3, 103}));
  // Without a shape key there is no block to look up, so neither copy leaves a trace.
  EXPECT_EQ(platform.out, "");
}

TEST_F(MeshQueryCoords, ActiveShapeKeyIsReadAndWrittenVerticesUntouched) {
  host::Object* object = mesh_object(3);
  host::Key* key = keyed(object, 3, 2);
  auto* second = static_cast<host::KeyBlock*>(key->block.first)->next;
  EXPECT_EQ(copied_out(object, false), (std::vector<float>{2000, 0, 0, 2001, 0, -1, 2002, 0, -2}));
  // Whole vertex records are kept for the comparison, so a write to any of their fields would
  // show, not just one to the coordinates.
  const std::vector<host::MVert> before(mesh->mvert, mesh->mvert + 3);
  const float source[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  copy_into_mesh(source, mesh_vertex_count(object), object);
  EXPECT_EQ(std::memcmp(static_cast<float*>(second->data), source, sizeof source), 0);
  EXPECT_EQ(std::memcmp(mesh->mvert, before.data(), 3 * sizeof(host::MVert)), 0);
  // One lookup per call, never one per vertex.
  EXPECT_EQ(platform.out, trace_lines(1) + trace_lines(1));
}

TEST_F(MeshQueryCoords, KeyWithoutTheActiveBlockFallsBackToTheVertices) {
  struct Case {
    short shapenr;
    std::string console;  // per call
  };
  // A shapenr of 0 becomes index -1, which prints nothing. A shapenr of 5 becomes index 4, which
  // is searched for among three blocks and traced although nothing is found.
  const Case cases[] = {{0, ""}, {5, trace_lines(4)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shapenr);
    // A new mesh per case keeps the values written by one case out of the vertices the next one
    // reads.
    host::Object* object = mesh_object(2);
    keyed(object, 3, c.shapenr);
    platform.out.clear();
    EXPECT_EQ(copied_out(object, false), (std::vector<float>{0, 0, 0, 1, 10, 100}));
    const float source[6] = {7, 7, 7, 8, 8, 8};
    copy_into_mesh(source, 2, object);
    EXPECT_EQ(mesh->mvert[1].co[0], 8.0F);
    // The text appears twice because the copy out and the copy in each do their own lookup.
    EXPECT_EQ(platform.out, c.console + c.console);
  }
}

TEST_F(MeshQueryCoords, ShortBlockIsReadAndWrittenOnlyBelowItsLength) {
  host::Object* object = mesh_object(4);
  host::Key* key = builder.shape_keys(mesh, 1);
  host::KeyBlock* shorter = builder.key_block(key, 2);  // guarded: two triples only
  fill_block(shorter, 1);
  object->shapenr = 2;
  // Vertices 0 and 1 come from the two-element block, while 2 and 3 lie beyond it and come from
  // the mesh's own vertices.
  EXPECT_EQ(copied_out(object, false),
            (std::vector<float>{2000, 0, 0, 2001, 0, -1, 2, 20, 200, 3, 30, 300}));
  const float source[12] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
  copy_into_mesh(source, mesh_vertex_count(object), object);
  EXPECT_EQ(static_cast<float*>(shorter->data)[3], 2.0F);
  EXPECT_EQ(mesh->mvert[2].co[0], 2.0F);  // beyond the block: the vertices stay as they were
  EXPECT_EQ(mesh->mvert[3].co[0], 3.0F);
}

TEST_F(MeshQueryCoords, BlockWithoutDataReadsTheVerticesAndTakesNothing) {
  host::Object* object = mesh_object(2);
  host::Key* key = builder.shape_keys(mesh, 1);
  // The second block has no elements and no data, yet it exists, so shapenr 2 does find it.
  builder.key_block(key, 0, false);
  object->shapenr = 2;
  EXPECT_EQ(copied_out(object, false), (std::vector<float>{0, 0, 0, 1, 10, 100}));
  const float source[6] = {9, 9, 9, 9, 9, 9};
  copy_into_mesh(source, 2, object);
  // Here the write is dropped. That differs from a block that is not found, where the write goes
  // to the vertices.
  EXPECT_EQ(mesh->mvert[1].co[0], 1.0F);
}

TEST_F(MeshQueryCoords, BoundedCopyTakesTheSmallerCount) {
  struct Case {
    int count;
    int written;
  };
  // The mesh has eight vertices, so a count of 10 is cut to 8, and a negative count is taken as
  // zero.
  for (const Case c : {Case{10, 8}, Case{3, 3}, Case{0, 0}, Case{-5, 0}}) {
    SCOPED_TRACE(c.count);
    host::Object* object = mesh_object(8);
    // Thirty floats are ten triples, enough for the largest count in the table.
    std::vector<float> source(30, -1.0F);
    copy_into_mesh(source.data(), c.count, object);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(mesh->mvert[i].co[1], i < c.written ? -1.0F : 10.0F * static_cast<float>(i)) << i;
    }
  }
}

TEST_F(MeshQueryCoords, ObjectsThatAreNotMeshesAreLeftAlone) {
  host::Object* meshless = builder.object("Empty", testing::ob_mesh, nullptr);
  host::Object* curve = builder.object("Curve", testing::ob_curve, builder.curve("Curve"));
  float destination[3] = {5, 5, 5};
  const float source[3] = {1, 1, 1};
  // The cast gives the null entry the same type as the others; a bare nullptr would stop the
  // list's type from being deduced.
  for (host::Object* object : {static_cast<host::Object*>(nullptr), meshless, curve}) {
    copy_out_of_mesh(object, true, destination);
    copy_into_mesh(source, 1, object);
    polygon_centres(object, destination, true);
  }
  EXPECT_EQ(destination[0], 5.0F);
  EXPECT_EQ(platform.out, "");
}

TEST_F(MeshQueryCoords, KeyLookupMessages) {
  host::Object* plain = mesh_object(1);
  // This mesh must be made after the plain one, because keyed attaches its key to the latest mesh.
  host::Object* keyed_object = mesh_object(4);
  host::Key* key = keyed(keyed_object, 3, 1);
  host::Object* armature = builder.object("Rig", testing::ob_armature, nullptr);
  struct Case {
    const char* name;
    const host::Object* object;
    std::int32_t index;
    const void* block;
    std::string console;
  };
  // Index -2 asks for the reference key and is the one index that reports an unsuitable object
  // type. Other negative indices return null silently. From 0 up, an object without a key is
  // reported by name, and a lookup past the end still leaves its trace.
  const Case cases[] = {
      {"reference key", keyed_object, -2, key->refkey, ""},
      {"armature", armature, -2, nullptr, "error type   25 \n"},
      {"index -1", keyed_object, -1, nullptr, ""},
      {"index -7", keyed_object, -7, nullptr, ""},
      {"past the end", keyed_object, 5, nullptr, trace_lines(5)},
      {"mesh without key", plain, 0, nullptr, "!!! o 没有key= Grid\n"},
      {"armature, index 0", armature, 0, nullptr, "!!! o 没有key= Rig\n"},
  };
  for (const Case& c : cases) {
    platform.out.clear();
    EXPECT_EQ(getKeyBlock(c.object, &c.index), c.block) << c.name;
    EXPECT_EQ(platform.out, c.console) << c.name;
  }
  EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(MeshQueryCoords, CurveKeyAndUnconvertibleNames) {
  host::Curve* data = builder.curve("Path");
  host::KeyBlock* block = builder.key_block(data->key, 1);
  host::Object* curve = builder.object("Path", testing::ob_curve, data);
  const std::int32_t reference = -2;
  // Index -2 finds the reference block through a curve's key as well as through a mesh's.
  EXPECT_EQ(getKeyBlock(curve, &reference), block);
  // A name that converts to nothing prints an empty field; an unterminated one stays in its field.
  host::Object* unnamed = mesh_object(1);
  std::memset(unnamed->id.name, 0, sizeof unnamed->id.name);
  const std::int32_t first = 0;
  platform.out.clear();
  EXPECT_EQ(getKeyBlock(unnamed, &first), nullptr);
  EXPECT_EQ(platform.out, "!!! o 没有key= \n");
  std::memset(unnamed->id.name, 'a', sizeof unnamed->id.name);
  // A non-zero value right after the name would add characters to the printed text if the read ran
  // on past the array.
  unnamed->id.flag = 0x4242;  // the field after the name
  platform.out.clear();
  getKeyBlock(unnamed, &first);
  EXPECT_EQ(platform.out, "!!! o 没有key= " + std::string(64, 'a') + "\n");
}

TEST_F(MeshQueryCoords, NullObjectShowsTheBox) {
  const std::int32_t index = 0;
  EXPECT_EQ(getKeyBlock(nullptr, &index), nullptr);
  // This has to be an ASSERT, since the lines below index the first box.
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].caption, "assertion failure");
  EXPECT_NE(platform.boxes[0].text.find("o 二二 NULL"), std::string::npos);
  EXPECT_NE(platform.boxes[0].text.find("10"), std::string::npos);
  EXPECT_NE(platform.boxes[0].text.find("getKeyBlock"), std::string::npos);
  EXPECT_EQ(platform.out, "");
}

TEST_F(MeshQueryCoords, KeyDumpPrintsEveryFloatOfTheBlock) {
  host::Object* object = mesh_object(4);
  keyed(object, 2, 1);
  platform.out.clear();
  // The index passed here is zero-based and decides the block by itself: the object's shapenr of 1
  // names the 1000s, but the dump shows the 2000s.
  print_key_block(object, 1);
  std::string expected = trace_lines(1);
  for (int i = 0; i < 4; ++i) {
    expected += "C__kb->data=" + std::to_string(2000 + i) + ".000000\n";
    expected += "C__kb->data=0.000000\n";
    expected += "C__kb->data=" + std::string(i > 0 ? "-" : "") + std::to_string(i) + ".000000\n";
  }
  EXPECT_EQ(platform.out, expected);
  // A block without data prints nothing beyond the lookup.
  host::KeyBlock* empty = builder.key_block(mesh->key, 5, false);
  ASSERT_NE(empty, nullptr);
  platform.out.clear();
  // Index 2 is the block just added. Its length says five elements, so the absent data is what
  // must stop the printing.
  print_key_block(object, 2);
  EXPECT_EQ(platform.out, trace_lines(2));
}

}  // namespace
}  // namespace quill::mesh
