// The face collection: centres and normals of polygons or fan triangles, into flat tables of the
// query state that are reused from call to call and published by swapping.
#include "mesh/face_collection.h"

#include <cmath>
#include <utility>

#include "math/matrix.h"
#include "mesh/active_coords.h"
#include "mesh/polygons.h"
#include "mesh/query_state.h"

namespace quill::mesh {
namespace {

// The first four corners of a face (transformed in world space) and the sum of all its
// untransformed corners.
struct FaceCorners {
  Vec3 first[4];
  Vec3 sum{0.0F, 0.0F, 0.0F};
  std::int32_t count = 0;
};

class FaceBuilder {
 public:
  FaceBuilder(const host::Object& object, bool world, QueryState& state)
      : object_(object), world_(world), state_(state) {}

  void add(FaceCorners& face, Vec3 p) const {
    face.sum.x += p.x;
    face.sum.y += p.y;
    face.sum.z += p.z;
    if (face.count < 4) face.first[face.count] = in_space(p);
    ++face.count;
  }

  void finish(const FaceCorners& face, std::size_t f) {
    Vec3 centre{0.0F, 0.0F, 0.0F};
    if (face.count > 0) {
      const auto n = static_cast<float>(face.count);
      centre = Vec3{face.sum.x / n, face.sum.y / n, face.sum.z / n};
    }
    state_.face_centres[f] = in_space(centre);
    state_.face_normals[f] = normal_of(face);
  }

 private:
  Vec3 in_space(Vec3 p) const {
    if (!world_) return p;
    const float point[3] = {p.x, p.y, p.z};
    float out[3];
    math::transform_point(object_.obmat, point, out);
    return Vec3{out[0], out[1], out[2]};
  }

  Vec3 normal_of(const FaceCorners& face) {
    if (face.count < 3) return state_.last_normal;
    const Vec3* c = face.first;
    const bool triangle = face.count == 3;
    // A triangle's edges c0 - c1 and c1 - c2; a larger polygon's diagonals c0 - c2 and c1 - c3.
    const Vec3& a_end = triangle ? c[1] : c[2];
    const Vec3& b_end = triangle ? c[2] : c[3];
    const float a[3] = {c[0].x - a_end.x, c[0].y - a_end.y, c[0].z - a_end.z};
    const float b[3] = {c[1].x - b_end.x, c[1].y - b_end.y, c[1].z - b_end.z};
    float n[3] = {0.0F, 0.0F, 0.0F};
    if (math::squared_length(a) >= math::zero_squared_length &&
        math::squared_length(b) >= math::zero_squared_length) {
      math::cross(a, b, n);
    }
    math::normalize(n);
    state_.last_normal = Vec3{n[0], n[1], n[2]};
    return state_.last_normal;
  }

  const host::Object& object_;
  bool world_;
  QueryState& state_;
};

std::size_t face_count(const Polygons& polygons, bool triangles) {
  if (!triangles) return static_cast<std::size_t>(polygons.count());
  return static_cast<std::size_t>(polygons.fan_total());
}

void collect_polygons(const Polygons& polygons, const ActiveCoords& coords, FaceBuilder& builder) {
  for (std::int32_t p = 0; p < polygons.count(); ++p) {
    FaceCorners face;
    const std::int32_t n = polygons.corner_count(p);
    for (std::int32_t j = 0; j < n; ++j) builder.add(face, coords.at(polygons.vertex(p, j)));
    builder.finish(face, static_cast<std::size_t>(p));
  }
}

void collect_triangles(const Polygons& polygons, const ActiveCoords& coords,
                       FaceBuilder& builder) {
  std::size_t f = 0;
  for (std::int32_t p = 0; p < polygons.count(); ++p) {
    const std::int32_t n = polygons.corner_count(p);
    if (n < 3) continue;
    const Vec3 first = coords.at(polygons.vertex(p, 0));
    Vec3 previous = coords.at(polygons.vertex(p, 1));
    for (std::int32_t j = 2; j < n; ++j) {
      const Vec3 current = coords.at(polygons.vertex(p, j));
      FaceCorners face;
      builder.add(face, first);
      builder.add(face, previous);
      builder.add(face, current);
      builder.finish(face, f++);
      previous = current;
    }
  }
}

void write_out(const base::Table<Vec3>& list, float* out) {
  if (out == nullptr) return;
  for (std::size_t i = 0; i < list.size(); ++i) {
    out[3 * i] = list[i].x;
    out[3 * i + 1] = list[i].y;
    out[3 * i + 2] = list[i].z;
  }
}

}  // namespace

void collect_faces(const host::Object* object, bool triangles, bool world) {
  QueryState& state = query_state();
  const host::Mesh* mesh = mesh_of_mesh_object(object);
  if (mesh == nullptr) {
    state.published_centres.clear();
    state.published_normals.clear();
    return;
  }
  const ActiveCoords coords = ActiveCoords::of(object);
  const Polygons polygons(*mesh);
  const std::size_t faces = face_count(polygons, triangles);
  state.face_centres.size_for_writing(faces);
  state.face_normals.size_for_writing(faces);
  FaceBuilder builder(*object, world, state);
  if (triangles) {
    collect_triangles(polygons, coords, builder);
  } else {
    collect_polygons(polygons, coords, builder);
  }
  std::swap(state.face_centres, state.published_centres);
  std::swap(state.face_normals, state.published_normals);
}

void collect_faces_into(const host::Object* object, bool triangles, bool world, float* centres,
                        float* normals) {
  collect_faces(object, triangles, world);
  write_out(pubCentresG, centres);
  write_out(pubNormalsG, normals);
}

}  // namespace quill::mesh
