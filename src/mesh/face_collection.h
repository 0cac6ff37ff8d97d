// The face collection: for every face of a mesh object (its polygons, or the fan triangles that
// split them) the centre and the unit normal, in object or world space, written straight into the
// caller's arrays. Each call writes exactly its own faces: totpoly entries for polygons, the
// fan-triangle count for triangles.
#pragma once

#include "host/layout.h"

namespace quill::mesh {

// ΔΔΔ收集面丅丄: the centres and normals of the faces of `object`, 3 floats per face, into `centres`
// and `normals` (either may be null: that output is skipped). A null object, a non-mesh object or
// one without mesh data writes nothing.
// Normals: a triangle's from its two edges c0 - c1 and c1 - c2, a polygon of four or more corners
// from its diagonals c0 - c2 and c1 - c3; (0, 0, 0) when either is shorter than the near-zero rule
// allows or the cross product is; a face of fewer than three corners repeats the last normal (of
// this call or an earlier one). In world space the corners are transformed first and the normal
// taken from them; a centre is the mean of the untransformed corners, transformed.
void collect_faces_into(const host::Object* object, bool triangles, bool world, float* centres,
                        float* normals);

}  // namespace quill::mesh
