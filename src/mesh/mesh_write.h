// Writing geometry into a host mesh: the only code that stores vertices, edges, polygons and
// loops into the host's mesh arrays. The caller's tables are flat (positions, and one vertex per
// polygon corner found through face starts) beside the edge index of those faces, which gives
// both the edges and every corner's edge; the mesh's arrays must have been created by the add-on
// with the counts written here.
#pragma once

#include <cstdint>
#include <span>

#include "host/layout.h"
#include "mesh/edge_index.h"
#include "mesh/elements.h"

namespace quill::mesh {

// One mesh's geometry. Polygon p of the mesh is face first_face + p of the tables: its corners
// are entries [face_starts[f], face_starts[f + 1]) of `corner_verts`. The mesh's edges are part
// `edge_part` of `edges` (none without an index: every loop's edge is then 0), which was derived
// from these faces and is not written yet; a corner whose edge the part does not hold gets
// edge 0. The writing marks the part as written, unless `edges_again` asks for it to be left
// as it was, for a later writing (at the cost of a pass over the edges).
struct MeshGeometry {
  std::span<const Vec3> verts;
  EdgeIndex* edges = nullptr;
  EdgeIndex::Part edge_part;
  bool edges_again = false;
  const base::FaceStarts* face_starts = nullptr;  // null, or at least end_face + 1 entries
  std::size_t first_face = 0;
  std::size_t end_face = 0;
  std::span<const std::int32_t> corner_verts;
};

// Writes the counts totvert, totedge, totloop, totpoly and the mvert, medge, mpoly and mloop
// entries, and leaves the mesh without tessellated faces (mface, mtface, tface, mcol, texcomesh
// null, totface 0). Trusts the mesh's arrays to hold the counts it writes.
void write_geometry(host::Mesh& mesh, const MeshGeometry& geometry);

// Sets the smooth-shading bit (bit 0 of flag) of every polygon of the mesh.
void set_smooth(host::Mesh& mesh);

}  // namespace quill::mesh
