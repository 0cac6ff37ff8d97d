// Δ转换: the conversion. Turns the per-object tables the reading pass left into mesh-shaped
// results (one merged mesh, or one mesh per object): axis change and scale, index resolution,
// edges, texture coordinate per corner, and the counts, names and texture flags the add-on
// creates its meshes from. It writes nothing into host data.
#include <cmath>
#include <cstring>
#include <vector>

#include "diag/diag.h"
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

// Whether a face whose neighbouring corners (the last and the first included) name different
// vertices still names a vertex twice: a triangle cannot, a quad only across, other short faces
// compare their corners with each other, long ones go through a stamp per vertex (the last face
// that named it), so a face of a million corners costs a million steps. The stamps are a flat
// table, made when the first long face comes.
class RepeatFinder {
 public:
  explicit RepeatFinder(std::size_t vertex_count) : vertex_count_(vertex_count) {}

  bool repeats(const std::int32_t* vertex, std::uint32_t corners) {
    if (corners <= 3) return false;
    if (corners == 4) return vertex[0] == vertex[2] || vertex[1] == vertex[3];
    if (corners <= short_face) {
      for (std::uint32_t a = 1; a < corners; ++a) {
        for (std::uint32_t b = 0; b < a; ++b) {
          if (vertex[a] == vertex[b]) return true;
        }
      }
      return false;
    }
    if (stamps_.empty()) stamps_.size_to(vertex_count_, 0);
    ++stamp_;  // faces are fewer than 2^31: a stamp is never reused
    for (std::uint32_t k = 0; k < corners; ++k) {
      std::uint32_t& seen = stamps_[static_cast<std::size_t>(vertex[k])];
      if (seen == stamp_) return true;
      seen = stamp_;
    }
    return false;
  }

 private:
  static constexpr std::uint32_t short_face = 8;
  std::size_t vertex_count_;
  Table<std::uint32_t> stamps_;
  std::uint32_t stamp_ = 0;
};

// Collapses each run of corners that name the same vertex into its first corner, which keeps its
// texture reference (`texture` null: the file keeps none); a face is a cycle, so corners at its
// end that name its first corner's vertex go too. Returns the corners left.
std::uint32_t collapse_repeats(std::int32_t* vertex, std::int32_t* texture, std::uint32_t corners) {
  if (corners == 0) return 0;
  std::uint32_t kept = 1;
  for (std::uint32_t k = 1; k < corners; ++k) {
    if (vertex[k] == vertex[kept - 1]) continue;
    vertex[kept] = vertex[k];
    if (texture != nullptr) texture[kept] = texture[k];
    ++kept;
  }
  while (kept > 1 && vertex[kept - 1] == vertex[0]) --kept;
  return kept;
}

// In split mode a mesh holds its object's own vertices and, after them, a copy of every vertex of
// another object that its faces name: once per mesh, in the order of first use. Per file vertex
// a flat table says which object copied it last and where; both are made when the first such
// vertex comes.
class BorrowedVertices {
 public:
  BorrowedVertices(std::size_t vertex_count, std::size_t objects)
      : vertex_count_(vertex_count), first_(objects + 1, 0) {}

  // The mesh's index of file vertex `vertex` in object `object`, whose own vertices are
  // [base, base + count).
  std::int32_t local(std::size_t object, std::int64_t vertex, std::int64_t base,
                     std::int64_t count) {
    if (vertex >= base && vertex < base + count) return static_cast<std::int32_t>(vertex - base);
    if (owner_.empty()) {
      owner_.size_to(vertex_count_, 0);
      at_.size_for_writing(vertex_count_);
    }
    const auto v = static_cast<std::size_t>(vertex);
    const auto mark = static_cast<std::uint32_t>(object + 1);
    if (owner_[v] != mark) {
      owner_[v] = mark;
      at_[v] = static_cast<std::uint32_t>(count) +
               static_cast<std::uint32_t>(list_.size() - first_[object]);
      list_.push_back(static_cast<std::uint32_t>(vertex));
    }
    return static_cast<std::int32_t>(at_[v]);
  }
  void end_object(std::size_t object) { first_[object + 1] = static_cast<std::uint32_t>(list_.size()); }

  // Rebuilds the positions so that each object's copies follow its own vertices.
  void append_to_positions(std::size_t objects) const {
    if (list_.empty()) return;
    Table<Vec3> positions;
    positions.size_for_writing(VVcoG.size() + list_.size());
    std::vector<std::uint32_t> spans(objects + 1, 0);
    std::size_t out = 0;
    for (std::size_t i = 0; i < objects; ++i) {
      for (std::uint32_t k = object_spans.verts[i]; k < object_spans.verts[i + 1]; ++k) {
        positions[out++] = VVcoG[k];
      }
      for (std::uint32_t b = first_[i]; b < first_[i + 1]; ++b) positions[out++] = VVcoG[list_[b]];
      spans[i + 1] = static_cast<std::uint32_t>(out);
    }
    VVcoG = std::move(positions);
    object_spans.verts = std::move(spans);
  }

