// Bone roll and the other per-channel exports: the roll of a 3x3 bone matrix (applied to a bone
// or read from a channel's bone), a copy of a bone's bone_mat, marker objects placed from a pose
// channel, quaternion normalisation, and the channel dump. Matrices are stored m[c][r].
#pragma once

#include "host/layout.h"

namespace quill::armature {

// f33_axis丶roll / mat3_to_vec_roll_EXP: axis 1 of `matrix` (9 floats) into `axis` (optional,
// unnormalised) and its roll into `roll` (skipped when null); returns the roll. A matrix whose
// axis 1 is zero has roll 0.
float matrix_axis_roll(const float* matrix, float* axis, float* roll);

// fΔ计算pb骨roll: the roll of the channel's bone's bone_mat; 0 without channel or bone.
float channel_roll(const host::bPoseChannel* channel);

// Δ应用pb骨roll: the roll of `matrix`, stored into bone->roll (when the bone is given) and
// returned.
float apply_roll(const float* matrix, host::Bone* bone);

// Δ得pb骨bone_mat: the 9 floats of the channel's bone's bone_mat in storage order.
void copy_bone_matrix(const host::bPoseChannel* channel, float* out);

// ΔΔ骨骼三物体3: prints "bpc＝NAME" (the channel's name as stored), then o3 takes the location and
// rotation of pose_mat, o4's obmat chan_mat, o5's obmat the bone's arm_mat, o1 the arm_mat's
// translation and o2 pose_head. Null markers are skipped; nothing at all without a channel.
void place_markers(host::Object* o1, host::Object* o2, host::Object* o3, host::Object* o4,
                   host::Object* o5, const host::bPoseChannel* channel);

// 工_q: normalises the quaternion (w, x, y, z) in place, returns its former length; a zero
// quaternion becomes (0, 1, 0, 0). A null quaternion returns 0.
float normalize_quaternion(float* q);

// ΔPTbpc: axis 0 of pose_mat, pose_head and pose_tail, one line each.
void print_channel(const host::bPoseChannel* channel);

}  // namespace quill::armature
