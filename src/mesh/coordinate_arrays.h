// Coordinate arrays of a mesh object exchanged with caller-owned float arrays (packed triples,
// 12 bytes each), polygon and fan-triangle centres, and the console dump of one shape-key block.
// All of them work on the object's active coordinates (mesh/active_coords.h) and do nothing for a
// null object, an object that is not a mesh object, or one without mesh data.
#pragma once

#include <cstdint>

#include "host/layout.h"

namespace quill::mesh {

// Lf3_oCo / Lf3_oCoSafe: triple i of `source` becomes active coordinate i, for the first
// min(count, what the active coordinates can take) vertices; a count of 0 or less writes nothing.
void copy_into_mesh(const float* source, std::int64_t count, host::Object* object);
// The vertex count Lf3_oCo copies (totvert of a mesh object, else 0).
std::int64_t mesh_vertex_count(const host::Object* object);

// mv_Lf3: the totvert active coordinates into `destination`, times obmat when `world`.
void copy_out_of_mesh(const host::Object* object, bool world, float* destination);

// mp_Lf3: totpoly polygon centres (means of the corners; (0, 0, 0) for a polygon without corners),
// times obmat when `world`.
void polygon_centres(const host::Object* object, float* destination, bool world);

// mp_Ψ2f: world-space centres, one per polygon or (with `triangles`) one per fan triangle, entry k
// written through destinations[k]; null entries are skipped.
void centres_through_pointers(const host::Object* object, bool triangles,
                              float* const* destinations);

// PTSKco: block `index` of the object's key (getKeyBlock) printed as 3 * totelem lines
// "C__kb->data=%f"; nothing beyond the lookup's messages when there is no block or no data.
void print_key_block(const host::Object* object, std::int32_t index);

}  // namespace quill::mesh
