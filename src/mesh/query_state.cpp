// The mesh queries' state record and its reset.
#include "mesh/query_state.h"

namespace quill::mesh {

QueryState& query_state() {
  static QueryState state;
  return state;
}

base::Table<Vec3>& faceCentresG = query_state().face_centres;
base::Table<Vec3>& faceNormalsG = query_state().face_normals;

void reset_query_state() {
  QueryState& state = query_state();
  state.face_centres.release();
  state.face_normals.release();
  state.last_normal = Vec3{0.0F, 0.0F, 0.0F};
}

}  // namespace quill::mesh
