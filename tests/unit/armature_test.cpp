// Pose-bone alignment, roll and markers: joints projected into their planes checked against the
// orthogonal projection P = X - ((X - A) . n) n of an independent reference, degenerate chains
// leaving every bone as it was, the roll exports on bone matrices and channels, marker placement
// with the quaternion of a scaled rotation, and null inputs doing nothing.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <numbers>
#include <string>

#include "armature/bone_alignment.h"
#include "armature/bone_roll.h"
#include "support/host_builder.h"
#include "support/library_test.h"
#include "support/recording_platform.h"

namespace quill::armature {
namespace {

using testing::HostBuilder;

// Checks bone alignment, roll and marker placement on small hand-computed poses. Each test builds
// channels with the host builder, calls the library, then compares bone fields and the text caught
// by the recording console. That text matters as much as the numbers: a degenerate chain must
// print one fixed line, and a sound one must print nothing. Moved points are compared within a
// small tolerance, and points that must stay untouched exactly.
constexpr float pi = std::numbers::pi_v<float>;
// The whole expected output, newline included; the Chinese text says that two vectors form a
// straight line.
const std::string degenerate_line = "!!! 两向量成一直线 Z\n";

// A tolerance of 0 demands equal values, which the tests use for coordinates the library must not
// rewrite.
void expect_near3(const float* actual, float x, float y, float z, float tolerance = 1e-5F) {
  EXPECT_NEAR(actual[0], x, tolerance);
  EXPECT_NEAR(actual[1], y, tolerance);
  EXPECT_NEAR(actual[2], z, tolerance);
}

// GoogleTest builds a new fixture for each test, so the recorded output starts empty. Tests that
// call the library repeatedly clear it themselves between cases.
class Armature : public testing::LibraryTest {
 protected:
  host::bPoseChannel* channel(HostBuilder::Position head, HostBuilder::Position tail) {
    host::bPoseChannel* c = builder.pose_channel("Bone");
    HostBuilder::set_arm_ends(c->bone, head, tail);
    return c;
  }

