// The face collection: for every face of a mesh object (its polygons, or the fan triangles that
// split them) the centre and the unit normal, in object or world space, published in the query
// state for the export to copy out. Both modes publish, so the export always writes exactly this
// call's faces: totpoly entries for polygons, the fan-triangle count for triangles.
#pragma once

#include "host/layout.h"

namespace quill::mesh {

// Collects the faces of `object` into the working lists and publishes them (pubCentresG,
// pubNormalsG). A null object, a non-mesh object or one without mesh data publishes no face.
// Normals: a triangle's from its two edges c0 - c1 and c1 - c2, a polygon of four or more corners
// from its diagonals c0 - c2 and c1 - c3; (0, 0, 0) when either is shorter than the near-zero rule
// allows or the cross product is; a face of fewer than three corners repeats the last normal.
// In world space the corners are transformed first and the normal taken from them.
void collect_faces(const host::Object* object, bool triangles, bool world);

// ΔΔΔ收集面丅丄: collect_faces, then the published centres and normals, 3 floats per face, into
// `centres` and `normals` (either may be null: that output is skipped).
void collect_faces_into(const host::Object* object, bool triangles, bool world, float* centres,
                        float* normals);

}  // namespace quill::mesh
