// The expected import, from tinyobjloader's reading and the system's rules.
#include "reference_model.h"

#include <tiny_obj_loader.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>

namespace quill::testing {
namespace {

// The file as a sequence of statements, in tinyobjloader's reading of which lines are vertex,
// texture and face lines, cut into the system's objects.
struct ObjectSpan {
  int first_vertex = 0;
  int vertex_count = 0;
  int first_texcoord = 0;
  int texcoord_count = 0;
  bool probed = false;    // its first face was seen
  bool textured = false;  // that face carries texture indices
};

struct Statements {
  std::vector<ObjectSpan> objects;
  std::vector<int> face_object;  // per face of three or more corners: its object
  std::vector<int> face_corners;
  std::vector<std::vector<tinyobj::index_t>> face_raw;  // its indices as written (1-based, signed)
  int short_faces = 0;             // faces of one or two corners
  bool new_object_at_vertex = true;
  int vertices = 0;
  int texcoords = 0;
  int texcoords_before_objects = 0;
  // Faces before the first vertex line are held for the first object, and the first of them is
  // the face whose corners decide whether that object has texture coordinates.
  bool probed_before_objects = false;
  bool textured_before_objects = false;
};

void on_vertex(void* data, tinyobj::real_t, tinyobj::real_t, tinyobj::real_t, tinyobj::real_t) {
  auto& s = *static_cast<Statements*>(data);
  if (s.new_object_at_vertex) {
    ObjectSpan span;
    span.first_vertex = s.vertices;
    span.first_texcoord = s.texcoords;
    // Texture lines before the first vertex line are held for the first object, so that indices
    // counted from the start of the file keep naming the same lines.
    if (s.objects.empty()) {
      span.first_texcoord = 0;
      span.texcoord_count = s.texcoords_before_objects;
      span.probed = s.probed_before_objects;
      span.textured = s.textured_before_objects;
    }
    s.objects.push_back(span);
    s.new_object_at_vertex = false;
  }
  ++s.objects.back().vertex_count;
  ++s.vertices;
}

void on_texcoord(void* data, tinyobj::real_t, tinyobj::real_t, tinyobj::real_t) {
  auto& s = *static_cast<Statements*>(data);
  if (s.objects.empty()) {
    ++s.texcoords_before_objects;
  } else {
    ++s.objects.back().texcoord_count;
  }
  ++s.texcoords;
}

void on_face(void* data, tinyobj::index_t* indices, int count) {
  auto& s = *static_cast<Statements*>(data);
  s.new_object_at_vertex = true;
  const bool has_texture = std::any_of(indices, indices + count,
                                       [](const tinyobj::index_t& i) { return i.texcoord_index != 0; });
  bool first_face = false;
  if (s.objects.empty()) {
    first_face = !s.probed_before_objects;
    if (first_face) s.textured_before_objects = has_texture;
    s.probed_before_objects = true;
  } else if (!s.objects.back().probed) {
    first_face = true;
    s.objects.back().probed = true;
    s.objects.back().textured = has_texture;
  }
  const int object = std::max(static_cast<int>(s.objects.size()) - 1, 0);
  if (count < 3) ++s.short_faces;
  if (count >= 3) {
    s.face_object.push_back(object);
    s.face_corners.push_back(count);
    s.face_raw.emplace_back(indices, indices + count);
  }
}

bool read_statements(const std::string& path, Statements& statements) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  tinyobj::callback_t callback;
  callback.vertex_cb = on_vertex;
  callback.texcoord_cb = on_texcoord;
  callback.index_cb = on_face;
  std::string warn, err;
  return tinyobj::LoadObjWithCallback(in, callback, &statements, nullptr, &warn, &err);
}

// The text after the letter of every line that begins with 'o' (the system's name lines: the
// first character of a line selects its statement), after a byte-order mark at the file's start.
std::vector<std::string> name_lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (text[start] == 'o') names.push_back(text.substr(start + 1, end - start - 1));
    start = end + 1;
  }
  return names;
}

