// Polygon and fan-triangle centres and the face collection: centres and normals checked against
// the host's own face-normal rules (a triangle's (c0 - c1) x (c1 - c2), a quad's diagonals
// (c0 - c2) x (c1 - c3)) on a pentagon and a triangle whose values a reference script computed,
// world space, degenerate faces, polygons of fewer than three corners sized by the triangle count
// (guarded arrays of exactly the documented size), each call publishing its own faces, and a query
// in the middle of an import leaving the import's mesh sound.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "mesh/coordinate_arrays.h"
#include "mesh/face_collection.h"
#include "mesh/mesh_counts.h"
#include "mesh/query_state.h"
#include "obj_import_test.h"
#include "support/host_builder.h"
#include "support/library_test.h"
#include "support/recording_platform.h"

namespace quill::mesh {
namespace {

using testing::HostBuilder;
using Triple = std::array<float, 3>;

constexpr float third = 1.0F / 3.0F;

// The number of triples checked comes from `expected`, so `actual` must hold at least that many.
// The tolerance is absolute, which is why larger world-space values pass a wider one.
void expect_triples_near(const float* actual, const std::vector<Triple>& expected,
                         float tolerance = 2e-6F) {
  for (std::size_t i = 0; i < expected.size(); ++i) {
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(actual[3 * i + k], expected[i][k], tolerance) << "entry " << i << ", " << k;
    }
  }
}

// translate(5, 0, 0) . rotZ(90 deg) . scale(2).
void set_reference_matrix(host::Object* object) {
  // A point (x, y, z) goes to (5 - 2y, 2x, 2z), so the pentagon's centre (1.4, 1, 0.2) ends at (3,
  // 2.8, 0.4).
  const float m[4][4] = {{0, 2, 0, 0}, {-2, 0, 0, 0}, {0, 0, 2, 0}, {5, 0, 0, 1}};
  std::memcpy(object->obmat, m, sizeof m);
}

class MeshQueryFaces : public testing::LibraryTest {
 protected:
  host::Object* object_of(const std::vector<HostBuilder::Position>& positions,
                          const std::vector<std::vector<std::uint32_t>>& polygons) {
    host::Mesh* mesh = builder.mesh_from("Faces", positions, polygons);
    host::Object* object = builder.object("Faces", testing::ob_mesh, mesh);
    // World-space results go through this matrix, so the diagonal is set to one; tests then change
    // just the entries they need.
    object->obmat[0][0] = object->obmat[1][1] = object->obmat[2][2] = object->obmat[3][3] = 1.0F;
    return object;
  }

  // A pentagon (0..4) and a triangle (5..7).
  host::Object* pentagon_and_triangle() {
    // Vertex 3 is lifted to z = 1, so the pentagon is not flat and its three fan triangles have
    // different normals.
    return object_of({{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {2, 2, 1}, {0, 2, 0}, {5, 0, 0}, {6, 0, 0},
                      {5, 1, 0}},
                     {{0, 1, 2, 3, 4}, {5, 6, 7}});
  }

  host::Object* unit_quad() {
    return object_of({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}});
  }

  // Runs the face collection into guarded arrays of exactly `faces` entries.
  std::pair<float*, float*> collected(const host::Object* object, bool triangles, bool world,
                                      std::size_t faces) {
    // `faces` is the count the test expects, not one taken from the object. Collecting more faces
    // than that runs into the guards. The builder owns both arrays, so the returned pointers are
    // not freed by the caller.
    auto* centres = builder.guarded_array<float>(3 * faces);
    auto* normals = builder.guarded_array<float>(3 * faces);
    collect_faces_into(object, triangles, world, centres, normals);
    return {centres, normals};
  }

