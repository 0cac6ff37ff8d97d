// Counts of an existing host mesh object, read in place: vertices, polygons, fan triangles, and
// the counts a merge of several copies adds.
#pragma once

#include <cstdint>

#include "host/layout.h"

namespace quill::mesh {

// iVertNum凸 / iPolyNum凸: the mesh's totvert / totpoly; 0 for a null object. The object must be a
// mesh object.
int vertex_count(const host::Object* object);
int polygon_count(const host::Object* object);

// i三角面数: the sum over polygons of max(0, totloop - 2), the fan triangles the queries write.
int fan_triangle_count(const host::Object* object);

// Δ合并物体增加点数: (copies - 1) times each count, written where the pointer is not null; nothing
// for a null object.
void merged_copy_counts(const host::Object* object, int copies, std::int32_t* r_verts,
                        std::int32_t* r_edges, std::int32_t* r_loops, std::int32_t* r_polys);

}  // namespace quill::mesh
