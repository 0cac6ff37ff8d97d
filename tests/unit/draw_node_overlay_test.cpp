// The node-editor overlay: which editors register (every matching one, the first kept as the
// first registration), exact and bounded tree-type comparisons, the walk past areas without a
// window region, the early return, the no-screen box, mark records, and the saturating
// conversions of view space to region pixels.
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "draw/node_overlay.h"
#include "draw_test.h"

namespace quill::draw::testing {
namespace {

using DrawNodeOverlay = DrawTest;

// The exact type name that an editor's space and its tree must both carry.
// OnlyExactTreeTypesWithATreeRegister departs from it by one capital letter and by one added
// character.
constexpr char tree_type[] = "zorvik_nodes";

TEST_F(DrawNodeOverlay, EveryMatchingEditorRegistersAndTheFirstStaysFirst) {
  host::bScreen* screen = builder.screen();
  host::bNodeTree* tree = builder.node_tree("Tree", tree_type);
  const auto first = builder.node_editor(screen, tree_type, tree);
  builder.viewport(screen);
  const auto second = builder.node_editor(screen, tree_type, tree);
  // Unforced, yet it scans the screen, because nothing is registered at this point. An early
  // return here would leave the registry empty.
  register_node_editors(builder.context(nullptr, nullptr, nullptr, screen), false);
  ASSERT_EQ(nodeRegionsG.size(), 2u);
  EXPECT_EQ(nodeRegionsG.at(first.region).tree, tree);
  EXPECT_EQ(v2dRegionG, first.region);
  EXPECT_EQ(v2dG, &first.region->v2d);
  // Forced again on a screen where only the second editor is left.
  host::bScreen* later = builder.screen();
  const auto again = builder.node_editor(later, tree_type, tree);
  // Forcing rebuilds the registry from the given screen instead of adding to it, so two entries
  // become one. v2dRegionG is not replaced and goes on pointing at a region that the registry no
  // longer holds.
  register_node_editors(builder.context(nullptr, nullptr, nullptr, later), true);
  ASSERT_EQ(nodeRegionsG.size(), 1u);
  EXPECT_EQ(nodeRegionsG.count(again.region), 1u);
  EXPECT_EQ(v2dRegionG, first.region);
  (void)second;
  EXPECT_TRUE(console.boxes.empty());
}

TEST_F(DrawNodeOverlay, OnlyExactTreeTypesWithATreeRegister) {
  host::bScreen* screen = builder.screen();
  host::bNodeTree* tree = builder.node_tree("Tree", tree_type);
  host::bNodeTree* other_case = builder.node_tree("Other", "Zorvik_nodes");
  host::bNodeTree* longer = builder.node_tree("Longer", "zorvik_nodes2");
  builder.node_editor(screen, tree_type, nullptr);
  builder.node_editor(screen, tree_type, other_case);
  builder.node_editor(screen, tree_type, longer);
  builder.node_editor(screen, "ShaderNodeTree", tree);
  // A space type name without a terminator within its 64 bytes.
  auto unterminated = builder.node_editor(screen, "", tree);
  // With the whole array set to 'z', a comparison that waits for a terminator would read past its
  // end. The bounded one has to stop there and report no match.
  std::memset(unterminated.space->tree_idname, 'z', sizeof unterminated.space->tree_idname);
  // A node area without a window region, then one that has it.
  host::ScrArea* bare = builder.area(screen, host::SPACE_NODE);
  // Space and tree both match here, so only the absent window region keeps this area out. It
  // precedes the good editor, so the walk has to continue past it rather than end.
  builder.node_space(bare, tree_type, tree);
  builder.region(bare, 1);
  const auto good = builder.node_editor(screen, tree_type, tree);
  register_node_editors(builder.context(nullptr, nullptr, nullptr, screen), true);
  ASSERT_EQ(nodeRegionsG.size(), 1u);
  EXPECT_EQ(nodeRegionsG.count(good.region), 1u);
  EXPECT_EQ(v2dRegionG, good.region);
}

TEST_F(DrawNodeOverlay, UnforcedCallsAfterARegistrationReturnAtOnce) {
  host::bScreen* screen = builder.screen();
  builder.node_editor(screen, tree_type, builder.node_tree("Tree", tree_type));
  register_node_editors(builder.context(nullptr, nullptr, nullptr, screen), false);
  // A null context that was looked at would show the box, as the next test has it for a forced
  // call. The empty box list therefore means the registry was checked before the context.
  register_node_editors(nullptr, false);  // not read
  EXPECT_EQ(nodeRegionsG.size(), 1u);
  EXPECT_TRUE(console.boxes.empty());
}

TEST_F(DrawNodeOverlay, AContextWithoutAScreenShowsTheBoxAndEmptiesTheRegistry) {
  host::bScreen* screen = builder.screen();
  builder.node_editor(screen, tree_type, builder.node_tree("Tree", tree_type));
  // Fills the registry first, so that finding it empty below means the forced call emptied it.
  register_node_editors(builder.context(nullptr, nullptr, nullptr, screen), false);
  for (const host::bContext* context :
       {static_cast<const host::bContext*>(builder.context(nullptr, nullptr, nullptr, nullptr)),
        static_cast<const host::bContext*>(nullptr)}) {
    // Cleared in each round so that the size of 1 counts the box of this call alone.
    console.boxes.clear();
    register_node_editors(context, true);
    EXPECT_TRUE(nodeRegionsG.empty());
    ASSERT_EQ(console.boxes.size(), 1u);
    const std::string& text = console.boxes[0].text;
    EXPECT_NE(text.find("条件 : screen 二二 NULL"), std::string::npos) << text;
    EXPECT_NE(text.find("在第: 139  行"), std::string::npos) << text;
    EXPECT_NE(text.find(name_line("函数 : ", u8"Δ载入v2dLIB", " \n")), std::string::npos) << text;
  }
  EXPECT_NE(v2dRegionG, nullptr);  // the first registration is never forgotten
}

TEST_F(DrawNodeOverlay, MarksOfTheRegionBeingDrawn) {
  host::bScreen* screen = builder.screen();
  host::bNodeTree* tree = builder.node_tree("Tree", tree_type);
  // The view spans x 0 to 200 and y 0 to 100 and lands on region pixels 10 to 410 and 20 to 220,
  // so one view unit is two pixels on both axes.
  const auto editor =
      builder.node_editor(screen, tree_type, tree, {0, 200, 0, 100}, {10, 410, 20, 220});
  register_node_editors(builder.context(nullptr, nullptr, nullptr, screen), true);
  // Room for two records of 12 ints, so that a write past the first one shows.
  std::int32_t* records = sentinel_ints(builder, 24);
  std::int32_t count = sentinel_int;
  draw_node_marks(builder.context(nullptr, nullptr, nullptr, screen, editor.region), nullptr,
                  records);
  draw_node_marks(builder.context(nullptr, nullptr, nullptr, screen, editor.region), &count,
                  nullptr);
  // The call without records had a valid count pointer and still left the sentinel: a missing
  // output ends the call before it reports anything.
  EXPECT_EQ(count, sentinel_int);
  draw_node_marks(builder.context(nullptr, nullptr, nullptr, screen, editor.region), &count,
                  records);
  EXPECT_EQ(count, 0);  // nothing adds marks
  // Back to the sentinel, so that the 0 checked below comes from the next two calls and not from
  // the one before.
  count = sentinel_int;
  draw_node_marks(builder.context(nullptr, nullptr, nullptr, screen, nullptr), &count, records);
  draw_node_marks(nullptr, &count, records);
  EXPECT_EQ(count, 0);
  // With a mark (the registry's marks are filled here; no operation does).
  nodeRegionsG.at(editor.region).nodeMarks[7] = {50.0F, 25.0F, 0.0F};
  draw_node_marks(builder.context(nullptr, nullptr, nullptr, screen, editor.region), &count,
                  records);
  EXPECT_EQ(count, 1);
  // x = 10 + 50 / 200 * 400 = 110 and y = 20 + 25 / 100 * 200 = 70. The second point keeps x and
  // lies 40 pixels higher in y, at 110; the last four ints are the colour 0, 1, 1, 1. Ints 2, 3, 6
  // and 7 are not written.
  const std::int32_t expected[12] = {
      110, 70, sentinel_int, sentinel_int, 110, 110, sentinel_int, sentinel_int, 0, 1, 1, 1};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(records[i], expected[i]) << i;
  EXPECT_EQ(records[12], sentinel_int);
}

TEST_F(DrawNodeOverlay, ConversionsSaturateAndNaNIsZero) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float value;
    std::int32_t expected;
  } cases[] = {
      {std::nanf(""), 0},
      {inf, INT_MAX},
      {-inf, INT_MIN},
      {2147483648.0F, INT_MAX},     // 2^31: (float)INT_MAX itself
      {2147483520.0F, 2147483520},  // the largest float below it
      {-2147483648.0F, INT_MIN},
      {-3e9F, INT_MIN},
      {-1.75F, -1},
      {1.99F, 1},
  };
  // Inside the int range the fraction is cut towards zero, so -1.75 gives -1 and not -2.
  // Out-of-range values and NaN need their own handling, because casting them to int is undefined
  // in C++.
  for (const auto& c : cases) EXPECT_EQ(saturated_int(c.value), c.expected) << c.value;
  host::View2D degenerate{};
  degenerate.cur = {5, 5, 0, 10};    // no width: x / 0
  degenerate.mask = {0, 0, 0, 100};  // and a mask without width: NaN for x = xmin
  // (5 - 5) / 0 is NaN, which has to become pixel 0.
  EXPECT_EQ(map_to_region(degenerate, 5, 5).x, 0);
  degenerate.mask = {0, 100, 0, 100};
  // (6 - 5) / 0 is plus infinity and (4 - 5) / 0 is minus infinity. The mask now has a width,
  // since infinity times zero would turn both back into NaN.
  EXPECT_EQ(map_to_region(degenerate, 6, 5).x, INT_MAX);
  EXPECT_EQ(map_to_region(degenerate, 4, 5).x, INT_MIN);
  std::int32_t record[12] = {};
  // Adding 40 to INT_MAX - 10 would overflow a signed int, so the second point's y has to stop at
  // INT_MAX. The ordinary case below gives -7 + 40 = 33.
  write_mark(record, {1, INT_MAX - 10});
  EXPECT_EQ(record[5], INT_MAX);
  write_mark(record, {1, -7});
  EXPECT_EQ(record[5], 33);
}

TEST_F(DrawNodeOverlay, DefinitionLine) {
  define_node_marks(7);
  // The whole console text is compared, so an extra line or a missing newline fails as well.
  EXPECT_EQ(console.out, name_line("《《《  ", u8"py_定义画数2d", " ,ciSize一一2d__=7\n"));
}

}  // namespace
}  // namespace quill::draw::testing
