// 卍Bool: growth keeps what was held and reads false beyond it, shrinking hides elements that a
// later growth must not bring back, and every index out of range prints its bounds message and
// touches nothing.
#include <gtest/gtest.h>

#include <string>

#include "diag/named_bool.h"
#include "support/recording_platform.h"

namespace quill {
namespace {

using testing::ScopedRecordingConsole;

// Growing from 3 to 5 has to carry over the values at 0 and 2 and make the new indices 3 and 4
// read false. A capacity of 5 shows that this growth reserves no more than was asked for.
TEST(NamedBool, GrowingKeepsTheValuesAndReadsFalseBeyondThem) {
  ScopedRecordingConsole recording;
  卍Bool flags("VB物序b有uvG");
  flags.resize(3);
  flags.set(0, true);
  flags.set(2, true);
  flags.resize(5);
  EXPECT_EQ(flags.count(), 5);
  EXPECT_EQ(flags.last(), 4);
  EXPECT_EQ(flags.capacity(), 5);
  const bool expected[] = {true, false, true, false, false};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(flags.get(i), expected[i]) << i;
  EXPECT_EQ(recording.out, "");

  // Index 5 is one past last(), which is 4, so it is the smallest index that must be refused.
  EXPECT_FALSE(flags.get(5));
  EXPECT_EQ(recording.out,
            "★★★卍Bool越界:ξ>size一,ξ = 5  ·isize= 5·size一= 4· name=VB物序b有uvG\n");
}

TEST(NamedBool, ShrinkingHidesElementsAndGrowingAgainClearsThem) {
  ScopedRecordingConsole recording;
  卍Bool flags("VB物序b有法线G");
  flags.resize(5);
  for (int i = 0; i < 5; ++i) flags.set(i, true);
  // Every element is true before the shrink, so any stale value that survived would show up later.
  // Capacity stays at 5 because the storage is kept.
  flags.resize(2);
  EXPECT_EQ(flags.count(), 2);
  EXPECT_EQ(flags.last(), 1);
  EXPECT_EQ(flags.capacity(), 5);
  EXPECT_FALSE(flags.get(3));
  EXPECT_EQ(recording.out,
            "★★★卍Bool越界:ξ>size一,ξ = 3  ·isize= 2·size一= 1· name=VB物序b有法线G\n");

  // Four elements fit in the retained capacity of 5, so nothing needs to be reallocated. Indices 2
  // and 3 were true before the shrink and must be cleared by the growth itself.
  flags.resize(4);
  EXPECT_EQ(flags.capacity(), 5);
  const bool expected[] = {true, true, false, false};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(flags.get(i), expected[i]) << i;
}

TEST(NamedBool, IndicesOutOfRangePrintTheirMessageAndChangeNothing) {
  struct Case { int index; const char* message; };
  const Case cases[] = {
      {-1, "★★★卍Bool越界:ξ ＜ 0 ,ξ = -1 · name=VB物序b有uvG\n"},
      {-100, "★★★卍Bool越界:ξ ＜ 0 ,ξ = -100 · name=VB物序b有uvG\n"},
      {2, "★★★卍Bool越界:ξ>size一,ξ = 2  ·isize= 2·size一= 1· name=VB物序b有uvG\n"},
  };
  for (const Case& c : cases) {
    ScopedRecordingConsole recording;
    卍Bool flags("VB物序b有uvG");
    flags.resize(2);
    flags.set(c.index, true);
    EXPECT_FALSE(flags.get(c.index));
    // The message is expected twice because set and get each check the index and print on their
    // own.
    EXPECT_EQ(recording.out, std::string(c.message) + c.message) << c.index;
    // The refused write of true must not have landed on a neighbouring element.
    EXPECT_FALSE(flags.get(0));
    EXPECT_FALSE(flags.get(1));
  }
}

TEST(NamedBool, EmptyArrayReportsEveryIndex) {
  ScopedRecordingConsole recording;
  卍Bool flags("VB物序b有uvG");
  // With no elements size一 is -1, so even index 0 is above it and takes the upper-bound message.
  EXPECT_FALSE(flags.get(0));
  EXPECT_EQ(recording.out,
            "★★★卍Bool越界:ξ>size一,ξ = 0  ·isize= 0·size一= -1· name=VB物序b有uvG\n");
}

TEST(NamedBool, ClearKeepsTheCount) {
  卍Bool flags("f");
  flags.resize(3);
  flags.set(1, true);
  flags.set(2, true);
  flags.clear();
  EXPECT_EQ(flags.count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(flags.get(i));
}

TEST(NamedBool, NegativeSizeEmptiesTheArray) {
  卍Bool flags("f");
  flags.resize(2);
  flags.set(1, true);
  // A size of -4 acts as 0, giving a last index of -1. The true left at index 1 must not return
  // when the array grows to 3.
  flags.resize(-4);
  EXPECT_EQ(flags.count(), 0);
  EXPECT_EQ(flags.last(), -1);
  flags.resize(3);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(flags.get(i));
}

}  // namespace
}  // namespace quill
