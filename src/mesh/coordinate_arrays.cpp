// Coordinate copies in and out of a mesh object, polygon and fan-triangle centres, and the dump of
// one shape-key block. The walks read the host's polygon and loop arrays in place; nothing here
// allocates.
#include "mesh/coordinate_arrays.h"

#include <algorithm>
#include <cstring>

#include "diag/diag.h"
#include "math/matrix.h"
#include "mesh/active_coords.h"
#include "mesh/polygons.h"

namespace quill::mesh {
namespace {

// Moves coordinates between a mesh object and flat float arrays, and computes centres from the
// same coordinates. Each copy or centre query builds an ActiveCoords first, so shape keys are
// respected without the loops knowing about them. Centres are averaged in object space and only
// the result is put through the object's matrix. Output arrays belong to the caller and must have
// room for every entry, since no size is passed in to check against.
void put(float* destination, std::int64_t i, Vec3 value) {
  destination[3 * i] = value.x;
  destination[3 * i + 1] = value.y;
  destination[3 * i + 2] = value.z;
}

Vec3 in_space(const host::Object& object, bool world, Vec3 p) {
  if (!world) return p;
  const float point[3] = {p.x, p.y, p.z};
  float out[3];
  math::transform_point(object.obmat, point, out);
  return Vec3{out[0], out[1], out[2]};
}

// The zero test keeps a polygon without corners from dividing by zero.
Vec3 mean(Vec3 sum, std::int32_t count) {
  if (count == 0) return Vec3{0.0F, 0.0F, 0.0F};
  const auto n = static_cast<float>(count);
  return Vec3{sum.x / n, sum.y / n, sum.z / n};
}

void add(Vec3& sum, Vec3 p) {
  sum.x += p.x;
  sum.y += p.y;
  sum.z += p.z;
}

// Sums all corners, then divides by the corner count. A corner naming a vertex outside the mesh
// adds (0, 0, 0) but still counts in the divisor.
Vec3 polygon_centre(const Polygons& polygons, const ActiveCoords& coords, std::int32_t p) {
  Vec3 sum{0.0F, 0.0F, 0.0F};
  const std::int32_t n = polygons.corner_count(p);
  for (std::int32_t j = 0; j < n; ++j) add(sum, coords.at(polygons.vertex(p, j)));
  return mean(sum, n);
}

// Centre of the fan triangle made of corners 0, j - 1 and j, with j from 2 up. A quad gives
// corners 0, 1, 2 for j = 2 and 0, 2, 3 for j = 3.
Vec3 fan_centre(const Polygons& polygons, const ActiveCoords& coords, std::int32_t p,
                std::int32_t j) {
  Vec3 sum = coords.at(polygons.vertex(p, 0));
  add(sum, coords.at(polygons.vertex(p, j - 1)));
  add(sum, coords.at(polygons.vertex(p, j)));
  return mean(sum, 3);
}

void write_through(float* const* destinations, std::int64_t k, Vec3 value) {
  if (float* out = destinations[k]) put(out, 0, value);
}

Vec3 record_position(const host::MVert& vert) { return Vec3{vert.co[0], vert.co[1], vert.co[2]}; }

// The active coordinates into `destination`, each through `place` (identity or obmat): the block's
// part, then the vertex records' part, each one plain loop.
template <class Place>
void copy_out(const ActiveCoords& coords, float* destination, Place place) {
  // Splitting at the block's end gives what at() would, without its range tests per vertex. With 5
  // block triples and 8 vertices, the first loop covers 0 to 4 and the second 5 to 7.
  const std::int32_t from_block = coords.block_count();
  const Vec3* block = coords.block();
  for (std::int32_t i = 0; i < from_block; ++i) put(destination, i, place(block[i]));
  const host::MVert* verts = coords.verts();
  for (std::int32_t i = from_block; i < coords.vertex_count(); ++i) {
    put(destination, i, place(record_position(verts[i])));
  }
}

}  // namespace

std::int64_t mesh_vertex_count(const host::Object* object) {
  const host::Mesh* mesh = mesh_of_mesh_object(object);
  return mesh != nullptr ? mesh->totvert : 0;
}

void copy_into_mesh(const float* source, std::int64_t count, host::Object* object) {
  // Checked before the coordinates are looked up, so a call with nothing to copy prints no lookup
  // trace.
  if (count <= 0 || source == nullptr) return;
  const ActiveCoords coords = ActiveCoords::of(object);
  // The minimum is taken in 64 bits before narrowing: a count of 5000000000 with 8 writable
  // vertices gives 8, where narrowing first would give an unrelated number.
  const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(count, coords.writable_count()));
  if (n <= 0) return;
  if (coords.keyed()) {
    // A positive n in the keyed case means the block has data, because block_count() stays 0
    // without it. The block is packed triples like the source, so one copy does.
    std::memcpy(coords.block(), source, static_cast<std::size_t>(n) * sizeof(Vec3));
    return;
  }
  host::MVert* verts = coords.verts();
  // Copied record by record so that only co changes and the rest of each vertex record is kept.
  for (std::int32_t i = 0; i < n; ++i) std::memcpy(verts[i].co, source + 3 * i, sizeof(Vec3));
}