struct Corner {
  int vertex;
  int texcoord;  // -1: none
};

int count_edges(const std::vector<std::vector<ExpectedCorner>>& polygons) {
  std::set<std::pair<int, int>> edges;
  for (const auto& polygon : polygons) {
    for (std::size_t c = 0; c < polygon.size(); ++c) {
      const int a = polygon[c].vertex;
      const int b = polygon[(c + 1) % polygon.size()].vertex;
      edges.insert(std::minmax(a, b));
    }
  }
  return static_cast<int>(edges.size());
}

std::string trimmed(std::string text) {
  const char* blanks = " \t\r\n";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

bool close_enough(float actual, float expected, float scale) {
  if (std::isnan(expected)) return std::isnan(actual);
  if (std::isinf(expected)) return actual == expected;
  return std::fabs(actual - expected) <= 1e-5f * std::max(1.0f, scale);
}

// The file's text with its lines made as the system makes them, where tinyobjloader makes them
// otherwise: in a file whose first line end is a carriage return alone, every carriage return
// ends a line; a line ending in a backslash (blanks, tabs and carriage returns after it aside) is
// joined to the next, the backslash and the line end becoming blanks. Empty when nothing changes.
std::string joined_lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  bool changed = false;
  const std::size_t first_end = text.find_first_of("\r\n");
  if (first_end != std::string::npos && text[first_end] == '\r' &&
      (first_end + 1 == text.size() || text[first_end + 1] != '\n')) {
    std::replace(text.begin(), text.end(), '\r', '\n');
    changed = true;
  }
  for (std::size_t at = text.find('\\'); at != std::string::npos; at = text.find('\\', at + 1)) {
    std::size_t end = at + 1;
    while (end < text.size() && (text[end] == ' ' || text[end] == '\t' || text[end] == '\r')) ++end;
    if (end < text.size() && text[end] == '\n') {
      std::fill(text.begin() + static_cast<std::ptrdiff_t>(at),
                text.begin() + static_cast<std::ptrdiff_t>(end) + 1, ' ');
      changed = true;
    }
  }
  return changed ? text : std::string();
}

}  // namespace

void turn_y_to_z(float& x, float& y, float& z) {
  const float angle = 1.57079632679489661923f;
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  // Rodrigues' rotation about (1, 0, 0): v c + (a x v) s + a (a . v)(1 - c), a x v = (0, -z, y).
  const float cross_y = -z;
  const float cross_z = y;
  const float turned_x = x * c + x * (1.0f - c);
  const float turned_y = y * c + cross_y * s;
  const float turned_z = z * c + cross_z * s;
  x = turned_x;
  y = turned_y;
  z = turned_z;
}

