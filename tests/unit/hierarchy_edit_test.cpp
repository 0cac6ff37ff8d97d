// The edits reported one object at a time: unlinking and linking a child around a re-parent, the
// links an unlink leaves behind (never followed), after-link and after-unlink, the descendant visit
// that changes nothing, and the viewport redraw tag.
#include <cstring>
#include <vector>

#include "hierarchy_test.h"

namespace quill::hierarchy {
namespace {

using testing::HierarchyExpectations;

// Cube has Sphere as its only child, and Sphere has Cone. Cube therefore keeps a sequence, now
// empty, while Sphere's own sequence leaves the map although Cone still names Sphere as its
// parent.
TEST_F(HierarchyTest, UnlinkingTakesTheChildOutAndDropsItsEntry) {
  make_cube_sphere_cone();
  collect_children(C);
  unlink_child(sphere, scene);
  // sequence_of gives null for an object without an entry, so the ASSERT ends the test before the
  // dereference.
  ASSERT_NE(sequence_of(cube), nullptr);
  EXPECT_TRUE(sequence_of(cube)->empty());
  EXPECT_EQ(sequence_of(sphere), nullptr);
  expect_sound();
}

// The hole is filled from the back instead of shifting the rest: {first, second, third} becomes
// {third, second}. Callers can't count on siblings keeping their order across an unlink.
TEST_F(HierarchyTest, UnlinkingTheFirstOfThreeMovesTheLastIntoItsPlace) {
  Object* parent = add("Parent");
  Object* first = add("First", parent);
  Object* second = add("Second", parent);
  Object* third = add("Third", parent);
  collect_children(C);
  unlink_child(first, scene);
  EXPECT_EQ(records_of(parent), (std::vector<Object*>{third, second}));
  expect_sound();
}

// On an empty cache the unlink must not create an entry merely by looking for one. After the build
// the size stays 2, the sequences of Cube and Sphere; Cone has no children and so no entry.
TEST_F(HierarchyTest, UnlinkingAnUnparentedObjectOrOnAnEmptyCacheChangesNothing) {
  make_cube_sphere_cone();
  unlink_child(sphere, scene);  // empty cache
  EXPECT_TRUE(Mo父VpareG.empty());
  collect_children(C);
  unlink_child(cube, scene);
  unlink_child(nullptr, scene);
  EXPECT_EQ(Mo父VpareG.size(), 2U);
  EXPECT_EQ(records_of(cube), std::vector<Object*>{sphere});
  expect_sound();
}

TEST_F(HierarchyTest, LinkAfterReparentPutsTheObjectUnderItsNewParentOnce) {
  make_cube_sphere_cone();
  Object* other = add("Other");
  collect_children(C);
  // The order matters: the unlink runs while cone->parent is still Sphere, then the pointer
  // changes, and the link reads the new parent. The second link finds the pair present and adds
  // nothing.
  unlink_child(cone, scene);
  cone->parent = other;
  link_child(cone, C, scene);
  link_child(cone, C, scene);
  EXPECT_TRUE(records_of(sphere).empty());
  EXPECT_EQ(records_of(other), std::vector<Object*>{cone});
  expect_sound();
}

// Only Cone is linked, yet Cube's record of Sphere appears as well, which shows that the whole
// cache was built and not just Cone's pair.
TEST_F(HierarchyTest, LinkOnAnEmptyCacheBuildsItFirst) {
  make_cube_sphere_cone();
  link_child(cone, C, scene);
  EXPECT_EQ(records_of(cube), std::vector<Object*>{sphere});
  link_child(cone, nullptr, scene);
  link_child(nullptr, C, scene);
  link_child(cube, C, scene);    // no parent: nothing
  link_child(cone, C, nullptr);  // no scene: the object is added from the context's scene
  expect_sound();
}

// Sphere stands twice under Cube (two scenes); unlinking it removes one record and erases the
// sequence the other still links to.
TEST_F(TwoScenes, LinkLeftBehindByAnUnlinkIsNeverFollowed) {
  collect_children(C);
  ASSERT_EQ(records_of(cube).size(), 2U);
  unlink_child(sphere, scene);
  ASSERT_EQ(records_of(cube), std::vector<Object*>{sphere});
  EXPECT_NE(sequence_of(cube)->front().ΨVpare, nullptr);  // dangling, never followed
  // Cone is missing from the list, from the count and from the selection below, because a branch
  // ends at a child that has no sequence in the map, whatever the link in its record holds.
  EXPECT_EQ(elements(children_list(cube, true)), std::vector<Object*>{sphere});
  EXPECT_EQ(branch_has_invalid(cube), 0);
  std::int32_t counts[2] = {0, 0};
  Object* address = cube;
  show_children(&address, C, true, counts, false);
  EXPECT_EQ(counts[0], 1);
  act_on_branch(cube, C, BranchAction{true, 1, false, false, false});
  EXPECT_EQ(base_of(cone)->flag & 1, 0);
  print_parent_map(parent_map_address());
  EXPECT_EQ(console.out.find("pare第一层.ΨVpare->size()"), std::string::npos);
  expect_sound(HierarchyExpectations{.max_duplicates = 2, .allow_stale_links = true});
}

TEST_F(HierarchyTest, UnlinkWithoutTheBaseInTheMapKeepsTheRecordAndErasesTheEntry) {
  make_cube_sphere_cone();
  collect_children(C);
  // Without Sphere's entry in the scene's base map the unlink takes no record out of Cube's
  // sequence, but still erases Sphere's own. The kept record's link is then stale, which the final
  // check has to allow.
  Mo物baceG[scene].erase(sphere);
  unlink_child(sphere, scene);
  EXPECT_EQ(records_of(cube), std::vector<Object*>{sphere});
  EXPECT_EQ(sequence_of(sphere), nullptr);
  EXPECT_EQ(elements(children_list(cube, true)), std::vector<Object*>{sphere});
  expect_sound(HierarchyExpectations{.allow_stale_links = true});
}

TEST_F(HierarchyFreeTest, UnlinkWithAFreedBaseInTheMapDoesNotReadIt) {
  make_cube_sphere_cone();
  collect_children(C);
  // The map still holds the base's address, only the memory behind it is closed, so reading
  // through it would fault. The record does go this time, unlike when the map has lost the base.
  b.retire(base_of(sphere), HostBuilder::Freed::inaccessible);
  unlink_child(sphere, scene);
  EXPECT_TRUE(records_of(cube).empty());  // the record of Sphere itself, found without the base
  EXPECT_EQ(sequence_of(sphere), nullptr);
  expect_sound();
}

// ---- After link, after unlink -----------------------------------------------------------------

TEST_F(HierarchyTest, AfterLinkOfNullShowsTheBoxAndNothingElse) {
  // Starting from an untagged region makes the 0 at the end meaningful: the null path sets no
  // redraw tag.
  viewport.region->do_draw = 0;
  after_link(C, nullptr, 0);
  ASSERT_EQ(console.boxes.size(), 1U);
  EXPECT_EQ(console.boxes[0].caption, "assertion failure");
  const std::string head =
      "★!!!出错:__\n  名 : ◆ · 条件 : o 二二 NULL  \n   在第: 215  行  \n  函数 : LinkO \n 文件 : ";
  // rfind with position 0 is a prefix test. The expected text stops where the file name begins, so
  // the name itself is not compared.
  EXPECT_EQ(console.boxes[0].text.rfind(head, 0), 0U) << console.boxes[0].text;
  EXPECT_EQ(viewport.region->do_draw, 0);
  EXPECT_TRUE(Mo物baceG.empty());
}

TEST_F(HierarchyTest, AfterLinkTouchesTheScenesBaseMapOnlyWithoutKeepCache) {
  Object* object = add("Linked");
  after_link(C, object, 1);
  EXPECT_TRUE(Mo物baceG.empty());
  EXPECT_EQ(viewport.region->do_draw, 1);
  viewport.region->do_draw = 0;
  after_link(C, object, 0);
  // contains has to come before the index, since operator[] would insert the scene itself. The
  // inner map exists but is empty: a scene key alone does not mean that the scene's bases were
  // collected.
  ASSERT_TRUE(Mo物baceG.contains(scene));
  EXPECT_TRUE(Mo物baceG[scene].empty());
  EXPECT_EQ(viewport.region->do_draw, 1);
}

TEST_F(HierarchyTest, AfterUnlinkDetachesTheFirstLegacyLink) {
  after_unlink(C);  // empty list: only the tag
  EXPECT_EQ(viewport.region->do_draw, 1);
  Base* only = b.legacy_base(scene);
  after_unlink(C);
  EXPECT_EQ(scene->base.first, nullptr);
  EXPECT_EQ(scene->base.last, nullptr);
  Base* first = b.legacy_base(scene);
  Base* second = b.legacy_base(scene);
  // With two links the second becomes both ends of the list, where the single link above left both
  // ends null.
  after_unlink(C);
  EXPECT_EQ(scene->base.first, second);
  EXPECT_EQ(scene->base.last, second);
  EXPECT_EQ(second->prev, nullptr);
  EXPECT_EQ(first->next, second);  // the detached link itself is left as it was
  static_cast<void>(only);
  after_unlink(nullptr);
}

// ---- The descendant visit ---------------------------------------------------------------------

TEST_F(HierarchyTest, DescendantVisitChangesNothingOnADeepChain) {
  Object* root = add("Root");
  Object* last = root;
  // Work that doubles per level would reach 2^40 steps here, about 10^12, so finishing at all is
  // part of what is tested.
  for (int i = 0; i < 40; ++i) last = add("Link", last);  // each level doubled the old visit
  collect_children(C);
  const host::Object before = *last;
  const auto parents = Mo父VpareG.size();
  visit_descendants(C, scene, base_of(root));
  visit_descendants(C, scene, nullptr);
  visit_descendants(C, nullptr, base_of(root));
  EXPECT_EQ(std::memcmp(&before, last, sizeof before), 0);
  EXPECT_EQ(Mo父VpareG.size(), parents);
  EXPECT_EQ(console.err, "");
  // This comes last because it writes to console.err, which has to be empty for the check above.
  Scene* bare = b.scene("Bare");  // no view layers: the host's assertion line
  visit_descendants(C, bare, base_of(root));
  EXPECT_NE(console.err.find("BKE_view_layer_default_view"), std::string::npos);
}

// ---- Viewport redraw tag ----------------------------------------------------------------------

struct RedrawCase {
  const char* what;
  std::int16_t do_draw;
  std::int16_t expected;
  bool cleared;
};

class RedrawTag : public HierarchyTest, public ::testing::WithParamInterface<RedrawCase> {};

TEST_P(RedrawTag, MainRegionOfTheFirstViewport) {
  const RedrawCase& c = GetParam();
  viewport.region->do_draw = c.do_draw;
  // All four edges start non-zero, so zeros afterwards can only come from the tag.
  viewport.region->drawrct = host::rcti{1, 2, 3, 4};
  tag_viewport_redraw(C);
  EXPECT_EQ(viewport.region->do_draw, c.expected) << c.what;
  EXPECT_EQ(viewport.region->drawrct.xmin == 0 && viewport.region->drawrct.ymax == 0, c.cleared)
      << c.what;
}

// The tag drops the bits 2 and 4 and sets 1, keeping other bits: 0x46 becomes 0x41. With bit 8 set
// it leaves both the flag and the rectangle alone, so 10 (8 and 2) stays 10.
INSTANTIATE_TEST_SUITE_P(Cases, RedrawTag,
                         ::testing::Values(RedrawCase{"idle", 0, 1, true},
                                           RedrawCase{"partial, no rebuild", 6, 1, true},
                                           RedrawCase{"partial and other bits", 0x46, 0x41, true},
                                           RedrawCase{"being drawn", 8, 8, false},
                                           RedrawCase{"being drawn, partial", 10, 10, false}));

TEST_F(HierarchyTest, RedrawTagSkipsAViewportWithoutMainRegionAndOtherAreas) {
  host::bScreen* other_screen = b.screen();
  host::ScrArea* properties = b.area(other_screen, 4);
  host::ARegion* properties_region = b.region(properties, host::RGN_TYPE_WINDOW);
  host::ScrArea* headless = b.area(other_screen, host::SPACE_VIEW3D);
  b.region(headless, 1);  // a header only
  HostBuilder::Viewport second = b.viewport(other_screen);
  HostBuilder::Viewport third = b.viewport(other_screen);
  // The areas are visited in the order they were added. The headless viewport gets its refresh
  // flag but does not end the search, which stops at the second viewport's main region and so
  // never reaches the third.
  C->wm_screen = other_screen;
  tag_viewport_redraw(C);
  EXPECT_EQ(properties_region->do_draw, 0);
  EXPECT_EQ(headless->do_refresh, 1);
  EXPECT_EQ(second.region->do_draw, 1);
  EXPECT_EQ(third.region->do_draw, 0);  // only the first viewport with a main region
  C->wm_screen = nullptr;
  tag_viewport_redraw(C);
  tag_viewport_redraw(nullptr);
}

}  // namespace
}  // namespace quill::hierarchy