 private:
  std::size_t vertex_count_;
  std::vector<std::uint32_t> first_;  // per object: its first entry of list_
  Table<std::uint32_t> list_;         // file vertices copied, object after object
  Table<std::uint32_t> owner_;        // per file vertex: 1 + the object that copied it last
  Table<std::uint32_t> at_;           // per file vertex: its index in that object's mesh
};

// Whether a face of at least three corners is resolved as the reading pass stored it and needs
// no mending: every vertex reference positive and naming a vertex of the file, no corner naming
// its neighbour's vertex (the last and the first included), every texture reference naming a
// coordinate or none. Most faces of most files are such; they skip the general resolution
// below, which gives them the same result. Tested without a branch per corner; inlined into
// both of its loops (as a call per face it cost the conversion 4 % more instructions).
[[gnu::always_inline]] inline bool stays_as_read(const std::int32_t* vertex,
                                                 const std::int32_t* texture,
                                                 std::uint32_t corners, std::int64_t all_vertices,
                                                 std::int64_t all_uvs) {
  // Counts are below 2^31, so a negative reference compares as a large unsigned one.
  const auto vertex_end = static_cast<std::uint32_t>(all_vertices);
  bool plain = true;
  // Triangles and quads, the commonest faces, without a loop.
  if (corners == 3) {
    const auto a = static_cast<std::uint32_t>(vertex[0]);
    const auto b = static_cast<std::uint32_t>(vertex[1]);
    const auto c = static_cast<std::uint32_t>(vertex[2]);
    plain = (a < vertex_end) & (b < vertex_end) & (c < vertex_end) & (a != b) & (b != c) & (c != a);
  } else if (corners == 4) {
    const auto a = static_cast<std::uint32_t>(vertex[0]);
    const auto b = static_cast<std::uint32_t>(vertex[1]);
    const auto c = static_cast<std::uint32_t>(vertex[2]);
    const auto d = static_cast<std::uint32_t>(vertex[3]);
    plain = (a < vertex_end) & (b < vertex_end) & (c < vertex_end) & (d < vertex_end) &
            (a != b) & (b != c) & (c != d) & (d != a);
  } else {
    std::uint32_t before = static_cast<std::uint32_t>(vertex[corners - 1]);
    for (std::uint32_t k = 0; k < corners; ++k) {
      const auto v = static_cast<std::uint32_t>(vertex[k]);
      plain &= (v < vertex_end) & (v != before);
      before = v;
    }
  }
  if (texture != nullptr) {
    // -1 (none) becomes 0, a coordinate's index 1 to all_uvs.
    const auto uv_end = static_cast<std::uint32_t>(all_uvs);
    for (std::uint32_t k = 0; k < corners; ++k) {
      plain &= static_cast<std::uint32_t>(texture[k]) + 1u <= uv_end;
    }
  }
  return plain;
}

// The faces [first, end) that stay as read and name no vertex twice, from `first` on, as long as
// every face before them was kept whole where the reading pass put it: they stay where they are,
// and only their edges are derived (merged mode; `edges` null: none). Returns the first face
// that does not stay, for the general resolution to go on from. Faces of a file of triangles
// are visited with their corner count known where the loop is compiled.
inline std::size_t keep_as_read(const FaceStarts& starts, std::size_t first, std::size_t end,
                                const std::int32_t* vertex, const std::int32_t* texture,
                                std::int64_t all_vertices, std::int64_t all_uvs,
                                RepeatFinder& repeats, EdgeIndex::PartBuilder* edges) {
  std::size_t f = first;
  if (starts.uniform_corners() == 3 && texture == nullptr) {
    // A triangle whose neighbouring corners differ names no vertex twice.
    for (const std::int32_t* v = vertex + 3 * f; f < end; ++f, v += 3) {
      if (!stays_as_read(v, nullptr, 3, all_vertices, all_uvs)) break;
      if (edges != nullptr) edges->add_face(v, 3);
    }
    return f;
  }
  const FaceStarts::Reader read = starts.reader();
  for (; f < end; ++f) {
    const std::uint32_t s = read[f];
    const std::uint32_t corners = read[f + 1] - s;
    if (corners < 3 ||
        !stays_as_read(vertex + s, texture != nullptr ? texture + s : nullptr, corners,
                       all_vertices, all_uvs) ||
        repeats.repeats(vertex + s, corners)) {
      break;
    }
    if (edges != nullptr) edges->add_face(vertex + s, corners);
  }
  return f;
}

