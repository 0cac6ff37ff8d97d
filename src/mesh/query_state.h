// The mesh queries' process-wide state: the fan triangles of the last mesh collected and the
// face collection's working and published lists. The queries own these tables; the import's
// polygon tables are never touched by a query, so a query run in the middle of an import changes
// nothing the import writes. Flat tables, reused from call to call: a query on a mesh no larger
// than one seen before allocates nothing. Main thread only, unguarded.
#pragma once

#include <cstdint>

#include "base/flat_table.h"
#include "mesh/elements.h"

namespace quill::mesh {

// One fan triangle: the polygon's first corner, corner j - 1 and corner j, as vertex indices.
struct FanTriangle {
  std::uint32_t v[3];
};

struct QueryState {
  base::Table<FanTriangle> fan_triangles;  // of the last triangle-mode build
  base::Table<Vec3> face_centres;          // working lists of the collection in progress
  base::Table<Vec3> face_normals;
  base::Table<Vec3> published_centres;     // what the face collection export writes out
  base::Table<Vec3> published_normals;
  Vec3 last_normal{0.0F, 0.0F, 0.0F};      // serves faces of fewer than three corners
};

QueryState& query_state();

// The tables under the names the system gives them.
extern base::Table<FanTriangle>& triVertsG;
extern base::Table<Vec3>& faceCentresG;
extern base::Table<Vec3>& faceNormalsG;
extern base::Table<Vec3>& pubCentresG;
extern base::Table<Vec3>& pubNormalsG;

// Returns the state to what it is when the library is loaded: every table empty (storage freed),
// the last normal (0, 0, 0).
void reset_query_state();

}  // namespace quill::mesh
