// Vector helpers and the 4x4 inverse every view and armature conversion uses.
#include "math/matrix.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace quill::math {

// Does float-array arithmetic on 3-vectors and 4x4 matrices. Both inverses share one elimination
// routine, which destroys its left matrix while turning an identity on the right into the inverse,
// so each hands it a copy of the input. The elimination takes the first index as the row; since
// the inverse of a transpose is the transpose of the inverse, the result also holds for matrices
// stored by axis.
float dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

float squared_length(const float v[3]) { return dot(v, v); }

void cross(const float a[3], const float b[3], float r_out[3]) {
  // All three components are computed before any is stored, so r_out may be a or b.
  const float x = a[1] * b[2] - a[2] * b[1];
  const float y = a[2] * b[0] - a[0] * b[2];
  const float z = a[0] * b[1] - a[1] * b[0];
  r_out[0] = x;
  r_out[1] = y;
  r_out[2] = z;
}

void sub(const float a[3], const float b[3], float r_out[3]) {
  for (int i = 0; i < 3; ++i) r_out[i] = a[i] - b[i];
}

void copy3(const float v[3], float r_out[3]) {
  for (int i = 0; i < 3; ++i) r_out[i] = v[i];
}

float normalize(float v[3]) {
  const float length = std::sqrt(squared_length(v));
  // (0, 3, 4) has length 5 and is scaled by 0.2; a vector under the limit is zeroed, but its
  // measured length is still returned.
  if (length < zero_length) {
    v[0] = v[1] = v[2] = 0.0F;
    return length;
  }
  const float factor = 1.0F / length;
  if (factor != 1.0F) {
    for (int i = 0; i < 3; ++i) v[i] *= factor;
  }
  return length;
}

void transform_point(const Mat4 m, const float p[3], float r_out[3]) {
  float result[3];
  for (int r = 0; r < 3; ++r) result[r] = m[0][r] * p[0] + m[1][r] * p[1] + m[2][r] * p[2] + m[3][r];
  copy3(result, r_out);
}

void set_identity(Mat4 m) {
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) m[c][r] = c == r ? 1.0F : 0.0F;
  }
}

void copy4(const Mat4 m, Mat4 r_out) { std::memmove(r_out, m, sizeof(Mat4)); }

namespace {

// Row index (first array index) of the largest |a[j][i]| for j >= i; the earliest on ties.
int pivot_row(const Mat4 a, int i) {
  int best = i;
  float largest = std::fabs(a[i][i]);
  for (int j = i + 1; j < 4; ++j) {
    if (std::fabs(a[j][i]) > largest) {
      largest = std::fabs(a[j][i]);
      best = j;
    }
  }
  return best;
}

void swap_rows(Mat4 m, int i, int j) {
  for (int k = 0; k < 4; ++k) std::swap(m[i][k], m[j][k]);
}

float rounded_product(double a, double b) { return static_cast<float>(a * b); }

// Eliminates `a` to the identity while applying the same steps to `b`; false at a zero pivot.
bool eliminate(Mat4 a, Mat4 b) {
  for (int i = 0; i < 4; ++i) {
    // Rows above i already hold their pivots, so the search starts at i. Both matrices must swap
    // together, or b would stop mirroring the steps done to a.
    const int j = pivot_row(a, i);
    if (j != i) {
      swap_rows(a, i, j);
      swap_rows(b, i, j);
    }
    const float pivot = a[i][i];
    if (pivot == 0.0F) return false;
    for (int k = 0; k < 4; ++k) {
      a[i][k] = static_cast<float>(static_cast<double>(a[i][k]) / pivot);
      b[i][k] = static_cast<float>(static_cast<double>(b[i][k]) / pivot);
    }
    for (int row = 0; row < 4; ++row) {
      if (row == i) continue;
      // Held in a local because the k loop overwrites a[row][i] when k reaches i; pivot is a copy
      // for the same reason.
      const float f = a[row][i];
      for (int k = 0; k < 4; ++k) {
        a[row][k] -= rounded_product(f, a[i][k]);
        b[row][k] -= rounded_product(f, b[i][k]);
      }
    }
  }
  return true;
}

}  // namespace

bool invert_in_place(Mat4 m) {
  Mat4 work;
  Mat4 result;
  copy4(m, work);
  set_identity(result);
  if (!eliminate(work, result)) return false;
  // m is written only after success, which keeps a singular input intact.
  copy4(result, m);
  return true;
}

bool invert_into(const Mat4 source, Mat4 destination) {
  Mat4 work;
  copy4(source, work);  // before destination is written: the two may be one array
  set_identity(destination);
  return eliminate(work, destination);
}

}  // namespace quill::math