ExpectedImport expected_import(const std::string& given_path, const ImportOptions& options) {
  ExpectedImport expected;
  std::string path = given_path;
  const std::string joined = joined_lines(given_path);
  if (!joined.empty()) {
    path = write_temporary_file("joined_" + given_path.substr(given_path.find_last_of('/') + 1),
                                joined);
    expected.message = "lines made as the system makes them before tinyobjloader reads the file";
  }
  tinyobj::attrib_t attrib;
  std::vector<tinyobj::shape_t> shapes;
  std::vector<tinyobj::material_t> materials;
  std::string warn, err;
  const std::string folder = path.substr(0, path.find_last_of('/') + 1);
  if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, path.c_str(), folder.c_str(),
                        /*triangulate=*/false)) {
    expected.message = "tinyobjloader does not read it: " + trimmed(err);
    return expected;
  }
  Statements statements;
  if (!read_statements(path, statements)) {
    expected.message = "tinyobjloader's callback reading failed";
    return expected;
  }

  std::vector<std::vector<Corner>> faces;
  for (const tinyobj::shape_t& shape : shapes) {
    std::size_t offset = 0;
    for (const auto corners : shape.mesh.num_face_vertices) {
      std::vector<Corner> face;
      for (std::size_t c = 0; c < corners; ++c) {
        const tinyobj::index_t& index = shape.mesh.indices[offset + c];
        face.push_back({index.vertex_index, index.texcoord_index});
      }
      offset += corners;
      faces.push_back(std::move(face));
    }
  }
  if (faces.size() != statements.face_object.size()) {
    expected.message = "tinyobjloader's two readings disagree on the number of faces (" +
                       std::to_string(faces.size()) + " and " +
                       std::to_string(statements.face_object.size()) + ")";
    return expected;
  }
  for (std::size_t f = 0; f < faces.size(); ++f) {
    if (static_cast<int>(faces[f].size()) != statements.face_corners[f]) {
      expected.message = "tinyobjloader's two readings disagree on face " + std::to_string(f);
      return expected;
    }
  }
  expected.read = true;

  const int vertex_total = static_cast<int>(attrib.vertices.size() / 3);
  auto position = [&](int k, float out[3]) {
    out[0] = attrib.vertices[3 * static_cast<std::size_t>(k)];
    out[1] = attrib.vertices[3 * static_cast<std::size_t>(k) + 1];
    out[2] = attrib.vertices[3 * static_cast<std::size_t>(k) + 2];
    if (options.y_as_z) turn_y_to_z(out[0], out[1], out[2]);
    if (options.size != 1.0f) {
      for (int i = 0; i < 3; ++i) out[i] *= options.size;
    }
  };
  // A corner's coordinate: the one its texture index names anywhere in the file (positive
  // indices count from the file's first "vt" line, negative ones back from the last read, as
  // tinyobjloader resolves them), when its object's first face carries texture indices.
  auto corner_of = [&](const Corner& corner, const ObjectSpan& object, int vertex) {
    ExpectedCorner out;
    out.vertex = vertex;
    const int t = corner.texcoord;
    if (object.textured && t >= 0 && static_cast<std::size_t>(t) * 2 + 1 < attrib.texcoords.size()) {
      out.u = attrib.texcoords[2 * static_cast<std::size_t>(t)];
      out.v = attrib.texcoords[2 * static_cast<std::size_t>(t) + 1];
    }
    return out;
  };

  // Vertex indices as the system resolves them, each by its own sign: a negative index counts
  // back from the end of its object's own vertices, a positive one from the start of the file.
  // tinyobjloader counts negative indices back from the last line read, which is the same
  // wherever an object's vertex lines come before its faces.
  int sign_rule_faces = 0;
  for (std::size_t f = 0; f < faces.size(); ++f) {
    const auto object = static_cast<std::size_t>(statements.face_object[f]);
    if (object >= statements.objects.size()) continue;
    const ObjectSpan& span = statements.objects[object];
    bool differs = false;
    for (std::size_t c = 0; c < faces[f].size(); ++c) {
      const tinyobj::index_t& raw = statements.face_raw[f][c];
      const int v = std::abs(raw.vertex_index);
      int system = v - 1;
      if (raw.vertex_index < 0) system = span.first_vertex + span.vertex_count - v;
      if (system != faces[f][c].vertex) differs = true;
      faces[f][c].vertex = system;
    }
    if (differs) ++sign_rule_faces;
  }
  if (sign_rule_faces > 0) {
    expected.message = std::to_string(sign_rule_faces) +
                       " faces count negative indices back from the end of their object, "
                       "tinyobjloader from the last line read";
  }

  expected.objects = static_cast<int>(statements.objects.size());
  expected.dropped_faces = statements.short_faces;
  const std::vector<std::string> names = name_lines(path);
  const std::size_t mesh_count = options.split ? statements.objects.size() : 1;
  for (std::size_t m = 0; m < mesh_count; ++m) {
    ExpectedMesh mesh;
    int first = 0;
    int count = vertex_total;
    if (options.split) {
      first = statements.objects[m].first_vertex;
      count = statements.objects[m].vertex_count;
    }
    // In split mode, vertices of other objects that the mesh's faces name follow its own, each
    // once, in the order of first use.
    std::vector<int> copied;
    std::vector<int> local_of(static_cast<std::size_t>(vertex_total), -1);
    auto local = [&](int vertex) {
      if (vertex >= first && vertex < first + count) return vertex - first;
      int& at = local_of[static_cast<std::size_t>(vertex)];
      if (at < 0) {
        at = count + static_cast<int>(copied.size());
        copied.push_back(vertex);
      }
      return at;
    };
    for (std::size_t f = 0; f < faces.size(); ++f) {
      const int object = statements.face_object[f];
      if (options.split && object != static_cast<int>(m)) continue;
      if (static_cast<std::size_t>(object) >= statements.objects.size()) {
        ++expected.dropped_faces;  // a file of faces without vertices: no mesh holds them
        continue;
      }
      const bool in_file = std::all_of(faces[f].begin(), faces[f].end(), [&](const Corner& c) {
        return c.vertex >= 0 && c.vertex < vertex_total;
      });
      if (!in_file) {
        ++expected.dropped_faces;
        continue;
      }
      // Runs of corners naming one vertex collapse into their first corner (a face is a
      // cycle); a face that then has fewer than three corners or names a vertex twice is dropped.
      std::vector<Corner> kept;
      for (const Corner& c : faces[f]) {
        if (kept.empty() || kept.back().vertex != c.vertex) kept.push_back(c);
      }
      while (kept.size() > 1 && kept.back().vertex == kept.front().vertex) kept.pop_back();
      std::set<int> distinct;
      for (const Corner& c : kept) distinct.insert(c.vertex);
      if (kept.size() < 3 || distinct.size() != kept.size()) {
        ++expected.dropped_faces;
        continue;
      }
      std::vector<ExpectedCorner> polygon;
      for (const Corner& c : kept) {
        polygon.push_back(corner_of(c, statements.objects[static_cast<std::size_t>(object)],
                                    options.split ? local(c.vertex) : c.vertex));
      }
      mesh.loops += static_cast<int>(polygon.size());
      mesh.polygons.push_back(std::move(polygon));
    }
    for (int k = first; k < first + count; ++k) {
      float p[3];
      position(k, p);
      mesh.positions.insert(mesh.positions.end(), p, p + 3);
    }
    for (const int k : copied) {
      float p[3];
      position(k, p);
      mesh.positions.insert(mesh.positions.end(), p, p + 3);
    }
    mesh.edges = count_edges(mesh.polygons);
    if (options.split) {
      mesh.texture_layer = statements.objects[m].textured;
    } else {
      mesh.texture_layer = std::any_of(statements.objects.begin(), statements.objects.end(),
                                       [](const ObjectSpan& o) { return o.textured; });
    }
    mesh.name = m < names.size() ? names[m] : "NO_NAME";
    expected.meshes.push_back(std::move(mesh));
  }
  return expected;
}

