// Geometry written into a host mesh from flat tables and an edge index: the edge records come
// out in the numbering and direction of each edge's first use and every loop names the edge to
// its next corner, both when the faces written are those the index was derived from and when
// they reach only some of its edges (the rest then follow, from lower to higher end). The
// mesh's arrays are guarded blocks of exactly the counts written. The index's own memory follows
// the faces: many vertices with few faces keep their slots unbacked.
#include <gtest/gtest.h>

#include <cstdio>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <unistd.h>
#endif

#include "base/flat_table.h"
#include "mesh/edge_index.h"
#include "mesh/mesh_write.h"
#include "support/host_builder.h"

namespace quill::mesh {
namespace {

using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

base::FaceLists<std::int32_t> face_lists(const std::vector<std::vector<std::int32_t>>& faces) {
  base::FaceLists<std::int32_t> lists;
  lists.starts = std::make_shared<base::FaceStarts>();
  lists.starts->push_back(0);
  for (const auto& face : faces) {
    for (const std::int32_t v : face) lists.values.push_back(v);
    lists.starts->push_back(static_cast<std::uint32_t>(lists.values.size()));
  }
  return lists;
}

struct Written {
  Pairs edges;
  Pairs loops;  // (v, e) per loop
  Pairs polys;  // (loopstart, totloop) per polygon
};

// Faces [first_face, end_face) of `faces` written with the edge index of all of them.
Written write(const std::vector<std::vector<std::int32_t>>& faces, std::size_t first_face,
              std::size_t end_face, int vertex_count) {
  const base::FaceLists<std::int32_t> lists = face_lists(faces);
  EdgeIndex index;
  const EdgeIndex::Part part =
      index.add_part(lists, 0, faces.size(), static_cast<std::size_t>(vertex_count));
  const std::vector<Vec3> verts(static_cast<std::size_t>(vertex_count), Vec3{1, 2, 3});
  const std::size_t corners = (*lists.starts)[end_face] - (*lists.starts)[first_face];

  testing::HostBuilder builder;
  host::Mesh* mesh = builder.mesh("Written", vertex_count, static_cast<int>(part.edge_count),
                                  static_cast<int>(end_face - first_face),
                                  static_cast<int>(corners), false);
  MeshGeometry geometry;
  geometry.verts = verts;
  geometry.edges = &index;
  geometry.edge_part = part;
  geometry.face_starts = lists.starts.get();
  geometry.first_face = first_face;
  geometry.end_face = end_face;
  geometry.corner_verts = lists.values.span();
  write_geometry(*mesh, geometry);

  Written out;
  EXPECT_EQ(mesh->totedge, static_cast<int>(part.edge_count));
  for (int e = 0; e < mesh->totedge; ++e) out.edges.emplace_back(mesh->medge[e].v1, mesh->medge[e].v2);
  for (int l = 0; l < mesh->totloop; ++l) out.loops.emplace_back(mesh->mloop[l].v, mesh->mloop[l].e);
  for (int p = 0; p < mesh->totpoly; ++p) {
    out.polys.emplace_back(mesh->mpoly[p].loopstart, mesh->mpoly[p].totloop);
  }
  return out;
}

TEST(MeshWrite, EdgesComeInTheOrderAndDirectionOfTheirFirstUse) {
  // Two triangles sharing the edge 1-2, used 1 -> 2 first, then 2 -> 1.
  const Written written = write({{0, 1, 2}, {2, 1, 3}}, 0, 2, 4);
  EXPECT_EQ(written.edges, (Pairs{{0, 1}, {1, 2}, {2, 0}, {1, 3}, {3, 2}}));
  EXPECT_EQ(written.loops, (Pairs{{0, 0}, {1, 1}, {2, 2}, {2, 1}, {1, 3}, {3, 4}}));
  EXPECT_EQ(written.polys, (Pairs{{0, 3}, {3, 3}}));
}

TEST(MeshWrite, EdgesTheWrittenFacesDoNotReachFollowTheirs) {
  // Only the second face is written; the part's edges are those of both faces.
  const Written written = write({{0, 1, 2}, {2, 1, 3}}, 1, 2, 4);
  EXPECT_EQ(written.edges, (Pairs{{2, 1}, {1, 3}, {3, 2}, {0, 1}, {0, 2}}));
  EXPECT_EQ(written.loops, (Pairs{{2, 0}, {1, 1}, {3, 2}}));
  EXPECT_EQ(written.polys, (Pairs{{0, 3}}));
}

#if defined(__linux__)
// The process's resident bytes.
std::size_t resident_bytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  unsigned long size = 0;
  unsigned long resident = 0;
  if (statm != nullptr) {
    if (std::fscanf(statm, "%lu %lu", &size, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// A part of four million vertices and one triangle (a point cloud with a face): its slots, 64 MB
// of them, are not provided ahead of writes that will not come.
TEST(EdgeIndex, SlotsOfManyVerticesWithFewFacesStayUnbacked) {
  const base::FaceLists<std::int32_t> lists = face_lists({{0, 1, 2}});
  const std::size_t before = resident_bytes();
  EdgeIndex index;
  const EdgeIndex::Part part = index.add_part(lists, 0, 1, std::size_t{4} << 20);
  EXPECT_EQ(part.edge_count, 3u);
  EXPECT_LT(resident_bytes(), before + (std::size_t{8} << 20));
}
#endif

}  // namespace
}  // namespace quill::mesh
