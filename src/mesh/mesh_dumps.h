// Console dumps of a mesh object while the add-on's tools are tuned: its counts and first
// elements, and every vertex's flag (which the flag dump also resets to "selected").
#pragma once

#include "host/layout.h"

namespace quill::mesh {

// PT多边形: "mesh->totvert＝%d  totselect=%d", then the first vertex, the second edge and the first
// polygon, each only when the mesh has it. Nothing for a null or non-mesh object.
void print_mesh_summary(const host::Object* object);

// PT另物名: for every vertex "此点i旗%d %f" with its former flag byte and x, setting the flag to 1
// (selected, every other bit clear); then 15 full-width dashes.
void print_and_select_vertices(host::Object* object);

}  // namespace quill::mesh
