// Straightening pose bones in their rest positions (armature space): a bone given a frame level
// with the world, the joint of a two-bone chain moved into the vertical plane through the chain's
// ends, the middle bone of a three-bone chain moved into the plane of the chain. The host is not
// told: the add-on refreshes the armature afterwards.
//
// Degenerate geometry (a bone along Y or of no length, chain ends level or one above the other, a
// straight chain) prints "!!! 两向量成一直线 Z" and leaves every bone as it was. Every input is read
// before anything is written, so a channel passed twice gives a zero-length bone, not a fault.
// Null channels, channels without a bone and null outputs do nothing.
#pragma once

#include "host/layout.h"

namespace quill::armature {

// Δ一pb骨对齐世界: bone_mat axes (0, -1, 0), the horizontal part of tail - head, and their normal.
void align_to_world(host::bPoseChannel* channel);

// Δ二pb骨对齐地面: a.arm_tail = b.arm_head = the joint projected into the vertical plane through
// a's head and b's tail.
void align_two_to_ground(host::bPoseChannel* a, host::bPoseChannel* b);

// Δ三pb骨对齐: b's head and tail projected into the plane of a's head, b's middle and c's tail,
// a's tail and c's head reconnected to them; `head` and `tail` (3 floats each, optional) receive
// b's new head and tail, or its unchanged ones when the chain is degenerate.
void align_three(host::bPoseChannel* a, host::bPoseChannel* b, host::bPoseChannel* c, float* head,
                 float* tail);

}  // namespace quill::armature
