// The import's mesh fill and texture-coordinate exchange: which of the import's results go into
// which mesh, and when they are released. The geometry itself is written by the mesh writing; the
// fill trusts the add-on to have created the mesh's arrays with the counts the conversion
// reported.
#include <algorithm>
#include <vector>

#include "diag/diag.h"
#include "mesh/mesh_write.h"
#include "obj/import.h"
#include "obj/import_state.h"
#include "obj/report_lines.h"

namespace quill::obj {
namespace {

// One mesh's worth of results: faces [first_face, end_face) of `faces`, the mesh's vertices,
// and its part of the edge index derived from those faces.
struct MeshSource {
  std::span<const Vec3> verts;
  const FaceLists<std::int32_t>* faces = nullptr;
  std::size_t first_face = 0;
  std::size_t end_face = 0;
  EdgeIndex* edges = nullptr;
  std::size_t edge_part = 0;
  bool edges_again = false;  // the index is written again later
};

// The host-mesh view of a mesh's results.
void write_geometry(host::Mesh& mesh, const MeshSource& source) {
  mesh::MeshGeometry geometry;
  geometry.verts = source.verts;
  if (source.edges != nullptr && source.edge_part < source.edges->part_count()) {
    geometry.edges = source.edges;
    geometry.edge_part = source.edges->part(source.edge_part);
    geometry.edges_again = source.edges_again;
  }
  if (source.faces != nullptr && source.end_face > source.first_face) {
    geometry.face_starts = source.faces->starts.get();
    geometry.first_face = source.first_face;
    geometry.end_face = source.end_face;
    geometry.corner_verts = source.faces->values.span();
  }
  mesh::write_geometry(mesh, geometry);
}

MeshSource merged_source() {
  MeshSource source;
  source.verts = VcoG.span();
  source.faces = &polyVertsG;
  source.end_face = polyVertsG.face_count();
  source.edges = &VVedgeG;
  return source;
}

void release_merged() {
  VcoG.release();
  polyVertsG.release();
  VVedgeG.release();
}

bool split_object_ready(int index) {
  return index >= 0 && static_cast<std::size_t>(index) < split_object_written.size() &&
         static_cast<std::size_t>(index) < object_spans.object_count() &&
         !split_object_written[static_cast<std::size_t>(index)];
}

MeshSource split_source(std::size_t i) {
  MeshSource source;
  const std::size_t first_vertex = object_spans.verts[i];
  source.verts = VVcoG.span().subspan(first_vertex, object_spans.verts[i + 1] - first_vertex);
  source.faces = &VVVfaceVG;
  source.first_face = object_spans.faces[i];
  source.end_face = object_spans.faces[i + 1];
  source.edges = &VVVedgeG;
  source.edge_part = i;
  return source;
}

// Once every object's mesh is filled, the split results' storage goes (the corner coordinates
// stay for the texture fill, which follows each mesh fill). Told by a count, so that a fill
// costs the same whatever the number of objects.
void release_split_if_done() {
  if (split_objects_unwritten > 0) return;
  VVcoG.release();
  VVVfaceVG.release();
  VVVfaceUvG.release();
  VVVedgeG.release();
}

// The vertex bound of faces whose indices are to be derived into edges: one past the largest
// index, at least the vertex count. False when an index is negative (no edges can join it).
bool vertex_bound(const FaceLists<std::int32_t>& faces, std::size_t& r_bound) {
  std::size_t bound = VcoG.size();
  for (const std::int32_t index : faces.values.span()) {
    if (index < 0) return false;
    bound = std::max(bound, static_cast<std::size_t>(index) + 1);
  }
  r_bound = bound;
  return true;
}

}  // namespace

int fill_mesh_once(host::Mesh* mesh, bool split, int index) {
  if (split) {
    if (split_object_ready(index)) {
      const auto i = static_cast<std::size_t>(index);
      if (mesh != nullptr) write_geometry(*mesh, split_source(i));
      split_object_written[i] = true;
      --split_objects_unwritten;
      release_split_if_done();
    } else if (mesh != nullptr) {
      write_geometry(*mesh, MeshSource{});  // this object's results are gone (or never were)
    }
  } else {
    if (mesh != nullptr) write_geometry(*mesh, merged_source());
    release_merged();
  }
  bool restart = false;
  int line = report_line::fill_done;
  return timing_report("结束", restart, line, u8"重属性1网凸", __FILE__);
}

void fill_mesh_again(host::Mesh* mesh, bool rebuild_edges, bool write_uv, bool materials,
                     bool smooth) {
  (void)materials;  // the library keeps no per-polygon material table to copy
  std::size_t bound = 0;
  if (rebuild_edges && vertex_bound(polyVertsG, bound)) {
    VVedgeG.release();
    if (!polyVertsG.empty()) VVedgeG.add_part(polyVertsG, 0, polyVertsG.face_count(), bound);
  }
  if (mesh == nullptr) return;
  MeshSource source = merged_source();
  source.edges_again = true;  // the results stay for another fill
  write_geometry(*mesh, source);
  if (write_uv) set_uv(mesh, nullptr);
  if (smooth) mesh::set_smooth(*mesh);
}

void set_uv(host::Mesh* mesh, const UvTable* table) {
  if (table != nullptr && table != &VVcornerUvG && !table->empty()) VVcornerUvG = table->clone();
  // A mesh without a texture layer has nowhere to put coordinates, and one without a polygon
  // array (whatever its count says) no corners to put them at.
  if (mesh == nullptr || VVcornerUvG.empty() || mesh->totpoly <= 0 || mesh->mloopuv == nullptr ||
      mesh->mpoly == nullptr) {
    return;
  }
  const std::size_t polygons =
      std::min(static_cast<std::size_t>(mesh->totpoly), VVcornerUvG.polygon_count());
  const host::MPoly* mpoly = mesh->mpoly;
  auto corners_of = [mpoly](std::size_t p) {
    return static_cast<std::uint32_t>(std::max(mpoly[p].totloop, 0));
  };
  // Each list takes its polygon's corner count (new entries are zero); a table that already
  // fits the mesh, as the import's own does, is written as it stands.
  std::size_t p = 0;
  while (p < polygons && corners_of(p) == VVcornerUvG.corner_count(p)) ++p;
  if (p < polygons) {
    std::vector<std::uint32_t> sizes(polygons);
    for (std::size_t q = 0; q < polygons; ++q) sizes[q] = corners_of(q);
    VVcornerUvG = VVcornerUvG.resized(sizes);
  }
  host::MLoopUV* mloopuv = mesh->mloopuv;
  // The table's polygons now have the mesh's corner counts, from corner 0 on: polygon q's first
  // corner is the sum of the counts before it.
  std::size_t first = 0;
  for (std::size_t q = 0; q < polygons; ++q) {
    host::MLoopUV* out = mloopuv + mpoly[q].loopstart;
    const std::uint32_t corners = corners_of(q);
    VVcornerUvG.for_corners(first, corners, [out](std::size_t c, const TexCoord& coordinate) {
      out[c].uv[0] = coordinate.u;
      out[c].uv[1] = coordinate.v;
      out[c].flag = static_cast<std::int32_t>(coordinate.third);
    });
    first += corners;
  }
}

void set_import_uv(host::Mesh* mesh, bool split, int index) {
  if (split) {
    if (index < 0 || static_cast<std::size_t>(index) >= object_spans.object_count() ||
        VVVcornerUvG.empty()) {
      return;
    }
    const auto i = static_cast<std::size_t>(index);
    UvTable object = VVVcornerUvG.copy_of(object_spans.faces[i], object_spans.faces[i + 1]);
    if (!object.empty()) VVcornerUvG = std::move(object);  // the table keeps this object's copy
    set_uv(mesh, nullptr);
  } else {
    set_uv(mesh, &VVcornerUvG);
    VVcornerUvG.release();
  }
}

void get_uv(host::Mesh* mesh, bool triangles) {
  VVcornerUvG.release();
  if (mesh == nullptr || mesh->mloopuv == nullptr) return;
  if (mesh->mpoly == nullptr && mesh->totpoly > 0) return;  // polygons counted but not there
  const std::size_t polygons = static_cast<std::size_t>(std::max(mesh->totpoly, 0));
  const host::MPoly* mpoly = mesh->mpoly;
  const host::MLoopUV* mloopuv = mesh->mloopuv;
  auto read = [&](std::size_t loop) {
    const host::MLoopUV& entry = mloopuv[loop];
    return TexCoord{entry.uv[0], entry.uv[1], static_cast<std::uint32_t>(entry.flag)};
  };
  auto starts = std::make_shared<FaceStarts>();
  Table<TexCoord> coords;
  if (!triangles) {
    std::size_t corners = 0;
    for (std::size_t p = 0; p < polygons; ++p) {
      starts->push_back(static_cast<std::uint32_t>(corners));
      corners += static_cast<std::size_t>(std::max(mpoly[p].totloop, 0));
    }
    starts->push_back(static_cast<std::uint32_t>(corners));
    coords.size_for_writing(corners);
    polyLoopsG.release();
    polyLoopsG.starts = starts;
    polyLoopsG.values.size_for_writing(corners);
    std::size_t n = 0;
    for (std::size_t p = 0; p < polygons; ++p) {
      const auto count = static_cast<std::size_t>(std::max(mpoly[p].totloop, 0));
      const auto loopstart = static_cast<std::size_t>(mpoly[p].loopstart);
      for (std::size_t c = 0; c < count; ++c, ++n) {
        coords[n] = read(loopstart + c);
        polyLoopsG.values[n] = static_cast<std::int32_t>(n);
      }
    }
  } else {
    // Fan triangles of each polygon: corners 0, c - 1, c for c from 2 on.
    std::size_t count = 0;
    for (std::size_t p = 0; p < polygons; ++p) {
      count += static_cast<std::size_t>(std::max(mpoly[p].totloop - 2, 0));
    }
    for (std::size_t t = 0; t <= count; ++t) starts->push_back(static_cast<std::uint32_t>(3 * t));
    coords.size_for_writing(3 * count);
    std::size_t n = 0;
    for (std::size_t p = 0; p < polygons; ++p) {
      const auto loopstart = static_cast<std::size_t>(mpoly[p].loopstart);
      for (std::int32_t c = 2; c < mpoly[p].totloop; ++c) {
        coords[n++] = read(loopstart);
        coords[n++] = read(loopstart + static_cast<std::size_t>(c) - 1);
        coords[n++] = read(loopstart + static_cast<std::size_t>(c));
      }
    }
  }
  VVcornerUvG = UvTable::held(std::move(starts), std::move(coords));
}

}  // namespace quill::obj
