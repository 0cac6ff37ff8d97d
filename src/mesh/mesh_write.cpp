// Geometry written into a host mesh's arrays through the host records.
#include "mesh/mesh_write.h"

namespace quill::mesh {
namespace {

// The polygons and loops of a mesh without an edge index: every loop's edge is 0.
void write_loops_without_edges(host::Mesh& mesh, const MeshGeometry& geometry) {
  const base::FaceStarts::Reader starts = geometry.face_starts->reader();
  const std::size_t first_corner = starts[geometry.first_face];
  const std::int32_t* vertex = geometry.corner_verts.data();
  starts.for_faces(geometry.first_face, geometry.end_face,
                   [&](std::size_t f, std::size_t s, std::size_t n) {
                     host::MPoly& poly = mesh.mpoly[f - geometry.first_face];
                     poly.loopstart = static_cast<std::int32_t>(s - first_corner);
                     poly.totloop = static_cast<std::int32_t>(n);
                     host::MLoop* out = mesh.mloop + (s - first_corner);
                     for (std::size_t k = 0; k < n; ++k) {
                       out[k].v = static_cast<std::uint32_t>(vertex[s + k]);
                       out[k].e = 0u;
                     }
                   });
}

}  // namespace

void write_geometry(host::Mesh& mesh, const MeshGeometry& geometry) {
  const bool has_faces = geometry.face_starts != nullptr && geometry.end_face > geometry.first_face;
  const std::size_t first_corner = has_faces ? (*geometry.face_starts)[geometry.first_face] : 0;
  const std::size_t corners =
      has_faces ? (*geometry.face_starts)[geometry.end_face] - first_corner : 0;
  const std::size_t polygons = has_faces ? geometry.end_face - geometry.first_face : 0;

  mesh.totvert = static_cast<std::int32_t>(geometry.verts.size());
  EdgeIndex* index = geometry.edges;
  const EdgeIndex::Part& part = geometry.edge_part;
  mesh.totedge = static_cast<std::int32_t>(index != nullptr ? part.edge_count : 0);
  mesh.totloop = static_cast<std::int32_t>(corners);
  mesh.totpoly = static_cast<std::int32_t>(polygons);

  host::MVert* mvert = mesh.mvert;
  for (std::size_t k = 0; k < geometry.verts.size(); ++k) {
    mvert[k].co[0] = geometry.verts[k].x;
    mvert[k].co[1] = geometry.verts[k].y;
    mvert[k].co[2] = geometry.verts[k].z;
  }
  if (index == nullptr) {
    if (has_faces) write_loops_without_edges(mesh, geometry);
  } else {
    // One pass over the faces writes the polygons, the loops and, through the index's writer,
    // each edge's record at its first use.
    EdgeIndex::PartWriter edges(*index, part, mesh.medge);
    host::MPoly* mpoly = mesh.mpoly;
    const std::int32_t* vertex = geometry.corner_verts.data();
    host::MLoop* mloop = mesh.mloop;
    auto put_loop = [&edges](host::MLoop& loop, std::int32_t a, std::int32_t b) {
      loop.v = static_cast<std::uint32_t>(a);
      loop.e = edges.edge(a, b);
    };
    if (has_faces && geometry.face_starts->uniform_corners() == 3) {
      // Triangles only, the commonest mesh: the polygons' corner counter and the pointers in
      // registers (through the face visitor they were kept in memory, about 8 % of this loop).
      const std::int32_t* v = vertex + 3 * geometry.first_face;
      host::MLoop* out = mloop;
      std::int32_t loopstart = 0;
      for (std::size_t p = 0; p < polygons; ++p, v += 3, out += 3, loopstart += 3) {
        mpoly[p].loopstart = loopstart;
        mpoly[p].totloop = 3;
        put_loop(out[0], v[0], v[1]);
        put_loop(out[1], v[1], v[2]);
        put_loop(out[2], v[2], v[0]);
      }
    } else if (has_faces) {
      geometry.face_starts->reader().for_faces(
          geometry.first_face, geometry.end_face, [&](std::size_t f, std::size_t s, std::size_t n) {
            host::MPoly& poly = mpoly[f - geometry.first_face];
            poly.loopstart = static_cast<std::int32_t>(s - first_corner);
            poly.totloop = static_cast<std::int32_t>(n);
            if (n == 0) return;
            // Each loop's edge runs to the next corner of its polygon, the last closing on the
            // first; triangles and quads, the commonest, without a loop.
            const std::int32_t* v = vertex + s;
            host::MLoop* out = mloop + (s - first_corner);
            if (n == 3) {
              put_loop(out[0], v[0], v[1]);
              put_loop(out[1], v[1], v[2]);
              put_loop(out[2], v[2], v[0]);
              return;
            }
            if (n == 4) {
              put_loop(out[0], v[0], v[1]);
              put_loop(out[1], v[1], v[2]);
              put_loop(out[2], v[2], v[3]);
              put_loop(out[3], v[3], v[0]);
              return;
            }
            for (std::size_t k = 0; k + 1 < n; ++k) put_loop(out[k], v[k], v[k + 1]);
            put_loop(out[n - 1], v[n - 1], v[0]);
          });
    }
    edges.finish();
    if (geometry.edges_again) edges.restore();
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
