// The 4x4 inverse and the vector rules: inverses checked by M . M^-1 = I and against closed forms
// (a rigid motion's inverse is its transposed rotation with the rotated, negated translation),
// singular matrices left as they were, and an inverse into the source array itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "math/matrix.h"

namespace quill::math {
namespace {

// translate(1, 2, 3) . rotZ(30 deg) . scale(2), stored m[c][r].
const Mat4 trs = {{1.732050808F, 1.0F, 0.0F, 0.0F},
                  {-1.0F, 1.732050808F, 0.0F, 0.0F},
                  {0.0F, 0.0F, 2.0F, 0.0F},
                  {1.0F, 2.0F, 3.0F, 1.0F}};
const Mat4 trs_inverse = {{0.433012702F, -0.25F, 0.0F, 0.0F},
                          {0.25F, 0.433012702F, 0.0F, 0.0F},
                          {0.0F, 0.0F, 0.5F, 0.0F},
                          {-0.933012702F, -0.616025404F, -1.5F, 1.0F}};

// The tolerance is absolute and applies to each element; 0 demands equal values.
void expect_matrix_near(const Mat4 actual, const Mat4 expected, float tolerance) {
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      EXPECT_NEAR(actual[c][r], expected[c][r], tolerance) << "element [" << c << "][" << r << "]";
    }
  }
}

// Forms a . b for matrices stored [column][row]: element (c, r) sums a[k][r] * b[c][k]. The sum
// runs in double, so the check adds little rounding of its own to the 2e-6 allowed.
void expect_product_is_identity(const Mat4 a, const Mat4 b) {
  Mat4 product;
  Mat4 identity;
  set_identity(identity);
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += static_cast<double>(a[k][r]) * b[c][k];
      product[c][r] = static_cast<float>(sum);
    }
  }
  expect_matrix_near(product, identity, 2e-6F);
}

TEST(MathInverse, KnownMatrixInvertsToItsClosedForm) {
  Mat4 m;
  copy4(trs, m);
  ASSERT_TRUE(invert_in_place(m));
  expect_matrix_near(m, trs_inverse, 1e-6F);
  expect_product_is_identity(trs, m);
}

TEST(MathInverse, PivotingMatrixSatisfiesTheIdentity) {
  // A zero leading element forces row swaps; the product must still be the identity.
  const Mat4 m = {{0.0F, 2.0F, 1.0F, 0.0F},
                  {3.0F, 0.0F, -1.0F, 0.0F},
                  {1.0F, 1.0F, 0.0F, 2.0F},
                  {0.5F, -4.0F, 2.0F, 1.0F}};
  // The inverse goes to a separate array because the source is needed again for the product.
  Mat4 inverse;
  ASSERT_TRUE(invert_into(m, inverse));
  expect_product_is_identity(m, inverse);
}

TEST(MathInverse, RigidMotionInverseIsTransposeWithNegatedTranslation) {
  const float c = std::cos(0.7F);
  const float s = std::sin(0.7F);
  const Mat4 rigid = {{c, s, 0.0F, 0.0F}, {-s, c, 0.0F, 0.0F}, {0.0F, 0.0F, 1.0F, 0.0F},
                      {4.0F, -2.0F, 7.0F, 1.0F}};
  // The rotation part is already transposed here, with the signs of s swapped against `rigid`; the
  // loop below fills in the translation.
  Mat4 expected = {{c, -s, 0.0F, 0.0F}, {s, c, 0.0F, 0.0F}, {0.0F, 0.0F, 1.0F, 0.0F},
                   {0.0F, 0.0F, 0.0F, 1.0F}};
  for (int r = 0; r < 3; ++r) {
    // Each entry is the negated dot product of axis r with the translation; for r = 2 the axis is
    // (0, 0, 1), which gives -7.
    expected[3][r] = -(rigid[r][0] * rigid[3][0] + rigid[r][1] * rigid[3][1] +
                       rigid[r][2] * rigid[3][2]);
  }
  Mat4 m;
  copy4(rigid, m);
  ASSERT_TRUE(invert_in_place(m));
  expect_matrix_near(m, expected, 1e-5F);
}

TEST(MathInverse, SingularMatrixIsLeftUnchanged) {
  Mat4 m;
  copy4(trs, m);
  // m[0] is a whole column in this storage, so the determinant is 0 and no inverse exists.
  for (float& value : m[0]) value = 0.0F;  // a zero first column
  Mat4 before;
  copy4(m, before);
  EXPECT_FALSE(invert_in_place(m));
  // Comparing bytes instead of using a tolerance also catches a half-finished elimination written
  // back to m.
  EXPECT_EQ(std::memcmp(m, before, sizeof m), 0);
}

TEST(MathInverse, IntoReportsSuccessAndSingularity) {
  Mat4 identity;
  set_identity(identity);
  Mat4 out;
  EXPECT_TRUE(invert_into(identity, out));
  expect_matrix_near(out, identity, 0.0F);
  // Only one element is nonzero, so three columns are zero; just the returned flag is checked, not
  // what `out` then holds.
  Mat4 singular = {};
  singular[3][3] = 1.0F;
  EXPECT_FALSE(invert_into(singular, out));
}

TEST(MathInverse, IntoTheSourceArrayItselfInverts) {
  Mat4 m;
  copy4(trs, m);
  // Source and destination are the same array, so storing results before the source has been fully
  // read would spoil the input and show in the comparison.
  ASSERT_TRUE(invert_into(m, m));
  expect_matrix_near(m, trs_inverse, 1e-6F);
}

TEST(MathVectors, NormaliseFollowsTheNearZeroRule) {
  struct Case {
    float in[3];
    float out[3];
  };
  // (3, 0, 4) has length 5 and gives (0.6, 0, 0.8). Lengths 5e-7 and 2e-6 lie on either side of
  // the near-zero limit: the first expects the zero vector, the second a unit vector.
  const Case cases[] = {
      {{3.0F, 0.0F, 4.0F}, {0.6F, 0.0F, 0.8F}},
      {{0.0F, 1.0F, 0.0F}, {0.0F, 1.0F, 0.0F}},
      {{5e-7F, 0.0F, 0.0F}, {0.0F, 0.0F, 0.0F}},
      {{0.0F, 0.0F, 0.0F}, {0.0F, 0.0F, 0.0F}},
      {{2e-6F, 0.0F, 0.0F}, {1.0F, 0.0F, 0.0F}},
  };
  for (const Case& c : cases) {
    // normalize works in place, so each case is copied out of the const table first.
    float v[3] = {c.in[0], c.in[1], c.in[2]};
    normalize(v);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(v[k], c.out[k], 1e-6F) << c.in[0];
    EXPECT_TRUE(std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]));
  }
}

TEST(MathVectors, TransformPointUsesAxesAndTranslation) {
  // The zero y keeps axis 1 out of the result.
  const float p[3] = {1.0F, 0.0F, 2.0F};
  float out[3];
  transform_point(trs, p, out);
  // 1 * axis 0 + 2 * axis 2 + translation.
  EXPECT_NEAR(out[0], 1.732050808F + 1.0F, 1e-6F);
  EXPECT_NEAR(out[1], 1.0F + 2.0F, 1e-6F);
  // Axis 2 has length 2, so z is 2 * 2 + 3 = 7.
  EXPECT_NEAR(out[2], 4.0F + 3.0F, 1e-6F);
}

}  // namespace
}  // namespace quill::math
