// Bone rest frames and roll, and quaternions of rotation matrices.
#include "math/rotation.h"

#include <cmath>

namespace quill::math {
namespace {

// Converts between bone directions, roll angles and quaternions. The roll is found by building the
// zero-roll frame for a matrix's normalised axis 1, inverting that frame and measuring the angle
// left over. The quaternion path normalises a copy of the axes, picks a formula whose divisor
// stays well away from zero for a rotation, and normalises the result.
constexpr float safe_theta = 1e-5F;
constexpr float critical_theta = 1e-9F;

void set_zero3(Mat3 m) {
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) m[c][r] = 0.0F;
  }
}

// Adjugate of a 3x3 matrix, divided by the determinant unless that is 0.
void invert3(const Mat3 m, Mat3 r_out) {
  r_out[0][0] = m[1][1] * m[2][2] - m[1][2] * m[2][1];
  r_out[0][1] = -m[0][1] * m[2][2] + m[0][2] * m[2][1];
  r_out[0][2] = m[0][1] * m[1][2] - m[0][2] * m[1][1];
  r_out[1][0] = -m[1][0] * m[2][2] + m[1][2] * m[2][0];
  r_out[1][1] = m[0][0] * m[2][2] - m[0][2] * m[2][0];
  r_out[1][2] = -m[0][0] * m[1][2] + m[0][2] * m[1][0];
  r_out[2][0] = m[1][0] * m[2][1] - m[1][1] * m[2][0];
  r_out[2][1] = -m[0][0] * m[2][1] + m[0][1] * m[2][0];
  r_out[2][2] = m[0][0] * m[1][1] - m[0][1] * m[1][0];
  const float det = m[0][0] * r_out[0][0] + m[1][0] * r_out[0][1] + m[2][0] * r_out[0][2];
  if (det == 0.0F) return;
  const float inverse = 1.0F / det;
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) r_out[c][r] *= inverse;
  }
}

}  // namespace

void rest_frame(const float n[3], Mat3 r_frame) {
  const float x = n[0];
  const float y = n[1];
  const float z = n[2];
  const float theta = 1.0F + y;
  set_zero3(r_frame);
  // Floats just above -1 are about 6e-8 apart, so critical_theta only rejects y at or below -1.
  // Requiring x or z to be nonzero keeps t below from being 0 when n lies on the Y axis.
  if (theta > safe_theta || ((x != 0.0F || z != 0.0F) && theta > critical_theta)) {
    r_frame[0][1] = -x;
    r_frame[1][0] = x;
    r_frame[1][1] = y;
    r_frame[1][2] = z;
    r_frame[2][1] = -z;
    if (theta > safe_theta) {
      r_frame[0][0] = 1.0F - x * x / theta;
      r_frame[2][2] = 1.0F - z * z / theta;
      r_frame[0][2] = r_frame[2][0] = -x * z / theta;
    } else {
      // For a unit n, x * x + z * z equals (1 - y) * (1 + y), close to 2 * theta here, so 1 - x *
      // x / theta turns into (z * z - x * x) / t without using the imprecise theta. With x = 0.001
      // and z = 0 the diagonal starts with -1 and ends with 1.
      const float t = x * x + z * z;
      r_frame[0][0] = -(x + z) * (x - z) / t;
      r_frame[2][2] = -r_frame[0][0];
      r_frame[0][2] = r_frame[2][0] = 2.0F * x * z / t;
    }
    return;
  }
  r_frame[0][0] = -1.0F;
  r_frame[1][1] = -1.0F;
  r_frame[2][2] = 1.0F;
}

float matrix_roll(const Mat3 m) {
  const float length_squared = squared_length(m[1]);
  const float factor = 1.0F / std::sqrt(length_squared);
  if (length_squared == 0.0F || !std::isfinite(factor)) return 0.0F;
  float n[3] = {m[1][0], m[1][1], m[1][2]};
  if (factor != 1.0F) {
    for (float& component : n) component *= factor;
  }
  Mat3 frame;
  Mat3 inverse;
  rest_frame(n, frame);
  invert3(frame, inverse);
  float r20 = 0.0F;
  float r22 = 0.0F;
  for (int k = 0; k < 3; ++k) {
    // Only axis 2 of the product is needed. With m[1] = (0, 1, 0) the frame is the identity, so
    // m[2] = (1, 0, 0) gives r20 = 1, r22 = 0 and a roll of pi/2.
    r20 += m[2][k] * inverse[k][0];
    r22 += m[2][k] * inverse[k][2];
  }
  return std::atan2(r20, r22);
}

float normalize_quaternion(float q[4]) {
  const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  if (length != 0.0F) {
    const float factor = 1.0F / length;
    for (int i = 0; i < 4; ++i) q[i] *= factor;
  } else {
    q[0] = 0.0F;
    q[1] = 1.0F;
    q[2] = 0.0F;
    q[3] = 0.0F;
  }
  return length;
}

namespace {

// The branch for a trace at most 1e-4 led by diagonal element `lead` (0, 1 or 2), with `a`, `b`
// the other two axes in cyclic order.
void quaternion_from_diagonal(const Mat3 m, int lead, float r_q[4]) {
  const int a = (lead + 1) % 3;
  const int b = (lead + 2) % 3;
  // s is four times the leading component. For diag(1, -1, -1), a half turn about X, lead is 0, s
  // is 4 and the quaternion is (0, 1, 0, 0).
  const float s = 2.0F * std::sqrt(1.0F + m[lead][lead] - m[a][a] - m[b][b]);
  const double inverse = 1.0 / static_cast<double>(s);
  r_q[0] = static_cast<float>((m[a][b] - m[b][a]) * inverse);
  r_q[1 + lead] = static_cast<float>(0.25 * s);
  r_q[1 + a] = static_cast<float>((m[a][lead] + m[lead][a]) * inverse);
  r_q[1 + b] = static_cast<float>((m[b][lead] + m[lead][b]) * inverse);
}

}  // namespace

void quaternion_of(const Mat3 source, float r_q[4]) {
  Mat3 m;
  for (int c = 0; c < 3; ++c) {
    copy3(source[c], m[c]);
    normalize(m[c]);
  }
  const double trace = 0.25 * static_cast<double>(1.0F + m[0][0] + m[1][1] + m[2][2]);
  // For a rotation this value is w squared; a small w would make the division by 4 * w magnify
  // rounding errors.
  if (trace > static_cast<double>(1e-4F)) {
    const double w = std::sqrt(trace);
    const double s = 1.0 / (4.0 * w);
    r_q[0] = static_cast<float>(w);
    r_q[1] = static_cast<float>((m[1][2] - m[2][1]) * s);
    r_q[2] = static_cast<float>((m[2][0] - m[0][2]) * s);
    r_q[3] = static_cast<float>((m[0][1] - m[1][0]) * s);
  } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
    quaternion_from_diagonal(m, 0, r_q);
  } else if (m[1][1] > m[2][2]) {
    quaternion_from_diagonal(m, 1, r_q);
  } else {
    quaternion_from_diagonal(m, 2, r_q);
  }
  // Needed when the axes are not a true rotation: three zero axes give w = 0.5, which becomes 1
  // here.
  normalize_quaternion(r_q);
}

}  // namespace quill::math