  HostBuilder builder;
  testing::ScopedRecordingConsole platform;
};

// Row 1 of the matrix is the bone's unit direction, (0, 0, 2) scaled to (0, 0, 1). Rows 0 and 2
// complete a right-handed frame: (0, -1, 0) x (0, 0, 1) = (-1, 0, 0).
TEST_F(Armature, BoneAlongZGetsALevelFrameOfRollMinusHalfPi) {
  host::bPoseChannel* c = builder.pose_channel("Up");
  c->bone->tail[2] = 2.0F;
  align_to_world(c);
  expect_near3(c->bone->bone_mat[0], 0, -1, 0);
  expect_near3(c->bone->bone_mat[1], 0, 0, 1);
  expect_near3(c->bone->bone_mat[2], -1, 0, 0);
  EXPECT_NEAR(channel_roll(c), -pi / 2, 1e-5F);
  EXPECT_EQ(platform.out, "");
}

TEST_F(Armature, BoneAlongYOrOfNoLengthIsLeftUnchanged) {
  for (float tail_y : {3.0F, -1.0F, 0.0F}) {
    host::bPoseChannel* c = builder.pose_channel("Y");
    c->bone->tail[1] = tail_y;
    // An identity matrix is put in first, so the exact checks below would show a rewritten matrix.
    c->bone->bone_mat[0][0] = c->bone->bone_mat[1][1] = c->bone->bone_mat[2][2] = 1.0F;
    platform.out.clear();
    align_to_world(c);
    EXPECT_EQ(platform.out, degenerate_line);
    EXPECT_EQ(c->bone->bone_mat[1][1], 1.0F);
    EXPECT_EQ(c->bone->bone_mat[0][1], 0.0F);
  }
}

// The joint is projected at right angles onto the vertical plane through the chain's two ends. In
// the second case the ends differ by (3, 1) on the ground, so the normal is along (1, -3, 0). From
// the first head the joint lies at (1, 2, -1), whose product with that normal is -5; divided by
// the squared length 10 this is -0.5. Adding 0.5 * (1, -3, 0) to (1, 2, 2) gives (1.5, 0.5, 2).
TEST_F(Armature, TwoBoneJointMovesIntoTheVerticalPlaneThroughTheEnds) {
  struct Case {
    HostBuilder::Position a_head, joint, b_tail, moved;
  };
  const Case cases[] = {
      {{0, 0, 2}, {1, 1, 1}, {2, 0, 0}, {1, 0, 1}},
      {{0, 0, 3}, {1, 2, 2}, {3, 1, 0}, {1.5F, 0.5F, 2}},
  };
  for (const Case& k : cases) {
    host::bPoseChannel* a = channel(k.a_head, k.joint);
    host::bPoseChannel* b = channel(k.joint, k.b_tail);
    align_two_to_ground(a, b);
    expect_near3(a->bone->arm_tail, k.moved[0], k.moved[1], k.moved[2]);
    expect_near3(b->bone->arm_head, k.moved[0], k.moved[1], k.moved[2]);
    // The outer ends define the plane, so they must come through bit for bit while both copies of
    // the joint move together.
    expect_near3(a->bone->arm_head, k.a_head[0], k.a_head[1], k.a_head[2], 0.0F);
    expect_near3(b->bone->arm_tail, k.b_tail[0], k.b_tail[1], k.b_tail[2], 0.0F);
  }
  EXPECT_EQ(platform.out, "");
}

TEST_F(Armature, TwoBoneChainOfVerticalOrLevelEndsIsLeftUnchanged) {
  const HostBuilder::Position tails[] = {{0, 0, 0}, {2, 0, 2}};  // straight below, level
  // Ends straight above each other give the chord (0, 0, -2), which is parallel to the vertical
  // and so fixes no single vertical plane.
  for (const auto& tail : tails) {
    host::bPoseChannel* a = channel({0, 0, 2}, {1, 1, 1});
    host::bPoseChannel* b = channel({1, 1, 1}, tail);
    platform.out.clear();
    align_two_to_ground(a, b);
    EXPECT_EQ(platform.out, degenerate_line);
    expect_near3(a->bone->arm_tail, 1, 1, 1, 0.0F);
    expect_near3(b->bone->arm_head, 1, 1, 1, 0.0F);
  }
}

// The expected points lie in the plane through both chain ends and the midpoint of the joints,
// (1.5, 1, 0.5), with its normal along (0, 1, -2). Joint (1, 1, 0) has product 1 with it, so it
// moves by -1/5 of the normal to (1, 0.8, 0.4). Joint (2, 1, 1) has product -1 and moves the other
// way to (2, 1.2, 0.6).
TEST_F(Armature, ThreeBoneMiddleMovesIntoThePlaneOfTheChain) {
  host::bPoseChannel* a = channel({0, 0, 0}, {1, 1, 0});
  host::bPoseChannel* b = channel({1, 1, 0}, {2, 1, 1});
  host::bPoseChannel* c = channel({2, 1, 1}, {3, 0, 0});
  float head[3];
  float tail[3];
  align_three(a, b, c, head, tail);
  expect_near3(head, 1, 0.8F, 0.4F);
  expect_near3(tail, 2, 1.2F, 0.6F);
  expect_near3(b->bone->arm_head, 1, 0.8F, 0.4F);
  expect_near3(b->bone->arm_tail, 2, 1.2F, 0.6F);
  // The neighbours must receive the same points as the middle bone, or the chain would come apart
  // at the joints.
  expect_near3(a->bone->arm_tail, 1, 0.8F, 0.4F);
  expect_near3(c->bone->arm_head, 2, 1.2F, 0.6F);
}

TEST_F(Armature, PlanarThreeBoneChainStaysAndIsReconnected) {
  // The outer bones stop 0.1 short of the middle one. All points lie in z = 0, so projection moves
  // nothing, and the change seen is the neighbours snapping to the middle bone's ends.
  host::bPoseChannel* a = channel({0, 0, 0}, {0.9F, 1, 0});
  host::bPoseChannel* b = channel({1, 1, 0}, {2, 1, 0});
  host::bPoseChannel* c = channel({2.1F, 1, 0}, {3, 0, 0});
  float head[3];
  float tail[3];
  align_three(a, b, c, head, tail);
  expect_near3(head, 1, 1, 0);
  expect_near3(tail, 2, 1, 0);
  expect_near3(a->bone->arm_tail, 1, 1, 0);
  expect_near3(c->bone->arm_head, 2, 1, 0);
}

TEST_F(Armature, StraightThreeBoneChainIsLeftUnchanged) {
  host::bPoseChannel* a = channel({0, 0, 0}, {0.9F, 0, 0});
  host::bPoseChannel* b = channel({1, 0, 0}, {2, 0, 0});
  host::bPoseChannel* c = channel({2.1F, 0, 0}, {3, 0, 0});
  // The 9s show that the outputs are written even for a degenerate chain: they receive the middle
  // bone's own ends.
  float head[3] = {9, 9, 9};
  float tail[3] = {9, 9, 9};
  align_three(a, b, c, head, tail);
  EXPECT_EQ(platform.out, degenerate_line);
  expect_near3(head, 1, 0, 0, 0.0F);
  expect_near3(tail, 2, 0, 0, 0.0F);
  // The gaps at 0.9 and 2.1 remain, so a degenerate chain is not reconnected either.
  expect_near3(a->bone->arm_tail, 0.9F, 0, 0, 0.0F);
  expect_near3(c->bone->arm_head, 2.1F, 0, 0, 0.0F);
}

TEST_F(Armature, NullChannelsAndBonesDoNothing) {
  host::bPoseChannel* a = channel({0, 0, 2}, {1, 1, 1});
  host::bPoseChannel* boneless = builder.pose_channel("Boneless");
  boneless->bone = nullptr;
  align_to_world(nullptr);
  align_to_world(boneless);
  align_two_to_ground(a, nullptr);
  align_two_to_ground(boneless, a);
  align_three(a, nullptr, a, nullptr, nullptr);
  EXPECT_EQ(channel_roll(boneless), 0.0F);
  copy_bone_matrix(boneless, nullptr);
  EXPECT_EQ(normalize_quaternion(nullptr), 0.0F);
  EXPECT_EQ(matrix_axis_roll(nullptr, nullptr, nullptr), 0.0F);
  // Checked before the last call, which gets real bones and may move this one.
  expect_near3(a->bone->arm_tail, 1, 1, 1, 0.0F);
  // One channel passed as both bones of a chain: a zero-length bone, no fault.
  align_two_to_ground(a, a);
  EXPECT_EQ(platform.out, "");
}

TEST_F(Armature, RollExportsStoreAndReturnTheRoll) {
  // A quarter turn about Y with the axes as rows: X goes to (0, 0, -1) and Z to (1, 0, 0). The
  // middle row is the bone axis returned in `axis`.
  const float quarter[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};
  float axis[3];
  float roll = 9.0F;
  EXPECT_NEAR(matrix_axis_roll(quarter, axis, &roll), pi / 2, 1e-6F);
  EXPECT_NEAR(roll, pi / 2, 1e-6F);
  expect_near3(axis, 0, 1, 0, 0.0F);
  const float zero_axis[9] = {1, 0, 0, 0, 0, 0, 0, 0, 1};
  // Reset to 9 so that the 0 expected below proves a write, not a leftover.
  roll = 9.0F;
  EXPECT_EQ(matrix_axis_roll(zero_axis, axis, &roll), 0.0F);
  EXPECT_EQ(roll, 0.0F);
  expect_near3(axis, 0, 0, 0, 0.0F);
  host::Bone bone{};
  bone.roll = 5.0F;
  EXPECT_NEAR(apply_roll(quarter, &bone), pi / 2, 1e-6F);
  EXPECT_NEAR(bone.roll, pi / 2, 1e-6F);
  host::bPoseChannel* c = builder.pose_channel("Copy");
  // Nine different values, so a transposed or shifted copy would fail.
  for (int k = 0; k < 9; ++k) (&c->bone->bone_mat[0][0])[k] = static_cast<float>(k + 1);
  float out[9];
  copy_bone_matrix(c, out);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(out[k], static_cast<float>(k + 1));
}

TEST_F(Armature, MarkersTakeThePoseChannelsPlacement) {
  host::bPoseChannel* c = builder.pose_channel(u8"Arm.左");
  // A rotation of 1.2 about (1, 2, 3)/sqrt(14), axes scaled by 2, 0.5 and 3, at (4, 5, 6).
  const float pose[4][4] = {{0.8158073F, 1.676771F, -0.7231164F, 0},
                            {-0.328101F, 0.2722706F, 0.2611866F, 0},
                            {1.9045004F, 0.072532F, 2.3168119F, 0},
                            {4, 5, 6, 1}};
  // The three matrices and the head get different values, so each marker's result shows which
  // source it was taken from.
  std::memcpy(c->pose_mat, pose, sizeof pose);
  for (int k = 0; k < 16; ++k) {
    (&c->chan_mat[0][0])[k] = static_cast<float>(k);
    (&c->bone->arm_mat[0][0])[k] = static_cast<float>(100 + k);
  }
  c->pose_head[0] = 7.0F;
  host::Object* o[5];
  for (auto*& marker : o) marker = builder.object("Marker", 0, nullptr);
  place_markers(o[0], o[1], o[2], o[3], o[4], c);
  EXPECT_EQ(platform.out, std::string("bpc＝") + u8"Arm.左" + "\n");
  expect_near3(o[2]->loc, 4, 5, 6, 0.0F);
  // A quaternion and its negative are the same rotation, so the sign is settled by w. For the
  // angle 1.2, w = cos(0.6) = 0.82534 and x = sin(0.6) / sqrt(14) = 0.15091; the axis scales must
  // not show in it.
  const float sign = o[2]->quat[0] < 0.0F ? -1.0F : 1.0F;
  const float expected[4] = {0.8253356F, 0.150907F, 0.3018141F, 0.4527211F};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(sign * o[2]->quat[k], expected[k], 1e-5F);
  EXPECT_EQ(std::memcmp(o[3]->obmat, c->chan_mat, sizeof c->chan_mat), 0);
  EXPECT_EQ(std::memcmp(o[4]->obmat, c->bone->arm_mat, sizeof c->bone->arm_mat), 0);
  // Elements 12 to 14 of arm_mat, its translation row, filled above with 100 + k.
  expect_near3(o[0]->loc, 112, 113, 114, 0.0F);
  expect_near3(o[1]->loc, 7, 0, 0, 0.0F);
}

TEST_F(Armature, UnterminatedChannelNameStaysInItsField) {
  host::bPoseChannel* c = builder.pose_channel("");
  // Fills all 64 bytes and leaves no terminator; a reader that trusts one would run on into the X
  // bytes written next.
  std::memset(c->name, 'b', sizeof c->name);
  std::memset(reinterpret_cast<char*>(c) + offsetof(host::bPoseChannel, name) + sizeof c->name,
              'X', 8);  // the bytes after the field
  place_markers(nullptr, nullptr, nullptr, nullptr, nullptr, c);
  EXPECT_EQ(platform.out, "bpc＝" + std::string(64, 'b') + "\n");
}

// Axes of zero length cannot be normalized into a rotation, so the marker must get exactly (1, 0,
// 0, 0), with no NaN from a division by zero.
TEST_F(Armature, MarkersOfACollapsedChannelGetTheIdentityRotation) {
  host::bPoseChannel* c = builder.pose_channel("Hidden");  // pose_mat all zero: scaled to 0
  host::Object* marker = builder.object("Marker", 0, nullptr);
  place_markers(nullptr, nullptr, marker, nullptr, nullptr, c);
  const float identity[4] = {1, 0, 0, 0};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(marker->quat[k], identity[k]);
  // The first call printed the channel's name; clearing it lets the last check show that a null
  // channel prints nothing.
  platform.out.clear();
  place_markers(marker, marker, marker, marker, marker, nullptr);
  EXPECT_EQ(platform.out, "");
}

}  // namespace
}  // namespace quill::armature
