// Rotations in the host's conventions: the rest frame of a bone direction and the roll of a bone
// matrix against it, the quaternion (w, x, y, z) of a rotation matrix, and quaternion
// normalisation. Matrices are stored m[c][r] as in math/matrix.h.
#pragma once

#include "math/matrix.h"

namespace quill::math {

// The frame whose axis 1 is the unit direction `n` and whose roll is 0, with the host's branches:
// the general form, the form for directions close to -Y (1 + y at most 1e-5 but above 1e-9 with
// x or z nonzero), and diag(-1, -1, 1) for -Y itself.
void rest_frame(const float n[3], Mat3 r_frame);

// The roll (radians) of `m` about its axis 1: atan2 of the two elements of (rest frame)^-1 . m
// that the rotation about axis 1 leaves. A matrix whose axis 1 has no usable length (zero, or a
// reciprocal length that is not finite) has roll 0.
float matrix_roll(const Mat3 m);

// Scales the quaternion (w, x, y, z) to unit length in place and returns its former length; a
// zero quaternion becomes (0, 1, 0, 0) and 0 is returned.
float normalize_quaternion(float q[4]);

// The unit quaternion of the rotation part of `m`: each axis is normalised first (a zero axis
// stays zero, so a fully collapsed matrix gives (1, 0, 0, 0)), then the trace form or, for a trace
// at most 1e-4, the form led by the largest diagonal element.
void quaternion_of(const Mat3 m, float r_q[4]);

}  // namespace quill::math