// Resolves every corner's stored indices in place, object by object, and drops the faces the
// host cannot hold.
//
// Vertex indices become positions in the mesh being made: in merged mode indices into all
// vertices of the file, in split mode indices into the object's own, followed by the copies of
// other objects' vertices its faces name. Each reference is resolved by its own sign: a positive
// one counts from the file's first vertex, a negative one back from the end of its object's
// vertices. (Resolving every reference of the file by the sign of the first face read the
// positive faces of files that mix both forms backwards, into the wrong vertices.) Texture
// references, resolved by the reading pass, become -1 (the coordinate (0, 0, 0)) where they name
// no coordinate of the file.
//
// A face is mended where the host would see it broken: runs of corners naming the same vertex
// collapse into their first corner. It is dropped whole when one of its corners names no vertex
// of the file (an index out of range, the index 0, a reference that is not a number), when it
// keeps fewer than three corners, or when it still names a vertex twice (the host's validation
// deletes such a polygon). Returns the number of faces dropped. Object face spans, face starts
// and both corner tables are compacted together, so everything reported afterwards describes
// exactly the faces the fill will write.
//
// `edges`, when given (merged mode, where a face's resolved indices are final), derives each kept
// face's edges as soon as the face is resolved, while its corners are still in cache.
int resolve_and_drop(bool split, std::size_t objects, EdgeIndex::PartBuilder* edges) {
  FaceStarts& starts = *VVVfaceVG.starts;
  FaceStarts::Reader read = starts.reader();  // again after every change of the starts
  std::int32_t* vertex = VVVfaceVG.values.data();
  // Null when no object's faces carry texture indices: the read kept no table for them.
  std::int32_t* texture = VVVfaceUvG.values.empty() ? nullptr : VVVfaceUvG.values.data();
  const auto all_vertices = static_cast<std::int64_t>(object_spans.verts[objects]);
  const auto all_uvs = static_cast<std::int64_t>(object_spans.uvs[objects]);
  RepeatFinder repeats(static_cast<std::size_t>(all_vertices));
  BorrowedVertices borrowed(static_cast<std::size_t>(all_vertices), objects);
  int dropped = 0;
  std::size_t out_face = 0;
  std::uint32_t out_corner = 0;
  std::size_t source_face = object_spans.faces[0];
  std::uint32_t s = read[source_face];
  for (std::size_t i = 0; i < objects; ++i) {
    const auto vertex_base = static_cast<std::int64_t>(object_spans.verts[i]);
    const auto vertex_count = static_cast<std::int64_t>(object_spans.verts[i + 1]) - vertex_base;
    const std::size_t source_end = object_spans.faces[i + 1];
    object_spans.faces[i] = static_cast<std::uint32_t>(out_face);
    std::size_t f = source_face;
    if (!split && out_face == f && out_corner == s) {
      f = keep_as_read(starts, f, source_end, vertex, texture, all_vertices, all_uvs, repeats,
                       edges);
      out_face = f;
      out_corner = s = read[f];
    }
    for (; f < source_end; ++f) {
      const std::uint32_t e = read[f + 1];
      const std::uint32_t corners = e - s;
      std::int32_t* out_vertex = vertex + out_corner;
      std::int32_t* out_texture = texture != nullptr ? texture + out_corner : nullptr;
      bool keep = corners >= 3;
      bool run = false;  // a corner names the vertex of the corner before it
      std::uint32_t first_unresolved = 0;
      if (keep && stays_as_read(vertex + s, texture != nullptr ? texture + s : nullptr, corners,
                                all_vertices, all_uvs)) {
        if (out_corner != s) {
          std::memmove(out_vertex, vertex + s, corners * sizeof(std::int32_t));
          if (texture != nullptr) {
            std::memmove(out_texture, texture + s, corners * sizeof(std::int32_t));
          }
        }
        first_unresolved = corners;
      }
      for (std::uint32_t k = first_unresolved; k < corners && keep; ++k) {
        // Stored references: n - 1 for n, -n - 1 for -n, -1 for none (see the reading pass).
        const std::int64_t stored = vertex[s + k];
        std::int64_t index = -1;
        if (stored >= 0) {
          index = stored;
        } else if (stored != -1) {
          index = vertex_base + vertex_count + 1 + stored;
        }
        keep = stored != -1 && index >= 0 && index < all_vertices;
        out_vertex[k] = static_cast<std::int32_t>(index);
        run = run || (k > 0 && out_vertex[k] == out_vertex[k - 1]);
        if (texture != nullptr) {
          const std::int64_t t = texture[s + k];
          out_texture[k] = t >= 0 && t < all_uvs ? static_cast<std::int32_t>(t) : -1;
        }
      }
      std::uint32_t kept = corners;
      if (keep) {
        if (run || out_vertex[corners - 1] == out_vertex[0]) {
          kept = collapse_repeats(out_vertex, out_texture, corners);
        }
        keep = kept >= 3 && !repeats.repeats(out_vertex, kept);
      }
      if (keep) {
        if (edges != nullptr) edges->add_face(out_vertex, kept);
        if (split) {
          for (std::uint32_t k = 0; k < kept; ++k) {
            out_vertex[k] = borrowed.local(i, out_vertex[k], vertex_base, vertex_count);
          }
        }
        // Unchanged while no face before it was dropped or shortened.
        if (out_face != f || out_corner != s) {
          starts.set(out_face, out_corner);
          read = starts.reader();
        }
        out_corner += kept;
        ++out_face;
      } else {
        ++dropped;
      }
      s = e;
    }
    borrowed.end_object(i);
    source_face = source_end;
  }
  object_spans.faces[objects] = static_cast<std::uint32_t>(out_face);
  starts.shrink_to(out_face + 1);
  starts.set(out_face, out_corner);
  VVVfaceVG.values.shrink_to(out_corner);
  VVVfaceUvG.values.shrink_to(out_corner);
  if (split) borrowed.append_to_positions(objects);
  return dropped;
}

