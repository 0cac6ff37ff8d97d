// Counts of an existing mesh object, read in place (the object must be a mesh object).
#include <cstdint>

#include "mesh/mesh_counts.h"
#include "mesh/polygons.h"

namespace quill::mesh {
namespace {

// Takes counts straight from the mesh record behind an object, casting its data pointer with no
// check of the object's type. A null object or null data gives a null mesh, which the counting
// functions turn into 0 and the merge into untouched outputs.
const host::Mesh* mesh_of(const host::Object* object) {
  return object != nullptr ? static_cast<const host::Mesh*>(object->data) : nullptr;
}

// The product is formed in 64 bits and narrowed last.
std::int32_t times(std::int64_t factor, std::int32_t count) {
  return static_cast<std::int32_t>(factor * count);
}

}  // namespace

int vertex_count(const host::Object* object) {
  const host::Mesh* mesh = mesh_of(object);
  return mesh != nullptr ? mesh->totvert : 0;
}

int polygon_count(const host::Object* object) {
  const host::Mesh* mesh = mesh_of(object);
  return mesh != nullptr ? mesh->totpoly : 0;
}

int fan_triangle_count(const host::Object* object) {
  const host::Mesh* mesh = mesh_of(object);
  if (mesh == nullptr) return 0;
  // Walks every polygon: a triangle, a quad and a pentagon give 1 + 2 + 3 = 6.
  return static_cast<int>(Polygons(*mesh).fan_total());
}

void merged_copy_counts(const host::Object* object, int copies, std::int32_t* r_verts,
                        std::int32_t* r_edges, std::int32_t* r_loops, std::int32_t* r_polys) {
  const host::Mesh* mesh = mesh_of(object);
  if (mesh == nullptr) return;
  // One copy is already there: 3 copies of 8 vertices add 16, 1 copy adds 0.
  const std::int64_t more = static_cast<std::int64_t>(copies) - 1;
  if (r_verts != nullptr) *r_verts = times(more, mesh->totvert);
  if (r_edges != nullptr) *r_edges = times(more, mesh->totedge);
  if (r_loops != nullptr) *r_loops = times(more, mesh->totloop);
  if (r_polys != nullptr) *r_polys = times(more, mesh->totpoly);
}

}  // namespace quill::mesh