  HostBuilder builder;
};

TEST_F(MeshQueryFaces, QuadCentresPerPolygonAndPerFanTriangle) {
  host::Object* quad = object_of({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {{0, 1, 2, 3}});
  auto* centres = builder.guarded_array<float>(3);
  polygon_centres(quad, centres, false);
  expect_triples_near(centres, {{1, 1, 0}});

  auto* first = builder.guarded_array<float>(3);
  auto* second = builder.guarded_array<float>(3);
  // The table is guarded as well, so reading an entry beyond the second is caught, just like
  // writing past a triple.
  auto** table = builder.guarded_array<float*>(2);
  table[0] = first;
  table[1] = second;
  centres_through_pointers(quad, true, table);
  // The fan starts at corner 0, giving triangles (0, 1, 2) and (0, 2, 3). The first centre is x =
  // (0 + 2 + 2) / 3 and y = (0 + 0 + 2) / 3.
  expect_triples_near(first, {{4 * third, 2 * third, 0}});
  expect_triples_near(second, {{2 * third, 4 * third, 0}});
  auto** one = builder.guarded_array<float*>(1);
  one[0] = first;
  centres_through_pointers(quad, false, one);
  expect_triples_near(first, {{1, 1, 0}});
}

TEST_F(MeshQueryFaces, CentresInObjectAndWorldSpace) {
  host::Object* object = pentagon_and_triangle();
  auto* centres = builder.guarded_array<float>(6);
  polygon_centres(object, centres, false);
  // Every corner counts equally: the pentagon's x is (0 + 2 + 3 + 2 + 0) / 5 = 1.4, and its single
  // raised corner gives z = 1 / 5.
  expect_triples_near(centres, {{1.4F, 1, 0.2F}, {16 * third, third, 0}});
  set_reference_matrix(object);
  polygon_centres(object, centres, true);
  expect_triples_near(centres, {{3, 2.8F, 0.4F}, {13 * third, 32 * third, 0}}, 4e-6F);
  // The pointer table always receives world space.
  std::vector<float> slots(3 * 4, -1.0F);
  // Four entries stand for three pentagon triangles and one more from the separate triangle.
  // Floats 3 to 5 belong to no entry and must keep their -1.
  float* table[4] = {&slots[0], nullptr, &slots[6], &slots[9]};
  centres_through_pointers(object, true, table);
  expect_triples_near(&slots[0], {{5 - 2 * third, 10 * third, 0}}, 4e-6F);
  EXPECT_EQ(slots[3], -1.0F);  // the null entry was skipped
}

TEST_F(MeshQueryFaces, PolygonsOfFewerThanThreeCornersAddNoTriangle) {
  host::Object* object = object_of({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}},
                                   {{}, {0}, {0, 1}, {0, 1, 2, 3}});
  // The quad alone provides both triangles; the polygons of 0, 1 and 2 corners add nothing and
  // take no slot in the arrays.
  ASSERT_EQ(fan_triangle_count(object), 2);
  auto [centres, normals] = collected(object, true, false, 2);
  expect_triples_near(centres, {{4 * third, 2 * third, 0}, {2 * third, 4 * third, 0}});
  expect_triples_near(normals, {{0, 0, 1}, {0, 0, 1}});
  float* table[2] = {builder.guarded_array<float>(3), builder.guarded_array<float>(3)};
  centres_through_pointers(object, true, table);  // exactly two entries: the guards hold
  // A polygon without corners has its centre at the object's origin.
  object->obmat[3][0] = 7.0F;
  auto* centres4 = builder.guarded_array<float>(12);
  polygon_centres(object, centres4, true);
  // Per polygon, the short ones do get an entry: a single corner is its own centre, and two
  // corners give their midpoint, (1, 0, 0) moved to (8, 0, 0).
  expect_triples_near(centres4, {{7, 0, 0}, {7, 0, 0}, {8, 0, 0}, {8, 1, 0}});
}

TEST_F(MeshQueryFaces, CountOfAMeshOfDegeneratePolygonsOnlyIsZero) {
  host::Object* object = object_of({{0, 0, 0}, {1, 0, 0}}, {{0, 1}, {}, {1}});
  // Adding up corners minus two without a floor would give 0 - 2 - 1 = -3, so each short polygon
  // has to count as zero.
  EXPECT_EQ(fan_triangle_count(object), 0);
  // Arrays of no entry (guard pages): any write faults.
  collect_faces_into(object, true, false, builder.guarded_array<float>(0),
                     builder.guarded_array<float>(0));
}

TEST_F(MeshQueryFaces, WorkedExampleTriangles) {
  auto [centres, normals] = collected(unit_quad(), true, false, 2);
  expect_triples_near(centres, {{2 * third, third, 0}, {third, 2 * third, 0}});
  expect_triples_near(normals, {{0, 0, 1}, {0, 0, 1}});
}

TEST_F(MeshQueryFaces, ReferenceCentresAndNormals) {
  host::Object* object = pentagon_and_triangle();
  auto [centres, normals] = collected(object, true, false, 4);
  expect_triples_near(centres, {{5 * third, third, 0}, {5 * third, 1, third},
                                {2 * third, 4 * third, third}, {16 * third, third, 0}});
  // For the second triangle, corners (0, 0, 0), (3, 1, 0) and (2, 2, 1) give (-3, -1, 0) x (1, -1,
  // -1) = (1, -3, 4), which divided by its length, the root of 26, is the triple expected here.
  expect_triples_near(normals, {{0, 0, 1}, {0.1961161F, -0.5883484F, 0.7844645F},
                                {-0.4472136F, 0, 0.8944272F}, {0, 0, 1}});
  auto [pc, pn] = collected(object, false, false, 2);
  expect_triples_near(pc, {{1.4F, 1, 0.2F}, {16 * third, third, 0}});
  // The pentagon's normal follows the quad rule on its first four corners: (-3, -1, 0) x (0, -2,
  // -1) = (1, -3, 6), then normalised. The fifth corner affects the centre but not this normal.
  expect_triples_near(pn, {{0.147442F, -0.4423259F, 0.8846517F}, {0, 0, 1}});
  set_reference_matrix(object);
  auto [wc, wn] = collected(object, false, true, 2);
  expect_triples_near(wc, {{3, 2.8F, 0.4F}, {13 * third, 32 * third, 0}}, 4e-6F);
  // The quarter turn maps (x, y, z) to (-y, x, z). The scale of 2 is gone because the result has
  // unit length, and the translation does not apply to directions.
  expect_triples_near(wn, {{0.4423259F, 0.147442F, 0.8846517F}, {0, 0, 1}});
}

TEST_F(MeshQueryFaces, DegenerateTrianglesHaveZeroNormals) {
  struct Case {
    const char* name;
    std::vector<HostBuilder::Position> corners;
  };
  // The sliver's cross product has length 1e-7, which is small but not zero, so its zero normal
  // comes from a lower limit on the length and not from an exact comparison with zero.
  const Case cases[] = {
      {"two equal corners", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}}},
      {"sliver", {{0, 0, 0}, {1, 0, 0}, {2, 1e-7F, 0}}},
  };
  for (const Case& c : cases) {
    auto [centres, normals] = collected(object_of(c.corners, {{0, 1, 2}}), true, false, 1);
    expect_triples_near(normals, {{0, 0, 0}});
    // A face without a usable normal still gets its centre; x is 2/3 for the first case and 1 for
    // the second.
    EXPECT_NE(centres[0], 0.0F) << c.name;
  }
}

