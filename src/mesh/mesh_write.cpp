// Geometry written into a host mesh's arrays through the host records.
#include "mesh/mesh_write.h"

namespace quill::mesh {

void write_geometry(host::Mesh& mesh, const MeshGeometry& geometry) {
  const bool has_faces = geometry.end_face > geometry.first_face;
  const std::uint32_t* starts = geometry.face_starts.data();
  const std::size_t first_corner = has_faces ? starts[geometry.first_face] : 0;
  const std::size_t corners = has_faces ? starts[geometry.end_face] - first_corner : 0;
  const std::size_t polygons = has_faces ? geometry.end_face - geometry.first_face : 0;

  mesh.totvert = static_cast<std::int32_t>(geometry.verts.size());
  mesh.totedge = static_cast<std::int32_t>(geometry.edges.size());
  mesh.totloop = static_cast<std::int32_t>(corners);
  mesh.totpoly = static_cast<std::int32_t>(polygons);

  host::MVert* mvert = mesh.mvert;
  for (std::size_t k = 0; k < geometry.verts.size(); ++k) {
    mvert[k].co[0] = geometry.verts[k].x;
    mvert[k].co[1] = geometry.verts[k].y;
    mvert[k].co[2] = geometry.verts[k].z;
  }
  host::MEdge* medge = mesh.medge;
  for (std::size_t k = 0; k < geometry.edges.size(); ++k) {
    medge[k].v1 = static_cast<std::uint32_t>(geometry.edges[k].v1);
    medge[k].v2 = static_cast<std::uint32_t>(geometry.edges[k].v2);
  }
  if (has_faces) {
    host::MPoly* mpoly = mesh.mpoly;
    for (std::size_t f = geometry.first_face; f < geometry.end_face; ++f) {
      host::MPoly& poly = mpoly[f - geometry.first_face];
      poly.loopstart = static_cast<std::int32_t>(starts[f] - first_corner);
      poly.totloop = static_cast<std::int32_t>(starts[f + 1] - starts[f]);
    }
    // Corner edges belong to these faces when they were derived from them; a table left by
    // other work (of another size) is not followed.
    const bool edges_match = geometry.corner_edges.size() >= starts[geometry.end_face];
    const std::int32_t* vertex = geometry.corner_verts.data() + first_corner;
    const std::int32_t* edge = edges_match ? geometry.corner_edges.data() + first_corner : nullptr;
    host::MLoop* mloop = mesh.mloop;
    for (std::size_t c = 0; c < corners; ++c) {
      mloop[c].v = static_cast<std::uint32_t>(vertex[c]);
      mloop[c].e = edge != nullptr ? static_cast<std::uint32_t>(edge[c]) : 0u;
    }
  }
  mesh.mface = nullptr;
  mesh.mtface = nullptr;
  mesh.tface = nullptr;
  mesh.mcol = nullptr;
  mesh.texcomesh = nullptr;
  mesh.totface = 0;
}

void set_smooth(host::Mesh& mesh) {
  for (std::int32_t p = 0; p < mesh.totpoly; ++p) {
    mesh.mpoly[p].flag = static_cast<std::int8_t>(mesh.mpoly[p].flag | 1);
  }
}

}  // namespace quill::mesh
