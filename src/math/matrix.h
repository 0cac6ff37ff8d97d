// General matrix and vector maths in the host's conventions: 4x4 and 3x3 arrays of 32-bit floats
// stored m[c][r] (c the axis, r the component, translation in m[3]), vectors of three floats.
// No host knowledge: callers pass the arrays they hold.
//
// Near-zero rule shared by the view and armature maths: a vector shorter than 1e-6 normalises to
// the zero vector; a squared length below 1e-7 counts as zero where a caller tests for it.
#pragma once

namespace quill::math {

using Mat4 = float[4][4];
using Mat3 = float[3][3];

inline constexpr float zero_squared_length = 1e-7F;
inline constexpr float zero_length = 1e-6F;

float dot(const float a[3], const float b[3]);
float squared_length(const float v[3]);
void cross(const float a[3], const float b[3], float r_out[3]);
void sub(const float a[3], const float b[3], float r_out[3]);
void copy3(const float v[3], float r_out[3]);

// Scales `v` to unit length in place: below zero_length it becomes (0, 0, 0); a vector whose
// reciprocal length is exactly 1 is left as it is. Returns the length before.
float normalize(float v[3]);

// M.p: the point's components times M's axes plus M's translation.
void transform_point(const Mat4 m, const float p[3], float r_out[3]);

void set_identity(Mat4 m);
void copy4(const Mat4 m, Mat4 r_out);

// Inverts `m` in place by Gauss-Jordan elimination with partial pivoting (the first index as the
// row; on equal magnitudes the earlier row wins; each quotient and product is taken in double and
// rounded to float before the float subtraction). A singular matrix is left unchanged and false is
// returned.
bool invert_in_place(Mat4 m);

// The same elimination from `source` into `destination`, which starts as the identity; `source`
// is read once into a work copy first, so the two may be the same array. On a zero pivot returns
// false at once with `destination` holding the partly eliminated values.
bool invert_into(const Mat4 source, Mat4 destination);

}  // namespace quill::math
