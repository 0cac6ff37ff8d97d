// Object matrix utilities: an object's world matrix inverted in place (and back), a caller's
// matrix inverted into a second array or into itself, singular matrices, and copies through a
// slot, with null slots and objects doing nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "support/host_builder.h"
#include "support/library_test.h"
#include "view/object_matrix.h"

namespace quill::view {
namespace {

using testing::HostBuilder;

// Checks the matrix helpers on objects from a host builder and on plain arrays of 16 floats. Each
// test gets a fresh fixture, so a matrix inverted in place in one test cannot reach the next.
// Successful calls are judged by the resulting values, refused ones by a 0 result or by memory
// left as it was.
class ObjectMatrix : public testing::LibraryTest {
 protected:
  host::Object* translated(float x, float y, float z) {
    host::Object* object = builder.object("Moved", 0, nullptr);
    // Only the diagonal and the translation in row 3 are written; the expected inverses hold only
    // if the other elements start at zero.
    for (int k = 0; k < 4; ++k) object->obmat[k][k] = 1.0F;
    object->obmat[3][0] = x;
    object->obmat[3][1] = y;
    object->obmat[3][2] = z;
    return object;
  }

  HostBuilder builder;
};

TEST_F(ObjectMatrix, InvertingTwiceGivesTheMatrixBack) {
  host::Object* object = translated(1, 2, 3);
  invert_object_matrix(object);
  EXPECT_EQ(object->obmat[3][0], -1.0F);
  EXPECT_EQ(object->obmat[3][1], -2.0F);
  EXPECT_EQ(object->obmat[3][2], -3.0F);
  EXPECT_EQ(object->obmat[0][0], 1.0F);
  invert_object_matrix(object);
  EXPECT_EQ(object->obmat[3][2], 3.0F);
  invert_object_matrix(nullptr);
}

TEST_F(ObjectMatrix, SingularWorldMatrixStaysUnchanged) {
  host::Object* object = translated(1, 2, 3);
  // A zero on the diagonal makes the determinant 1 * 0 * 1 * 1 = 0, so no inverse exists.
  object->obmat[1][1] = 0.0F;
  float before[4][4];
  std::memcpy(before, object->obmat, sizeof before);
  invert_object_matrix(object);
  EXPECT_EQ(std::memcmp(before, object->obmat, sizeof before), 0);
}

TEST_F(ObjectMatrix, InvertIntoReportsAndMayShareItsArray) {
  // translate(1, 2, 3) . rotZ(30 deg) . scale(2) and its inverse.
  const float m[16] = {1.732050808F, 1, 0, 0, -1, 1.732050808F, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
  // The last row is the negated translation taken through the inverse rotation and scale: x = -(1
  // * 0.433 + 2 * 0.25) = -0.933.
  const float inverse[16] = {0.433012702F, -0.25F, 0,     0, 0.25F, 0.433012702F, 0,    0,
                             0,            0,      0.5F,  0, -0.933012702F, -0.616025404F,
                             -1.5F,        1};
  float out[16];
  EXPECT_EQ(invert_matrix_into(m, out), 1);
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(out[k], inverse[k], 1e-6F) << k;
  float shared[16];
  std::memcpy(shared, m, sizeof shared);
  // With input and output the same, writing a result before all inputs are read would spoil later
  // elements.
  EXPECT_EQ(invert_matrix_into(shared, shared), 1);
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(shared[k], inverse[k], 1e-6F) << k;
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(invert_matrix_into(identity, out), 1);
  // A bytewise comparison is stricter than ==: a -0.0 in place of 0.0 would fail here.
  EXPECT_EQ(std::memcmp(out, identity, sizeof out), 0);
  float zero_column[16];
  std::memcpy(zero_column, m, sizeof zero_column);
  zero_column[0] = zero_column[1] = zero_column[2] = zero_column[3] = 0.0F;
  EXPECT_EQ(invert_matrix_into(zero_column, out), 0);
  EXPECT_EQ(invert_matrix_into(nullptr, out), 0);
  EXPECT_EQ(invert_matrix_into(m, nullptr), 0);
}

TEST_F(ObjectMatrix, CopyThroughASlot) {
  host::Object* object = translated(4, 5, 6);
  float out[16] = {};
  host::Object* slot = object;
  copy_object_matrix(&slot, out);
  EXPECT_EQ(std::memcmp(out, object->obmat, sizeof out), 0);
  // The nonzero 7 reveals an overwrite by zeros as well as by a matrix.
  float untouched[16] = {7};
  host::Object* empty = nullptr;
  copy_object_matrix(&empty, untouched);
  copy_object_matrix(nullptr, untouched);
  EXPECT_EQ(untouched[0], 7.0F);
}

}  // namespace
}  // namespace quill::view