constexpr std::string_view no_name = "NO_NAME";  // the name of an object without an "o" line

// A name into a 64-byte slot: at most 63 bytes of text (cut between characters), then zeros.
void write_name(char* slot, std::string_view name) {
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
  VVcornerUvG.release();
  if (objects > 0) {
    VVcornerUvG = UvTable::indexed(VVVfaceUvG.starts, std::move(VVVfaceUvG.values), VVuvG);
    VcoG = std::move(VVcoG);
    polyVertsG = std::move(VVVfaceVG);
    VVVfaceUvG.release();
    VVVfaceVG.release();
  }
  VVcoG.release();
  if (reported_meshes == 0) return;  // the scan reported no mesh: the caller sized for none
  put(r_edges, 0, VVedgeG.edge_count());
  put(r_loops, 0, polyVertsG.values.size());
  put(r_verts, 0, VcoG.size());
  put(r_polys, 0, polyVertsG.face_count());
  if (QsObjNameG.empty()) QsObjNameG.push_back(no_name);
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
  // The caller sized its arrays for the meshes the scan reported: no more entries are written,
  // and entries for reported meshes that have nothing to convert (a second conversion) get
  // zero counts.
  const std::size_t entries = reported_meshes;
  for (std::size_t i = objects; i < entries; ++i) {
    put(r_edges, i, 0);
    put(r_loops, i, 0);
    put(r_verts, i, 0);
    put(r_polys, i, 0);
    if (r_names != nullptr) {
      write_name(r_names + i * name_slot_bytes, i < QsObjNameG.size() ? QsObjNameG[i] : no_name);
    }
    put(r_uv_flags, i, 0);
  }
  for (std::size_t i = 0; i < objects; ++i) {
    const std::size_t first = object_spans.faces[i];
    const std::size_t end = object_spans.faces[i + 1];
    const std::size_t vertex_count = object_spans.verts[i + 1] - object_spans.verts[i];
    const EdgeIndex::Part& part = VVVedgeG.add_part(VVVfaceVG, first, end, vertex_count);
    if (i >= entries) continue;
    const FaceStarts& starts = *VVVfaceVG.starts;
    put(r_edges, i, part.edge_count);
    put(r_loops, i, starts[end] - starts[first]);
    put(r_verts, i, vertex_count);
    put(r_polys, i, end - first);
    if (r_names != nullptr) {
      write_name(r_names + i * name_slot_bytes, i < QsObjNameG.size() ? QsObjNameG[i] : no_name);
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

  // The merged mesh's edges are derived during the resolution (the split meshes' afterwards,
  // once each object's borrowed vertices are counted), so a previous merged result goes first.
  if (!split) {
    VcoG.release();
    polyVertsG.release();
    VVedgeG.release();
  }
  if (objects > 0) {
    int dropped = 0;
    if (split) {
      dropped = resolve_and_drop(split, objects, nullptr);
    } else {
      EdgeIndex::PartBuilder edges(VVedgeG, VVcoG.size(), VVVfaceVG.values.size());
      dropped = resolve_and_drop(split, objects, &edges);
      edges.finish();
    }
    if (dropped > 0) {
      console_print("★★★ 丢弃坏面 %d 个: 顶点索引越界, 少于3个角或顶点重复\n", dropped);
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