std::vector<std::string> compare_import(const ImportResult& actual, const ExpectedImport& expected) {
  std::vector<std::string> out;
  constexpr std::size_t max_lines = 25;
  auto add = [&](std::string line) {
    if (out.size() < max_lines) out.push_back(std::move(line));
  };
  if (actual.meshes.size() != expected.meshes.size()) {
    add(std::to_string(actual.meshes.size()) + " meshes, expected " +
        std::to_string(expected.meshes.size()));
    return out;
  }
  for (std::size_t m = 0; m < expected.meshes.size(); ++m) {
    const ExpectedMesh& want = expected.meshes[m];
    const DrivenMesh& got = actual.meshes[m];
    const host::Mesh& mesh = *got.mesh;
    const std::string where = "mesh " + std::to_string(m) + ": ";
    const int want_verts = static_cast<int>(want.positions.size() / 3);
    const int want_polys = static_cast<int>(want.polygons.size());
    if (got.counts.verts != want_verts || got.counts.polys != want_polys ||
        got.counts.loops != want.loops || got.counts.edges != want.edges) {
      add(where + "reported " + std::to_string(got.counts.verts) + " vertices, " +
          std::to_string(got.counts.edges) + " edges, " + std::to_string(got.counts.loops) +
          " loops, " + std::to_string(got.counts.polys) + " polygons; expected " +
          std::to_string(want_verts) + ", " + std::to_string(want.edges) + ", " +
          std::to_string(want.loops) + ", " + std::to_string(want_polys));
      continue;  // the arrays do not line up; the counts say enough
    }
    if (got.counts.uv != want.texture_layer) {
      add(where + "texture flag " + std::to_string(got.counts.uv) + ", expected " +
          std::to_string(want.texture_layer));
    }
    // Names are compared without their blanks and line end at either side, and without a comment
    // that follows them; a name of 63 bytes was cut to its slot.
    const std::string name = trimmed(got.name);
    const bool name_cut = got.name.size() == 63;
    const std::string want_name = trimmed(want.name);
    const std::string want_uncommented = trimmed(want.name.substr(0, want.name.find('#')));
    if (!(name == want_name || name == want_uncommented ||
          (name_cut && want_name.rfind(name, 0) == 0))) {
      add(where + "name \"" + got.name + "\", expected \"" + want.name + "\"");
    }
    for (int k = 0; expected.compare_positions && k < want_verts; ++k) {
      const float* co = mesh.mvert[k].co;
      const float* p = &want.positions[3 * static_cast<std::size_t>(k)];
      const float scale = std::max({std::fabs(p[0]), std::fabs(p[1]), std::fabs(p[2])});
      if (!close_enough(co[0], p[0], scale) || !close_enough(co[1], p[1], scale) ||
          !close_enough(co[2], p[2], scale)) {
        add(where + "vertex " + std::to_string(k) + " at (" + std::to_string(co[0]) + ", " +
            std::to_string(co[1]) + ", " + std::to_string(co[2]) + "), expected (" +
            std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ")");
      }
    }
    for (int p = 0; p < want_polys; ++p) {
      const auto& polygon = want.polygons[static_cast<std::size_t>(p)];
      const host::MPoly& poly = mesh.mpoly[p];
      if (poly.totloop != static_cast<int>(polygon.size())) {
        add(where + "polygon " + std::to_string(p) + " has " + std::to_string(poly.totloop) +
            " corners, expected " + std::to_string(polygon.size()));
        continue;
      }
      for (std::size_t c = 0; c < polygon.size(); ++c) {
        const std::size_t loop = static_cast<std::size_t>(poly.loopstart) + c;
        const std::string corner = where + "polygon " + std::to_string(p) + " corner " +
                                   std::to_string(c);
        if (static_cast<int>(mesh.mloop[loop].v) != polygon[c].vertex) {
          add(corner + " names vertex " + std::to_string(mesh.mloop[loop].v) + ", expected " +
              std::to_string(polygon[c].vertex));
        }
        if (!got.counts.uv || mesh.mloopuv == nullptr) continue;
        const host::MLoopUV& uv = mesh.mloopuv[loop];
        const float flag_value = std::bit_cast<float>(uv.flag);
        if (!close_enough(uv.uv[0], polygon[c].u, 1) || !close_enough(uv.uv[1], polygon[c].v, 1) ||
            !close_enough(flag_value, polygon[c].w, 1)) {
          add(corner + " texture (" + std::to_string(uv.uv[0]) + ", " + std::to_string(uv.uv[1]) +
              ", flag " + std::to_string(uv.flag) + "), expected (" + std::to_string(polygon[c].u) +
              ", " + std::to_string(polygon[c].v) + ", flag of " + std::to_string(polygon[c].w) +
              ")");
        }
      }
    }
  }
  return out;
}

}  // namespace quill::testing
