// Bone roll and quaternions against independent results: rolls of bone matrices built as the
// host's 2.8x rest frame of a direction turned by a known roll about that direction (Rodrigues'
// rotation, computed here in double), including the -Y and close-to--Y frames; quaternions against
// the axis-angle closed form (up to sign); degenerate inputs giving defined, finite results.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "math/rotation.h"

namespace quill::math {
namespace {

constexpr float pi = std::numbers::pi_v<float>;

// Rotates each axis of `frame` by `angle` about the unit axis `n` (Rodrigues, in double).
void turned(const Mat3 frame, const double n[3], double angle, Mat3 r_out) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  for (int a = 0; a < 3; ++a) {
    const double v[3] = {frame[a][0], frame[a][1], frame[a][2]};
    const double d = n[0] * v[0] + n[1] * v[1] + n[2] * v[2];
    const double x[3] = {n[1] * v[2] - n[2] * v[1], n[2] * v[0] - n[0] * v[2],
                         n[0] * v[1] - n[1] * v[0]};
    for (int k = 0; k < 3; ++k) r_out[a][k] = static_cast<float>(v[k] * c + x[k] * s + n[k] * d * (1 - c));
  }
}

struct RollCase {
  const char* name;
  Mat3 bone_mat;
  float roll;
};

TEST(MathRoll, BoneMatricesOfKnownRollGiveThatRoll) {
  // Frames of the host 2.8x vec_roll_to_mat3 for direction v and roll r, from a reference script.
  const RollCase cases[] = {
      {"(1,2,3) roll 0.7",
       {{0.8192012F, 0.3121106F, -0.4811408F},
        {0.2672612F, 0.5345225F, 0.8017837F},
        {0.5074257F, -0.7854124F, 0.3544664F}},
       0.7F},
      {"+Y roll 0", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 0.0F},
      {"-Y roll 0.5",
       {{-0.8775826F, 0, -0.4794255F}, {0, -1, 0}, {-0.4794255F, 0, 0.8775826F}},
       0.5F},
      {"(0.2,-0.5,0.1) roll -2.5",
       {{-0.0330761F, 0.1832707F, 0.9825059F},
        {0.3651484F, -0.9128709F, 0.1825742F},
        {0.9303616F, 0.3647993F, -0.0367268F}},
       -2.5F},
      {"+Z roll pi/2", {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, pi / 2},
      {"+Z level frame, roll -pi/2", {{0, -1, 0}, {0, 0, 1}, {-1, 0, 0}}, -pi / 2},
      {"(1,5,1) level frame, roll -pi/4",
       {{0, -1, 0}, {0.7071068F, 0, 0.7071068F}, {-0.7071068F, 0, 0.7071068F}},
       -pi / 4},
      {"axes (0,0,-1),(0,1,0),(1,0,0)", {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}, pi / 2},
  };
  for (const RollCase& c : cases) {
    EXPECT_NEAR(matrix_roll(c.bone_mat), c.roll, 1e-5F) << c.name;
  }
}

TEST(MathRoll, RollsRoundTripOnTheCloseToMinusYBranch) {
  // A unit direction with 1 + y = 2^-24, between the two thresholds: the close-to--Y frame of the
  // host 2.8x formula for z = 0 has the axes (-1, -x, 0), (x, y, 0), (0, 0, 1).
  const double y = -1.0 + std::ldexp(1.0, -24);
  const double x = std::sqrt(1.0 - y * y);
  const double n[3] = {x, y, 0.0};
  const Mat3 rest = {{-1.0F, static_cast<float>(-x), 0.0F},
                     {static_cast<float>(x), static_cast<float>(y), 0.0F},
                     {0.0F, 0.0F, 1.0F}};
  Mat3 frame;
  rest_frame(rest[1], frame);
  for (int a = 0; a < 3; ++a) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(frame[a][k], rest[a][k], 1e-6F);
  }
  for (double roll : {0.3, -1.2, 2.9}) {
    Mat3 m;
    turned(rest, n, roll, m);
    EXPECT_NEAR(matrix_roll(m), roll, 1e-5) << roll;
  }
}

TEST(MathRoll, GeneralDirectionsRoundTrip) {
  const double directions[][3] = {{0.3, 0.4, -0.866}, {-0.9, 0.1, 0.42}, {0.0, 0.0, -1.0}};
  for (const auto& d : directions) {
    double n[3] = {d[0], d[1], d[2]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (double& k : n) k /= length;
    const float nf[3] = {static_cast<float>(n[0]), static_cast<float>(n[1]),
                         static_cast<float>(n[2])};
    Mat3 rest;
    rest_frame(nf, rest);
    for (double roll : {-3.0, -0.4, 0.0, 1.1}) {
      Mat3 m;
      turned(rest, n, roll, m);
      EXPECT_NEAR(matrix_roll(m), roll, 1e-5) << n[0] << ' ' << roll;
    }
  }
}

TEST(MathRoll, ScaledMatrixKeepsItsRoll) {
  Mat3 m = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
  for (auto& axis : m) {
    for (float& v : axis) v *= 1e-4F;
  }
  EXPECT_NEAR(matrix_roll(m), pi / 2, 1e-5F);
}

TEST(MathRoll, MinusYFrameIsTheHalfTurn) {
  const float n[3] = {0.0F, -1.0F, 0.0F};
  Mat3 frame;
  rest_frame(n, frame);
  const Mat3 expected = {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a) {
    for (int k = 0; k < 3; ++k) EXPECT_EQ(frame[a][k], expected[a][k]);
  }
}

TEST(MathRoll, ZeroAxisHasRollZero) {
  const Mat3 m = {{1, 0, 0}, {0, 0, 0}, {0, 0, -1}};
  EXPECT_EQ(matrix_roll(m), 0.0F);
  const Mat3 tiny = {{1, 0, 0}, {1e-30F, 0, 0}, {0, 0, 1}};
  EXPECT_TRUE(std::isfinite(matrix_roll(tiny)));
}

void expect_quaternion_near(const float q[4], const float expected[4]) {
  // q and -q are the same rotation.
  const float sign = q[0] * expected[0] + q[1] * expected[1] + q[2] * expected[2] +
                             q[3] * expected[3] < 0.0F ? -1.0F : 1.0F;
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(sign * q[k], expected[k], 1e-5F) << "component " << k;
}

TEST(MathQuaternion, ScaledRotationGivesTheAxisAngleQuaternion) {
  // Axis (1,2,3)/sqrt(14), angle 1.2, axes scaled by 2, 0.5 and 3.
  const Mat3 m = {{0.8158073F, 1.676771F, -0.7231164F},
                  {-0.328101F, 0.2722706F, 0.2611866F},
                  {1.9045004F, 0.072532F, 2.3168119F}};
  const double half = 0.6;
  const double s = std::sin(half) / std::sqrt(14.0);
  const float expected[4] = {static_cast<float>(std::cos(half)), static_cast<float>(s),
                             static_cast<float>(2 * s), static_cast<float>(3 * s)};
  float q[4];
  quaternion_of(m, q);
  expect_quaternion_near(q, expected);
}

TEST(MathQuaternion, HalfTurnsTakeTheDiagonalBranches) {
  struct Case {
    const char* name;
    Mat3 m;
    float q[4];
  };
  const float h = 0.70710678F;
  const Case cases[] = {
      {"pi about X", {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {0, 1, 0, 0}},
      {"pi about Y", {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, {0, 0, 1, 0}},
      {"pi about Z", {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}, {0, 0, 0, 1}},
      {"pi about (1,1,0)", {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {0, h, h, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float q[4];
    quaternion_of(c.m, q);
    expect_quaternion_near(q, c.q);
  }
}

TEST(MathQuaternion, CollapsedMatrixGivesTheIdentityRotation) {
  const Mat3 zero = {};
  float q[4];
  quaternion_of(zero, q);
  const float identity[4] = {1, 0, 0, 0};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(q[k], identity[k]);
}

TEST(MathQuaternion, NormaliseReturnsTheFormerLength) {
  float zero[4] = {0, 0, 0, 0};
  EXPECT_EQ(normalize_quaternion(zero), 0.0F);
  EXPECT_EQ(zero[0], 0.0F);
  EXPECT_EQ(zero[1], 1.0F);
  float two[4] = {2, 0, 0, 0};
  EXPECT_EQ(normalize_quaternion(two), 2.0F);
  EXPECT_EQ(two[0], 1.0F);
  float general[4] = {1, 2, 2, 4};
  EXPECT_FLOAT_EQ(normalize_quaternion(general), 5.0F);
  EXPECT_FLOAT_EQ(general[3], 0.8F);
}

}  // namespace
}  // namespace quill::math