void copy_out_of_mesh(const host::Object* object, bool world, float* destination) {
  if (destination == nullptr) return;
  const ActiveCoords coords = ActiveCoords::of(object);
  if (world) {
    // The object is dereferenced only per vertex, and a null object yields an empty set, so this
    // is never reached with null.
    copy_out(coords, destination, [&](Vec3 p) { return in_space(*object, true, p); });
  } else {
    copy_out(coords, destination, [](Vec3 p) { return p; });
  }
}

void polygon_centres(const host::Object* object, float* destination, bool world) {
  const host::Mesh* mesh = mesh_of_mesh_object(object);
  // A non-null mesh also proves the object non-null, which the dereference in the loop relies on.
  if (mesh == nullptr || destination == nullptr) return;
  const ActiveCoords coords = ActiveCoords::of(object);
  const Polygons polygons(*mesh);
  for (std::int32_t p = 0; p < polygons.count(); ++p) {
    put(destination, p, in_space(*object, world, polygon_centre(polygons, coords, p)));
  }
}

void centres_through_pointers(const host::Object* object, bool triangles,
                              float* const* destinations) {
  const host::Mesh* mesh = mesh_of_mesh_object(object);
  if (mesh == nullptr || destinations == nullptr) return;
  const ActiveCoords coords = ActiveCoords::of(object);
  const Polygons polygons(*mesh);
  // Runs across polygons, since each may give several triangles: a quad followed by a triangle
  // fills entries 0, 1 and then 2. It advances past null entries too, so the numbering doesn't
  // depend on which are null.
  std::int64_t k = 0;
  for (std::int32_t p = 0; p < polygons.count(); ++p) {
    if (!triangles) {
      write_through(destinations, k++, in_space(*object, true, polygon_centre(polygons, coords, p)));
      continue;
    }
    // A polygon of n corners gives n - 2 entries, and one with fewer than 3 gives none and takes
    // up no entry.
    for (std::int32_t j = 2; j < polygons.corner_count(p); ++j) {
      write_through(destinations, k++, in_space(*object, true, fan_centre(polygons, coords, p, j)));
    }
  }
}

void print_key_block(const host::Object* object, std::int32_t index) {
  const host::KeyBlock* block = getKeyBlock(object, &index);
  if (block == nullptr || block->data == nullptr) return;
  const auto* values = static_cast<const float*>(block->data);
  // The product is formed in 64 bits, as three times a large totelem can exceed the 32-bit range.
  for (std::int64_t i = 0; i < 3 * static_cast<std::int64_t>(block->totelem); ++i) {
    console_print("C__kb->data=%f\n", static_cast<double>(values[i]));
  }
}

}  // namespace quill::mesh
