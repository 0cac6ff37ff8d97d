// The mesh queries' state record and its reset.
#include "mesh/query_state.h"

namespace quill::mesh {

QueryState& query_state() {
  static QueryState state;
  return state;
}

base::Table<FanTriangle>& triVertsG = query_state().fan_triangles;
base::Table<Vec3>& faceCentresG = query_state().face_centres;
base::Table<Vec3>& faceNormalsG = query_state().face_normals;
base::Table<Vec3>& pubCentresG = query_state().published_centres;
base::Table<Vec3>& pubNormalsG = query_state().published_normals;

void reset_query_state() {
  QueryState& state = query_state();
  state.fan_triangles.release();
  state.face_centres.release();
  state.face_normals.release();
  state.published_centres.release();
  state.published_normals.release();
  state.last_normal = Vec3{0.0F, 0.0F, 0.0F};
}

}  // namespace quill::mesh