TEST_F(MeshQueryFaces, WorldSpaceMovesCentresAndTurnsNormals) {
  host::Object* moved = unit_quad();
  moved->obmat[3][0] = 5.0F;
  auto [mc, mn] = collected(moved, true, true, 2);
  // The translation shifts both centres by 5 in x, while the normals stay as they were.
  expect_triples_near(mc, {{5 + 2 * third, third, 0}, {5 + third, 2 * third, 0}});
  expect_triples_near(mn, {{0, 0, 1}, {0, 0, 1}});
  host::Object* turned = unit_quad();
  turned->obmat[0][0] = 0.0F;
  turned->obmat[0][1] = 1.0F;
  turned->obmat[1][0] = -1.0F;
  turned->obmat[1][1] = 0.0F;
  auto [tc, tn] = collected(turned, true, true, 2);
  // With this turn (x, y) becomes (-y, x), so the centre (2/3, 1/3) moves to (-1/3, 2/3). Turning
  // about z leaves a normal along z unchanged.
  expect_triples_near(tc, {{-third, 2 * third, 0}, {-2 * third, third, 0}});
  expect_triples_near(tn, {{0, 0, 1}, {0, 0, 1}});
}

TEST_F(MeshQueryFaces, KeyedMeshUsesTheActiveShapeKey) {
  host::Object* object = unit_quad();
  host::Mesh* mesh = static_cast<host::Mesh*>(object->data);
  host::Key* key = builder.shape_keys(mesh, 2);
  // The second block is the one edited because shapenr is set to 2 below; the mesh's own vertices
  // still describe the flat quad.
  auto* data = static_cast<float*>(static_cast<host::KeyBlock*>(key->block.first)->next->data);
  const float lifted[12] = {0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1};  // the quad stood up in x-z
  std::memcpy(data, lifted, sizeof lifted);
  object->shapenr = 2;
  // Reading through a shape key prints lookup traces, and this fixture has no recorder of its own,
  // so one is set up before the first query.
  testing::ScopedRecordingConsole platform;
  auto [centres, normals] = collected(object, true, false, 2);
  expect_triples_near(centres, {{2 * third, 0, third}, {third, 0, 2 * third}});
  // The edges (-1, 0, 0) and (0, 0, -1) of the first triangle give (0, -1, 0). A normal of (0, 0,
  // 1) would mean the vertices had been read and not the key.
  expect_triples_near(normals, {{0, -1, 0}, {0, -1, 0}});
  auto* polygon = builder.guarded_array<float>(3);
  polygon_centres(object, polygon, false);
  expect_triples_near(polygon, {{0.5F, 0, 0.5F}});
}

