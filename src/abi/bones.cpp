// The export table of the pose bones: alignment, roll, bone_mat copies, markers and quaternion
// normalisation. Thin shims over armature/bone_alignment.h and armature/bone_roll.h.
#include "abi/export.h"
#include "armature/bone_alignment.h"
#include "armature/bone_roll.h"

using quill::guarded;
using quill::abi::host_record;
namespace host = quill::host;
namespace armature = quill::armature;

namespace {

// Turns the opaque C handle into the layout record by reinterpreting the address. Nothing is
// copied, so whatever an armature call writes through the result lands in the host's own pose
// channel.
host::bPoseChannel* channel_record(bPoseChannel* channel) {
  return host_record<host::bPoseChannel>(channel);
}

host::Object* object_record(Object* object) { return host_record<host::Object>(object); }

}  // namespace

// ---- Pose bones and roll ------------------------------------------------------------------------

extern "C" QUILL_API void Δ一pb骨对齐世界(bPoseChannel* channel) {
  // The cast runs inside the guarded body. The lambda captures the parameters by reference, so it
  // is valid only until this export returns and must not be stored.
  guarded(u8"Δ一pb骨对齐世界", [&] { armature::align_to_world(channel_record(channel)); });
}

extern "C" QUILL_API void Δ二pb骨对齐地面(bPoseChannel* a, bPoseChannel* b, void* unused3,
                                           void* unused4) {
  (void)unused3;
  (void)unused4;
  guarded(u8"Δ二pb骨对齐地面",
          [&] { armature::align_two_to_ground(channel_record(a), channel_record(b)); });
}

// The two leading placeholders hold the first C argument slots. Without them a caller's third
// argument would arrive as the first, and the bones, head and tail would all be read two places
// off.
extern "C" QUILL_API void Δ三pb骨对齐(void* unused1, void* unused2, bPoseChannel* a,
                                       bPoseChannel* b, bPoseChannel* c, float* head, float* tail) {
  (void)unused1;
  (void)unused2;
  guarded(u8"Δ三pb骨对齐", [&] {
    armature::align_three(channel_record(a), channel_record(b), channel_record(c), head, tail);
  });
}

// Shares matrix_axis_roll with mat3_to_vec_roll_EXP, with the same arguments in the same order.
// The two differ only in the name given to the guard, so a change to the shared routine reaches
// both.
extern "C" QUILL_API float f33_axis丶roll(const float* matrix, float* axis, float* roll) {
  return guarded(u8"f33_axis丶roll", 0.0F,
                 [&] { return armature::matrix_axis_roll(matrix, axis, roll); });
}

extern "C" QUILL_API float mat3_to_vec_roll_EXP(const float* matrix, float* axis, float* roll) {
  return guarded(u8"mat3_to_vec_roll_EXP", 0.0F,
                 [&] { return armature::matrix_axis_roll(matrix, axis, roll); });
}

extern "C" QUILL_API float fΔ计算pb骨roll(bPoseChannel* channel) {
  return guarded(u8"fΔ计算pb骨roll", 0.0F,
                 [&] { return armature::channel_roll(channel_record(channel)); });
}

extern "C" QUILL_API float Δ应用pb骨roll(const float* matrix, Bone* bone) {
  return guarded(u8"Δ应用pb骨roll", 0.0F,
                 [&] { return armature::apply_roll(matrix, host_record<host::Bone>(bone)); });
}

extern "C" QUILL_API void Δ得pb骨bone_mat(bPoseChannel* channel, float* out) {
  guarded(u8"Δ得pb骨bone_mat", [&] { armature::copy_bone_matrix(channel_record(channel), out); });
}

// Slots 3 and 7 are placeholders inside the list, so C arguments 1, 2, 4, 5, 6 and 8 become the
// six arguments of place_markers. Removing either placeholder would shift the ones after it.
extern "C" QUILL_API void ΔΔ骨骼三物体3(Object* o1, Object* o2, void* unused3, Object* o3,
                                         Object* o4, Object* o5, void* unused7,
                                         bPoseChannel* channel) {
  (void)unused3;
  (void)unused7;
  guarded(u8"ΔΔ骨骼三物体3", [&] {
    armature::place_markers(object_record(o1), object_record(o2), object_record(o3),
                            object_record(o4), object_record(o5), channel_record(channel));
  });
}

// There is one non-const pointer and no separate output, so q must be writable.
extern "C" QUILL_API float 工_q(float* q) {
  return guarded(u8"工_q", 0.0F, [&] { return armature::normalize_quaternion(q); });
}
