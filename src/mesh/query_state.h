// The mesh queries' process-wide state: the last normal of the face collection, which a face of
// fewer than three corners repeats (also across calls), and its scratch lists for an output the
// caller does not want. The queries walk the host's polygon and loop arrays in place and keep no
// polygon table: the import's polygon tables are never touched by a query, so a query run in the
// middle of an import changes nothing the import writes. The scratch lists are flat tables reused
// from call to call. Main thread only, unguarded.
#pragma once

#include <cstdint>

#include "base/flat_table.h"
#include "mesh/elements.h"

namespace quill::mesh {

struct QueryState {
  base::Table<Vec3> face_centres;      // scratch for a collection without a centres array
  base::Table<Vec3> face_normals;      // scratch for a collection without a normals array
  Vec3 last_normal{0.0F, 0.0F, 0.0F};  // serves faces of fewer than three corners
};

QueryState& query_state();

// The lists under the names the system gives them.
extern base::Table<Vec3>& faceCentresG;
extern base::Table<Vec3>& faceNormalsG;

// Returns the state to what it is when the library is loaded: the lists empty (storage freed),
// the last normal (0, 0, 0).
void reset_query_state();

}  // namespace quill::mesh