TEST_F(MeshQueryFaces, EachCallPublishesItsOwnFaces) {
  host::Object* big = pentagon_and_triangle();
  auto [c1, n1] = collected(big, true, false, 4);
  auto [c2, n2] = collected(big, true, false, 4);
  // The repeated call must match bit for bit, which shows that the second result neither adds to
  // nor mixes with the first.
  EXPECT_EQ(std::memcmp(c1, c2, 12 * sizeof(float)), 0);
  EXPECT_EQ(std::memcmp(n1, n2, 12 * sizeof(float)), 0);
  // Polygon mode after a larger triangle call: exactly this mesh's one polygon (guarded).
  auto [quad_centre, quad_normal] = collected(unit_quad(), false, false, 1);
  expect_triples_near(quad_centre, {{0.5F, 0.5F, 0}});
  expect_triples_near(quad_normal, {{0, 0, 1}});
  // A mesh without polygons writes nothing.
  host::Object* bare = object_of({{1, 2, 3}}, {});
  collect_faces_into(bare, true, false, builder.guarded_array<float>(0),
                     builder.guarded_array<float>(0));
  // Without arrays the faces are still collected: the last normal carries to the next call.
  collect_faces_into(unit_quad(), true, false, nullptr, nullptr);
  // A polygon of two corners yields no normal of its own, so the (0, 0, 1) seen here can only be
  // the one left by the call before.
  auto [c3, after] = collected(object_of({{0, 0, 0}, {1, 0, 0}}, {{0, 1}}), false, false, 1);
  expect_triples_near(after, {{0, 0, 1}});
}

TEST_F(MeshQueryFaces, FacesOfFewerThanThreeCornersRepeatTheLastNormal) {
  host::Object* object = object_of({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1}});
  auto [c0, first_normal] = collected(object, false, false, 1);
  // The zero expected here depends on no earlier normal being held, so this collection has to come
  // before the mixed mesh below.
  expect_triples_near(first_normal, {{0, 0, 0}});  // nothing before it in this process
  // The triangle is wound clockwise, so its normal points down. The -z value repeated for the
  // second face is then distinct from the zero of the first call.
  host::Object* mixed = object_of({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {{0, 1, 2}, {0, 1}});
  auto [c1, normals] = collected(mixed, false, false, 2);
  expect_triples_near(normals, {{0, 0, -1}, {0, 0, -1}});
}

TEST_F(MeshQueryFaces, CornersOutsideTheMeshReadTheOrigin) {
  host::Object* object = object_of({{3, 3, 3}, {6, 3, 3}, {3, 6, 3}}, {{0, 1, 2}});
  host::Mesh* mesh = static_cast<host::Mesh*>(object->data);
  mesh->mloop[2].v = 99;  // no such vertex
  auto* centre = builder.guarded_array<float>(3);
  polygon_centres(object, centre, false);
  // The unknown vertex counts as (0, 0, 0) and the sum is still divided by three: x = (3 + 6 + 0)
  // / 3 = 3, y = (3 + 3 + 0) / 3 = 2.
  expect_triples_near(centre, {{3, 2, 2}});
  mesh->mpoly[0].loopstart = 1;  // the last corner lies past the loop array
  polygon_centres(object, centre, false);
  // The corners are now loops 1, 2 and 3: vertex (6, 3, 3), the unknown vertex and a loop past the
  // end. The last two read as the origin, leaving (6, 3, 3) / 3.
  expect_triples_near(centre, {{2, 1, 1}});
}

TEST_F(MeshQueryFaces, QueryBetweenConversionAndFillLeavesTheImportSound) {
  obj::testing::ObjFile file("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n"
                             "o Second\nv 0 0 1\nv 1 0 1\nv 1 1 1\nf 5 6 7\n");
  testing::ScopedRecordingConsole platform;
  std::int32_t objects = 0;
  // The import runs in a fixed order of scan, read, convert and fill; the later steps need the
  // earlier ones, so a failure here or in the read ends the test.
  ASSERT_EQ(obj::scan_file(file.path().c_str(), false, &objects), 1);
  ASSERT_NE(obj::read_file(file.path().c_str()), 0);
  std::int32_t verts = 0, edges = 0, loops = 0, polys = 0, uv = 0;
  char name[64];
  obj::convert(false, false, 1.0F, &verts, &edges, &loops, &polys, name, &uv);
  // A larger mesh queried in between: every query kind.
  host::Object* other = pentagon_and_triangle();
  auto* centres = builder.guarded_array<float>(6);
  polygon_centres(other, centres, true);
  collected(other, true, true, 4);
  collected(other, false, false, 2);
  // The host mesh is created with the counts convert reported before the queries, so the fill must
  // still produce exactly those amounts.
  host::Mesh* imported = builder.mesh("Imported", verts, edges, polys, loops, false);
  obj::fill_mesh_once(imported, false, 0);
  const testing::MeshCounts reported{verts, edges, loops, polys, false};
  const auto violations = testing::mesh_invariant_violations(*imported, reported);
  EXPECT_TRUE(violations.empty()) << testing::describe_violations(violations);
  // File indices start at one and run on across objects, so "f 5 6 7" becomes 4 5 6 in the single
  // filled mesh.
  EXPECT_EQ(obj::testing::polygons_of(*imported), "0 1 2 3 | 4 5 6");
}

}  // namespace
}  // namespace quill::mesh
