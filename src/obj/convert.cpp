// Δ转换: the conversion. Turns the per-object tables the reading pass left into mesh-shaped
// results (one merged mesh, or one mesh per object): axis change and scale, index resolution,
// edges, texture coordinate per corner, and the counts, names and texture flags the add-on
// creates its meshes from. It writes nothing into host data.
#include <cmath>
#include <cstring>

#include "diag/diag.h"
#include "obj/edges.h"
#include "obj/import.h"
#include "obj/statements.h"
#include "obj/import_state.h"
#include "obj/report_lines.h"

namespace quill::obj {
namespace {

constexpr const char* export_name = u8"Δ转换";
constexpr std::size_t name_slot_bytes = 64;

// A quarter turn about the X axis by Rodrigues' formula, v·c + (a × v)·s + a·(a·v)·(1 − c) with
// a = X, in single precision, so that the file's Y axis becomes the host's Z axis: (x, y, z) goes
// to (x, −z, y) up to rounding. Every vertex turns, however close to the origin: a cut that
// counted the cross product of short vectors as zero flattened every vertex within about 0.3 mm
// of the origin onto it.
Vec3 quarter_turn_about_x(const Vec3& v, float c, float s) {
  constexpr float ax = 1.0F;
  constexpr float ay = 0.0F;
  constexpr float az = 0.0F;
  const float cx = ay * v.z - az * v.y;
  const float cy = az * v.x - ax * v.z;
  const float cz = ax * v.y - ay * v.x;
  const float along = (ax * v.x + ay * v.y + az * v.z) * (1.0F - c);
  return Vec3{v.x * c + cx * s + ax * along, v.y * c + cy * s + ay * along,
              v.z * c + cz * s + az * along};
}

void transform_positions(bool y_as_z, float size) {
  Vec3* position = VVcoG.data();
  const std::size_t count = VVcoG.size();
  if (y_as_z) {
    const float half_pi = 1.57079637F;  // the float nearest pi / 2
    const float c = std::cos(half_pi);
    const float s = std::sin(half_pi);
    for (std::size_t k = 0; k < count; ++k) position[k] = quarter_turn_about_x(position[k], c, s);
  }
  if (size != 1.0F) {
    for (std::size_t k = 0; k < count; ++k) {
      position[k].x *= size;
      position[k].y *= size;
      position[k].z *= size;
    }
  }
}

// Resolves every corner's stored indices in place, object by object, and drops the faces the
// host cannot hold.
//
// Vertex indices become positions in the mesh being made: in merged mode indices into all
// vertices of the file, in split mode indices into the object's own. Each reference is resolved
// by its own sign: a positive one counts from the file's first vertex, a negative one back from
// the end of its object's vertices. (Resolving every reference of the file by the sign of the
// first face read the positive faces of files that mix both forms backwards, into the wrong
// vertices.) Texture indices become positions in the coordinate table of all objects, but a
// corner may only name a coordinate of its own object (counted from the file's start, or back
// from the end of the object's coordinates); any other texture index, or none, becomes -1: the
// coordinate (0, 0, 0).
//
// A face is dropped whole when one of its corners names a vertex its mesh does not have (an
// index out of range, the index 0, a reference that is not a number) or when it has fewer than
// three corners. Returns the number of faces dropped. Object face spans, face starts and both
// corner tables are compacted together, so everything reported afterwards describes exactly the
// faces the fill will write.
int resolve_and_drop(bool split, std::size_t objects) {
  FaceStarts& starts = *VVVfaceVG.starts;
  std::int32_t* vertex = VVVfaceVG.values.data();
  std::int32_t* texture = VVVfaceUvG.values.data();
  const auto all_vertices = static_cast<std::int64_t>(object_spans.verts[objects]);
  int dropped = 0;
  std::size_t out_face = 0;
  std::uint32_t out_corner = 0;
  std::size_t source_face = object_spans.faces[0];
  std::uint32_t s = starts[source_face];
  for (std::size_t i = 0; i < objects; ++i) {
    const auto vertex_base = static_cast<std::int64_t>(object_spans.verts[i]);
    const auto vertex_count = static_cast<std::int64_t>(object_spans.verts[i + 1]) - vertex_base;
    const auto uv_base = static_cast<std::int64_t>(object_spans.uvs[i]);
    const auto uv_count = static_cast<std::int64_t>(object_spans.uvs[i + 1]) - uv_base;
    // The vertices of the mesh being made: the object's own, or all of the file's.
    const std::int64_t limit = split ? vertex_count : all_vertices;
    const std::size_t source_end = object_spans.faces[i + 1];
    object_spans.faces[i] = static_cast<std::uint32_t>(out_face);
    for (std::size_t f = source_face; f < source_end; ++f) {
      const std::uint32_t e = starts[f + 1];
      const std::uint32_t corners = e - s;
      bool keep = corners >= 3;
      for (std::uint32_t k = 0; k < corners && keep; ++k) {
        // Stored references: n - 1 for n, -n - 1 for -n, -1 for none (see the reading pass).
        const std::int64_t stored = vertex[s + k];
        std::int64_t index = -1;
        if (stored >= 0) {
          index = split ? stored - vertex_base : stored;
        } else if (stored != -1) {
          index = vertex_count + 1 + stored + (split ? 0 : vertex_base);
        }
        keep = stored != -1 && index >= 0 && index < limit;
        vertex[out_corner + k] = static_cast<std::int32_t>(index);

        const std::int64_t t = texture[s + k];
        std::int32_t coordinate = -1;
        if (t != -1) {
          const std::int64_t local = t >= 0 ? t - uv_base : uv_count + 1 + t;
          if (local >= 0 && local < uv_count) coordinate = static_cast<std::int32_t>(uv_base + local);
        }
        texture[out_corner + k] = coordinate;
      }
      if (keep) {
        starts[out_face] = out_corner;
        out_corner += corners;
        ++out_face;
      } else {
        ++dropped;
      }
      s = e;
    }
    source_face = source_end;
  }
  object_spans.faces[objects] = static_cast<std::uint32_t>(out_face);
  starts.shrink_to(out_face + 1);
  starts[out_face] = out_corner;
  VVVfaceVG.values.shrink_to(out_corner);
  VVVfaceUvG.values.shrink_to(out_corner);
  return dropped;
}

// A name into a 64-byte slot: at most 63 bytes of text (cut between characters), then zeros.
void write_name(char* slot, const std::string& name) {
  const std::size_t length = cut_length(name.data(), name.size(), name_slot_bytes - 1);
  std::memcpy(slot, name.data(), length);
  std::memset(slot + length, 0, name_slot_bytes - length);
}

void put(std::int32_t* out, std::size_t i, std::size_t value) {
  if (out != nullptr) out[i] = static_cast<std::int32_t>(value);
}

void convert_merged(std::size_t objects, std::int32_t* r_verts, std::int32_t* r_edges,
                    std::int32_t* r_loops, std::int32_t* r_polys, char* r_names,
                    std::int32_t* r_uv_flags) {
  bool any_texture = false;
  for (std::size_t i = 0; i < objects; ++i) {
    if (VB物序b有uvG.get(static_cast<int>(i))) any_texture = true;
  }
  VcoG.release();
  polyVertsG.release();
  VVcornerEdgeG.release();
  VVedgeG.release();
  VVcornerUvG.release();
  if (objects > 0) {
    VVcornerUvG = UvTable::indexed(VVVfaceUvG.starts, std::move(VVVfaceUvG.values), VVuvG);
    VcoG = std::move(VVcoG);
    polyVertsG = std::move(VVVfaceVG);
    VVVfaceUvG.release();
    VVVfaceVG.release();

    VVcornerEdgeG.starts = polyVertsG.starts;
    VVcornerEdgeG.values.size_for_writing(polyVertsG.values.size());
    EdgeScratch scratch;
    derive_edges(polyVertsG, 0, polyVertsG.face_count(), VcoG.size(),
                 VVcornerEdgeG.values.data(), VVedgeG, scratch);
  }
  VVcoG.release();
  put(r_edges, 0, VVedgeG.size());
  put(r_loops, 0, polyVertsG.values.size());
  put(r_verts, 0, VcoG.size());
  put(r_polys, 0, polyVertsG.face_count());
  if (QsObjNameG.empty()) QsObjNameG.emplace_back("NO_NAME");
  if (r_names != nullptr) write_name(r_names, QsObjNameG[0]);
  put(r_uv_flags, 0, any_texture ? 1 : 0);
}

void convert_split(std::size_t objects, std::int32_t* r_verts, std::int32_t* r_edges,
                   std::int32_t* r_loops, std::int32_t* r_polys, char* r_names,
                   std::int32_t* r_uv_flags) {
  bool restart = false;
  int line = report_line::split_edges;
  timing_report("算面边点ξ", restart, line, export_name, __FILE__);
  VVVedgeG.release();
  VVVcornerEdgeG.release();
  object_spans.edges.assign(objects + 1, 0);
  if (objects > 0) {
    VVVcornerEdgeG.starts = VVVfaceVG.starts;
    VVVcornerEdgeG.values.size_for_writing(VVVfaceVG.values.size());
  }
  if (QsObjNameG.empty()) QsObjNameG.assign(objects, "NO_NAME");
  EdgeScratch scratch;
  for (std::size_t i = 0; i < objects; ++i) {
    const std::size_t first = object_spans.faces[i];
    const std::size_t end = object_spans.faces[i + 1];
    const std::size_t vertex_count = object_spans.verts[i + 1] - object_spans.verts[i];
    derive_edges(VVVfaceVG, first, end, vertex_count, VVVcornerEdgeG.values.data(), VVVedgeG,
                 scratch);
    object_spans.edges[i + 1] = static_cast<std::uint32_t>(VVVedgeG.size());
    const FaceStarts& starts = *VVVfaceVG.starts;
    put(r_edges, i, object_spans.edges[i + 1] - object_spans.edges[i]);
    put(r_loops, i, starts[end] - starts[first]);
    put(r_verts, i, vertex_count);
    put(r_polys, i, end - first);
    if (r_names != nullptr) {
      write_name(r_names + i * name_slot_bytes,
                 i < QsObjNameG.size() ? QsObjNameG[i] : std::string("NO_NAME"));
    }
    put(r_uv_flags, i, VB物序b有uvG.get(static_cast<int>(i)) ? 1 : 0);
  }
  VVVcornerUvG.release();
  if (objects > 0) {
    VVVcornerUvG = UvTable::indexed(VVVfaceUvG.starts, std::move(VVVfaceUvG.values), VVuvG);
    VVVfaceUvG.release();
  }
  split_object_written.assign(objects, false);
  split_objects_unwritten = objects;
}

}  // namespace

void convert(bool split, bool y_as_z, float size, std::int32_t* r_verts, std::int32_t* r_edges,
             std::int32_t* r_loops, std::int32_t* r_polys, char* r_names,
             std::int32_t* r_uv_flags) {
  const char* name = utf8_to_ansi(export_name);
  console_print("『『『 %s   ,bp分裂物=%d,fpSize=%f  ,bpYasZ=%d,ξ物G=%d\n",
                name != nullptr ? name : "", split, static_cast<double>(size), y_as_z, ξ物G);
  transform_positions(y_as_z, size);

  // The objects the reading pass filled, as long as the scan's counts still stand: after one
  // conversion they are cleared, and a second conversion finds nothing to convert.
  std::size_t objects = object_spans.object_count();
  if (Q物序i点数G.size() < objects) objects = Q物序i点数G.size();
  if (VVVfaceVG.starts == nullptr || VVVfaceUvG.starts == nullptr) objects = 0;
  // The scan's corner counts are not needed past the read: let go of them now, so that the face
  // starts they share with the corner tables can be compacted in place.
  QQcornerNumG.clear();

  if (objects > 0) {
    const int dropped = resolve_and_drop(split, objects);
    if (dropped > 0) {
      console_print("★★★ 丢弃坏面 %d 个: 顶点索引越界或少于3个角\n", dropped);
    }
  }
  if (split) {
    convert_split(objects, r_verts, r_edges, r_loops, r_polys, r_names, r_uv_flags);
  } else {
    convert_merged(objects, r_verts, r_edges, r_loops, r_polys, r_names, r_uv_flags);
  }

  bool restart = false;
  int line = report_line::convert_done;
  timing_report(" ", restart, line, export_name, __FILE__);
  Q物序i点数G.clear();
  QvtNumG.clear();
  QfaceNumG.clear();
  QQcornerNumG.clear();
  banner_exit(export_name);
}

}  // namespace quill::obj
