// Bone frames and chain alignment. Each export builds its frame in a local: a degenerate chain
// has no frame, and then nothing is written.
#include "armature/bone_alignment.h"

#include "diag/diag.h"
#include "math/matrix.h"

namespace quill::armature {
namespace {

using math::Mat4;

// Shared by the three alignments, so each degenerate case prints the same line.
void report_degenerate() { console_print("!!! 两向量成一直线 Z\n"); }

// n = p x q, or nothing when p, q or n counts as zero.
bool plane_normal(const float p[3], const float q[3], float r_n[3]) {
  // Each vector is tested on its own first, then their cross product, which is also near zero when
  // they are parallel. For p = (2, 0, 0) and q = (0, 3, 0) the normal is (0, 0, 6), not unit
  // length. On false, r_n must not be used.
  if (math::squared_length(p) < math::zero_squared_length ||
      math::squared_length(q) < math::zero_squared_length) {
    return false;
  }
  math::cross(p, q, r_n);
  return math::squared_length(r_n) >= math::zero_squared_length;
}

// The frame with axis 0 along `along`, axis 2 along `normal`, axis 1 their cross product, all
// normalised, and the given origin.
void build_frame(const float along[3], const float normal[3], const float origin[3], Mat4 r_frame) {
  float axis0[3];
  float axis1[3];
  float axis2[3];
  math::copy3(along, axis0);
  // Taking normal x along, in this order, makes the frame right-handed: along X with normal Z
  // gives Z x X = Y. The caller's normal must be perpendicular to `along`, or the axes would not
  // be orthogonal.
  math::cross(normal, along, axis1);
  math::copy3(normal, axis2);
  math::normalize(axis0);
  math::normalize(axis1);
  math::normalize(axis2);
  const float* axes[4] = {axis0, axis1, axis2, origin};
  for (int c = 0; c < 4; ++c) {
    math::copy3(axes[c], r_frame[c]);
    // The fourth components become 0, 0, 0, 1, so the first three entries act as directions and
    // the last as the translation.
    r_frame[c][3] = c == 3 ? 1.0F : 0.0F;
  }
}

// `point` projected into the frame's plane (axes 0 and 1 through its origin).
void project(const Mat4 frame, const Mat4 inverse, const float point[3], float r_out[3]) {
  float local[3];
  math::transform_point(inverse, point, local);
  // In frame coordinates local[2] is the distance from the plane. Leaving it out of the sum drops
  // the point perpendicularly onto the plane and keeps its other two coordinates.
  for (int r = 0; r < 3; ++r) r_out[r] = frame[3][r] + local[0] * frame[0][r] + local[1] * frame[1][r];
}

host::Bone* bone_of(host::bPoseChannel* channel) {
  return channel != nullptr ? channel->bone : nullptr;
}

}  // namespace

void align_to_world(host::bPoseChannel* channel) {
  host::Bone* bone = bone_of(channel);
  if (bone == nullptr) return;
  float v[3];
  math::sub(bone->tail, bone->head, v);
  const float up[3] = {0.0F, 1.0F, 0.0F};
  // Starting at zero lets the single test below catch both cases: a bone too short to have a
  // direction, and a bone along Y, whose cross product vanishes.
  float n[3] = {0.0F, 0.0F, 0.0F};
  if (math::squared_length(v) >= math::zero_squared_length) math::cross(v, up, n);
  if (math::squared_length(n) < math::zero_squared_length) {
    report_degenerate();
    return;
  }
  const float down[3] = {0.0F, -1.0F, 0.0F};
  float axis1[3];
  // The product is the bone direction without its Y part. For v = (3, 5, 4), n is (-4, 0, 3) and
  // axis1 is (3, 0, 4), normalised to (0.6, 0, 0.8). Only bone_mat changes; head and tail stay.
  math::cross(n, down, axis1);
  math::normalize(axis1);
  math::normalize(n);
  math::copy3(down, bone->bone_mat[0]);
  math::copy3(axis1, bone->bone_mat[1]);
  math::copy3(n, bone->bone_mat[2]);
}

void align_two_to_ground(host::bPoseChannel* a_channel, host::bPoseChannel* b_channel) {
  host::Bone* a = bone_of(a_channel);
  host::Bone* b = bone_of(b_channel);
  if (a == nullptr || b == nullptr) return;
  // `run` is the level part from a's head to b's tail and `drop` the vertical part. If either is
  // zero the ends are stacked or level, and plane_normal refuses.
  const float run[3] = {b->arm_tail[0] - a->arm_head[0], b->arm_tail[1] - a->arm_head[1], 0.0F};
  const float drop[3] = {0.0F, 0.0F, a->arm_head[2] - b->arm_tail[2]};
  float n[3];
  if (!plane_normal(run, drop, n)) {
    report_degenerate();
    return;
  }
  // The corner directly above or below a's head, at the height of b's tail. With a's head (0, 0,
  // 2), b's tail (4, 0, 0) and the joint (1, 3, 1), the plane is y = 0 and the joint moves to (1,
  // 0, 1).
  const float origin[3] = {a->arm_head[0], a->arm_head[1], b->arm_tail[2]};
  Mat4 frame;
  Mat4 inverse;
  build_frame(run, n, origin, frame);
  // Inversion overwrites its argument, and project needs both matrices, so a copy is inverted.
  math::copy4(frame, inverse);
  math::invert_in_place(inverse);
  float joint[3];
  project(frame, inverse, b->arm_head, joint);
  math::copy3(joint, a->arm_tail);
  math::copy3(joint, b->arm_head);
}

void align_three(host::bPoseChannel* a_channel, host::bPoseChannel* b_channel,
                 host::bPoseChannel* c_channel, float* head, float* tail) {
  host::Bone* a = bone_of(a_channel);
  host::Bone* b = bone_of(b_channel);
  host::Bone* c = bone_of(c_channel);
  if (a == nullptr || b == nullptr || c == nullptr) return;
  float middle[3];
  // The midpoint of b gives the plane its third point, so b's two ends lie on opposite sides of
  // the plane at equal distances, or both in it.
  for (int r = 0; r < 3; ++r) middle[r] = (b->arm_head[r] + b->arm_tail[r]) / 2.0F;
  float p[3];
  float q[3];
  float n[3];
  math::sub(c->arm_tail, a->arm_head, p);
  math::sub(middle, a->arm_head, q);
  float new_head[3];
  float new_tail[3];
  // Preset to the present ends so that the outputs below hold valid values even when there is no
  // plane.
  math::copy3(b->arm_head, new_head);
  math::copy3(b->arm_tail, new_tail);
  const bool planar = plane_normal(p, q, n);
  if (planar) {
    Mat4 frame;
    Mat4 inverse;
    build_frame(p, n, a->arm_head, frame);
    math::copy4(frame, inverse);
    math::invert_in_place(inverse);
    // With a's head (0, 0, 0), c's tail (4, 0, 0) and b from (1, 1, 1) to (3, 1, -1), the middle
    // is (2, 1, 0) and the plane z = 0. The new ends are (1, 1, 0) and (3, 1, 0).
    project(frame, inverse, b->arm_head, new_head);
    project(frame, inverse, b->arm_tail, new_tail);
  } else {
    report_degenerate();
  }
  // The outputs are filled before the degenerate case returns, so a caller receives b's ends
  // either way.
  if (head != nullptr) math::copy3(new_head, head);
  if (tail != nullptr) math::copy3(new_tail, tail);
  if (!planar) return;
  math::copy3(new_head, b->arm_head);
  math::copy3(new_tail, b->arm_tail);
  // Both neighbours take exactly the same values as b, which keeps the chain connected. a's head
  // and c's tail stay fixed.
  math::copy3(new_head, a->arm_tail);
  math::copy3(new_tail, c->arm_head);
}

}  // namespace quill::armature
