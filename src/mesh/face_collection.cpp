// The face collection: centres and normals of polygons or fan triangles in one pass over the
// host's polygon and loop arrays, written into the caller's arrays (or the query state's scratch
// lists for an output the caller does not want). The branch on world space is taken once per call.
#include "mesh/face_collection.h"

#include <cmath>

#include "math/matrix.h"
#include "mesh/active_coords.h"
#include "mesh/polygons.h"
#include "mesh/query_state.h"

namespace quill::mesh {
namespace {

// Small helpers take and give Vec3 by reference: a 12-byte value crosses a call packed into two
// registers, and unpacking it through the stack stalled the whole collection.
inline Vec3 minus(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
inline float squared(const Vec3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

// Object space (no matrix) or world space (a copy of obmat: held by value, the compiler knows no
// store into the output arrays changes it).
template <bool World>
struct Space {
  float m[4][4];
  Vec3 place(const Vec3& p) const {
    if constexpr (!World) {
      return p;
    } else {
      return Vec3{m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
                  m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
                  m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
    }
  }
};

// The unit normal of a x b, or (0, 0, 0) when a, b or their cross product counts as zero.
inline void unit_cross(const Vec3& a, const Vec3& b, Vec3& r_normal) {
  r_normal = Vec3{0.0F, 0.0F, 0.0F};
  if (squared(a) < math::zero_squared_length || squared(b) < math::zero_squared_length) return;
  const Vec3 n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  const float length = std::sqrt(squared(n));
  if (length < math::zero_length) return;
  const float factor = 1.0F / length;
  r_normal = factor != 1.0F ? Vec3{n.x * factor, n.y * factor, n.z * factor} : n;
}

inline Vec3 mean(const Vec3& sum, std::int32_t count) {
  if (count == 0) return Vec3{0.0F, 0.0F, 0.0F};
  const auto n = static_cast<float>(count);
  return Vec3{sum.x / n, sum.y / n, sum.z / n};
}

struct Faces {
  const Polygons& polygons;
  const ActiveCoords& coords;
  Vec3* centres;
  Vec3* normals;
  Vec3 last_normal;

  Vec3 corner(std::int32_t p, std::int32_t j) const { return coords.at(polygons.vertex(p, j)); }
};

template <bool World>
void collect_triangles(Faces& faces, Space<World> space) {
  std::size_t f = 0;
  for (std::int32_t p = 0; p < faces.polygons.count(); ++p) {
    const std::int32_t n = faces.polygons.corner_count(p);
    if (n < 3) continue;
    const Vec3 first = faces.corner(p, 0);
    const Vec3 placed_first = space.place(first);
    Vec3 previous = faces.corner(p, 1);
    Vec3 placed_previous = space.place(previous);
    for (std::int32_t j = 2; j < n; ++j, ++f) {
      const Vec3 current = faces.corner(p, j);
      const Vec3 placed = space.place(current);
      const Vec3 sum{first.x + previous.x + current.x, first.y + previous.y + current.y,
                     first.z + previous.z + current.z};
      faces.centres[f] = space.place(mean(sum, 3));
      unit_cross(minus(placed_first, placed_previous), minus(placed_previous, placed),
                 faces.normals[f]);
      faces.last_normal = faces.normals[f];
      previous = current;
      placed_previous = placed;
    }
  }
}

template <bool World>
void collect_polygons(Faces& faces, Space<World> space) {
  for (std::int32_t p = 0; p < faces.polygons.count(); ++p) {
    const std::int32_t n = faces.polygons.corner_count(p);
    Vec3 sum{0.0F, 0.0F, 0.0F};
    Vec3 c[4];
    for (std::int32_t j = 0; j < n; ++j) {
      const Vec3 point = faces.corner(p, j);
      sum = Vec3{sum.x + point.x, sum.y + point.y, sum.z + point.z};
      if (j < 4) c[j] = space.place(point);
    }
    const auto f = static_cast<std::size_t>(p);
    faces.centres[f] = space.place(mean(sum, n));
    if (n == 3) unit_cross(minus(c[0], c[1]), minus(c[1], c[2]), faces.last_normal);
    if (n > 3) unit_cross(minus(c[0], c[2]), minus(c[1], c[3]), faces.last_normal);
    faces.normals[f] = faces.last_normal;
  }
}

// The caller's array, or the scratch list sized for the faces when the caller gives none.
Vec3* output(float* caller, base::Table<Vec3>& scratch, std::size_t faces) {
  if (caller != nullptr) return reinterpret_cast<Vec3*>(caller);
  scratch.size_for_writing(faces);
  return scratch.data();
}

}  // namespace

void collect_faces_into(const host::Object* object, bool triangles, bool world, float* centres,
                        float* normals) {
  const host::Mesh* mesh = mesh_of_mesh_object(object);
  if (mesh == nullptr) return;
  QueryState& state = query_state();
  const ActiveCoords coords = ActiveCoords::of(object);
  const Polygons polygons(*mesh);
  const auto count = static_cast<std::size_t>(triangles ? polygons.fan_total() : polygons.count());
  Faces faces{polygons, coords, output(centres, state.face_centres, count),
              output(normals, state.face_normals, count), state.last_normal};
  Space<true> world_space{};
  math::copy4(object->obmat, world_space.m);
  const Space<false> object_space{};
  if (triangles && world) collect_triangles(faces, world_space);
  if (triangles && !world) collect_triangles(faces, object_space);
  if (!triangles && world) collect_polygons(faces, world_space);
  if (!triangles && !world) collect_polygons(faces, object_space);
  state.last_normal = faces.last_normal;
}

}  // namespace quill::mesh
