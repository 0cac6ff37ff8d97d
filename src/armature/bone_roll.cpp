// Bone roll, bone_mat copies, marker placement, quaternion normalisation and the channel dump.
#include "armature/bone_roll.h"

#include <cstring>

#include "diag/diag.h"
#include "math/rotation.h"

namespace quill::armature {
namespace {

// Views nine consecutive floats as three rows of three without copying: element [1][0] is float 3.
// The pointer must not be null, so callers test it first.
const math::Mat3& as_mat3(const float* matrix) {
  return *reinterpret_cast<const math::Mat3*>(matrix);
}

// The format must contain exactly three %f, each of which reads a double.
void print_vector(const char* format, const float v[3]) {
  console_print(format, static_cast<double>(v[0]), static_cast<double>(v[1]),
                static_cast<double>(v[2]));
}

}  // namespace

// Both outputs are optional and independent. `axis` receives row 1 of the matrix, floats 3 to 5. A
// null matrix returns 0 and leaves both outputs untouched, so 0 does not prove a matrix was read.
float matrix_axis_roll(const float* matrix, float* axis, float* roll) {
  if (matrix == nullptr) return 0.0F;
  const math::Mat3& m = as_mat3(matrix);
  if (axis != nullptr) math::copy3(m[1], axis);
  const float result = math::matrix_roll(m);
  if (roll != nullptr) *roll = result;
  return result;
}

float channel_roll(const host::bPoseChannel* channel) {
  if (channel == nullptr || channel->bone == nullptr) return 0.0F;
  return math::matrix_roll(channel->bone->bone_mat);
}

// A null matrix returns before the bone is touched, so its roll is kept. With a null bone the roll
// is still computed and returned. No other field of the bone changes.
float apply_roll(const float* matrix, host::Bone* bone) {
  if (matrix == nullptr) return 0.0F;
  const float roll = math::matrix_roll(as_mat3(matrix));
  if (bone != nullptr) bone->roll = roll;
  return roll;
}

void copy_bone_matrix(const host::bPoseChannel* channel, float* out) {
  if (channel == nullptr || channel->bone == nullptr || out == nullptr) return;
  // sizeof covers the whole array, so `out` needs room for the full bone_mat.
  std::memcpy(out, channel->bone->bone_mat, sizeof channel->bone->bone_mat);
}

void place_markers(host::Object* o1, host::Object* o2, host::Object* o3, host::Object* o4,
                   host::Object* o5, const host::bPoseChannel* channel) {
  if (channel == nullptr) return;
  // One byte longer than the field and zero-filled, so the copy stays terminated even if the name
  // uses its whole field.
  char name[sizeof channel->name + 1] = {};
  std::memcpy(name, channel->name, sizeof channel->name);
  console_print("bpc＝%s\n", name);
  if (o3 != nullptr) {
    math::copy3(channel->pose_mat[3], o3->loc);
    // quaternion_of takes a 3x3 matrix, so the rotation part is picked out of the 4x4 pose matrix;
    // row 3, the position, has already gone to loc.
    const math::Mat3 rotation = {
        {channel->pose_mat[0][0], channel->pose_mat[0][1], channel->pose_mat[0][2]},
        {channel->pose_mat[1][0], channel->pose_mat[1][1], channel->pose_mat[1][2]},
        {channel->pose_mat[2][0], channel->pose_mat[2][1], channel->pose_mat[2][2]}};
    math::quaternion_of(rotation, o3->quat);
  }
  if (o4 != nullptr) math::copy4(channel->chan_mat, o4->obmat);
  const host::Bone* bone = channel->bone;
  // The rest-position markers o5 and o1 need a bone; without one they stay where they are, while
  // the pose markers are still placed.
  if (bone != nullptr && o5 != nullptr) math::copy4(bone->arm_mat, o5->obmat);
  if (bone != nullptr && o1 != nullptr) math::copy3(bone->arm_mat[3], o1->loc);
  // Written last: if one object is passed as both o1 and o2, its location ends at pose_head.
  if (o2 != nullptr) math::copy3(channel->pose_head, o2->loc);
}

// Works in place on `q` and passes back the math routine's result; null gives 0 and changes
// nothing.
float normalize_quaternion(float* q) {
  return q != nullptr ? math::normalize_quaternion(q) : 0.0F;
}

void print_channel(const host::bPoseChannel* channel) {
  if (channel == nullptr) return;
  // Only the first three floats of row 0 are printed, not the whole pose matrix.
  print_vector("bpc->pose_mat=%f  %f  %f \n", channel->pose_mat[0]);
  print_vector("bpc->pose_head=%f  %f  %f \n", channel->pose_head);
  print_vector("bpc->pose_tail=%f  %f  %f \n", channel->pose_tail);
}

}  // namespace quill::armature
