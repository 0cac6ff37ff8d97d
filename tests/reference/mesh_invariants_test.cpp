// The invariant check must pass a sound mesh and name each kind of fault it exists to catch: a
// check that never fails would let every import test pass.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/host_builder.h"
#include "support/mesh_invariants.h"

namespace quill::testing {
namespace {

// Two triangles 0 1 2 and 0 2 3 over a square, as the import writes them: five edges numbered in
// the order the faces first use them, loop starts 0 and 3, one texture coordinate per loop.
struct SoundMesh {
  // MeshCounts lists loops before polygons (6, 2), the builder polygons before loops (2, 6).
  // `extra_edges` raises the edge count on both sides, so the counts still agree.
  explicit SoundMesh(HostBuilder& host, int extra_edges = 0)
      : reported{4, 5 + extra_edges, 6, 2, true},
        mesh(host.mesh("Square", 4, 5 + extra_edges, 2, 6, true)) {
    const float co[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int k = 0; k < 4; ++k) {
      for (int i = 0; i < 3; ++i) mesh->mvert[k].co[i] = co[k][i];
    }
    // Edge 2 is the square's diagonal, shared by both triangles: it closes the first and opens the
    // second.
    const unsigned edges[5][2] = {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 0}};
    for (int e = 0; e < 5 + extra_edges; ++e) {
      // An extra edge 5 wraps round to the pair of edge 0, a duplicate, until the fault that asked
      // for it writes its own pair.
      mesh->medge[e].v1 = edges[e % 5][0];
      mesh->medge[e].v2 = edges[e % 5][1];
    }
    mesh->mpoly[0].loopstart = 0;
    mesh->mpoly[0].totloop = 3;
    mesh->mpoly[1].loopstart = 3;
    mesh->mpoly[1].totloop = 3;
    // Each pair is a loop's vertex and the edge from it to the polygon's next vertex. Loop 3 goes
    // from 0 to 2 along edge 2, stored as 2, 0: an edge may be walked against its stored
    // direction.
    const unsigned loops[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 2}, {2, 3}, {3, 4}};
    for (int l = 0; l < 6; ++l) {
      mesh->mloop[l].v = loops[l][0];
      mesh->mloop[l].e = loops[l][1];
    }
  }
  MeshCounts reported;
  host::Mesh* mesh;
};

TEST(MeshInvariants, SoundMeshPasses) {
  HostBuilder host;
  SoundMesh square(host);
  EXPECT_EQ(describe_violations(mesh_invariant_violations(*square.mesh, square.reported)), "");
}

TEST(MeshInvariants, EmptyMeshPasses) {
  HostBuilder host;
  host::Mesh* empty = host.mesh("Empty", 0, 0, 0, 0, false);
  EXPECT_EQ(describe_violations(mesh_invariant_violations(*empty, MeshCounts{})), "");
}

// One way to break the sound mesh. `extra_edges` comes last with a default, so only a fault that
// needs a spare edge has to give it.
struct Fault {
  const char* name;
  std::function<void(SoundMesh&)> damage;
  const char* named;  // a word the report must contain
  int extra_edges = 0;
};

// The name becomes part of the test's name, so it has to be unique and made of letters, digits and
// underscores only.
std::string fault_name(const ::testing::TestParamInfo<Fault>& param) { return param.param.name; }

class MeshInvariantFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(MeshInvariantFaults, AreReported) {
  HostBuilder host;
  // Spare edges are requested here because the arrays have exactly the reported length; `damage`
  // can overwrite elements but has no room to add one.
  SoundMesh square(host, GetParam().extra_edges);
  GetParam().damage(square);
  const std::string report =
      describe_violations(mesh_invariant_violations(*square.mesh, square.reported));
  // Looks for a part of the report rather than the whole, since one damage can break several
  // rules. Cutting polygon 1 to two loops serves two faults: the polygon is too short, and 3 + 2 =
  // 5 loops leave one of the 6 uncovered.
  EXPECT_NE(report.find(GetParam().named), std::string::npos) << report;
}

// Indices out of range are often the first invalid ones, to catch a check that is off by one:
// vertex 4 of 4, edge 5 of 5. Polygon 1 with 4 loops ends at 3 + 4 = 7, past the 6 there are. Loop
// 0 runs from 0 to 1, but edge 3 joins 2 and 3, so that index is in range and still wrong. The
// last fault's edge 5 joins 1 and 3, a valid new pair that no triangle side uses.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MeshInvariantFaults,
    ::testing::Values(
        Fault{"count_not_as_reported", [](SoundMesh& m) { m.mesh->totvert = 5; }, "totvert is 5"},
        Fault{"tessellated_faces_left", [](SoundMesh& m) { m.mesh->totface = 2; }, "totface"},
        Fault{"texture_layer_missing", [](SoundMesh& m) { m.mesh->mloopuv = nullptr; }, "mloopuv"},
        Fault{"edge_vertex_out_of_range", [](SoundMesh& m) { m.mesh->medge[1].v2 = 4; },
              "edge 1 joins 1 and 4"},
        Fault{"edge_listed_twice", [](SoundMesh& m) { m.mesh->medge[4] = {0, 1, 0, 0, 0}; },
              "repeats the pair"},
        Fault{"loop_starts_not_consecutive", [](SoundMesh& m) { m.mesh->mpoly[1].loopstart = 2; },
              "starts at loop 2, expected 3"},
        Fault{"polygon_of_two_loops",
              [](SoundMesh& m) { m.mesh->mpoly[1].totloop = 2; }, "has 2 loops"},
        Fault{"polygons_leave_loops_uncovered",
              [](SoundMesh& m) { m.mesh->mpoly[1].totloop = 2; }, "cover 5 loops of 6"},
        Fault{"polygon_past_the_loops", [](SoundMesh& m) { m.mesh->mpoly[1].totloop = 4; },
              "leaves the 6 loops"},
        Fault{"loop_vertex_out_of_range", [](SoundMesh& m) { m.mesh->mloop[5].v = 9; },
              "names vertex 9"},
        Fault{"loop_edge_out_of_range", [](SoundMesh& m) { m.mesh->mloop[2].e = 5; },
              "names edge 5"},
        Fault{"loop_edge_elsewhere", [](SoundMesh& m) { m.mesh->mloop[0].e = 3; },
              "along edge 3"},
        Fault{"edge_from_a_vertex_to_itself", [](SoundMesh& m) { m.mesh->medge[3] = {2, 2, 0, 0, 0}; },
              "edge 3 joins vertex 2 to itself"},
        Fault{"polygon_names_a_vertex_twice", [](SoundMesh& m) { m.mesh->mloop[4].v = 0; },
              "polygon 1 names vertex 0 twice"},
        Fault{"texture_flag_word_set", [](SoundMesh& m) { m.mesh->mloopuv[5].flag = 3; },
              "loop 5 has texture flag word 3, not 0"},
        Fault{"edge_used_by_no_loop", [](SoundMesh& m) { m.mesh->medge[5] = {1, 3, 0, 0, 0}; },
              "1 edges are used by no loop (first: edge 5)", 1}),
    fault_name);

}  // namespace
}  // namespace quill::testing
