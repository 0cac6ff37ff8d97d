// Selection and visibility over branches, the children counts, the two object lists and the
// object number kept in ID properties: what each acts on or lists, and that none of them reads a
// record the host has freed or leaves the selected objects out when the base map is partial.
#include <cstring>
#include <vector>

#include "diag/diag.h"
#include "hierarchy_test.h"

namespace quill::hierarchy {
namespace {

using testing::HierarchyExpectations;

// Bit 1 of a base's flag is its selection in that view layer.
bool selected(Base* base) { return (base->flag & 1) != 0; }

// ---- Θ ----------------------------------------------------------------------------------------

struct ScopeCase {
  std::uint8_t scope;
  bool all_levels;
  bool cube, sphere, cone;  // selected afterwards
};

class BranchScope : public HierarchyTest, public ::testing::WithParamInterface<ScopeCase> {};

TEST_P(BranchScope, SelectsWhatTheScopeNames) {
  const ScopeCase& c = GetParam();
  make_cube_sphere_cone();
  // No build comes first: the call has to fill the empty cache itself before it can reach Sphere
  // and Cone.
  act_on_branch(cube, C, BranchAction{c.all_levels, c.scope, false, false, false});
  EXPECT_EQ(selected(base_of(cube)), c.cube);
  EXPECT_EQ(selected(base_of(sphere)), c.sphere);
  EXPECT_EQ(selected(base_of(cone)), c.cone);
  if (c.sphere) {
    EXPECT_EQ(sphere->flag & 1, 1);  // the base's flag is merged into the object's
  }
  expect_sound();
}

// Scope 1 takes the object and its children, scope 2 the children without the object, and
// all_levels extends either to Cone. Scope 0 selects nothing by itself; with all_levels it selects
// everything below Cube but not Cube.
INSTANTIATE_TEST_SUITE_P(Cases, BranchScope,
                         ::testing::Values(ScopeCase{0, false, false, false, false},
                                           ScopeCase{0, true, false, true, true},
                                           ScopeCase{1, false, true, true, false},
                                           ScopeCase{1, true, true, true, true},
                                           ScopeCase{2, false, false, true, false},
                                           ScopeCase{2, true, false, true, true}));

// Show clears the bits 1 and 2 whatever else is set. Restore clears them only when bit 4 is set
// and keeps that bit: 3 stays 3, while 7 becomes 4. Neither leaves Sphere selected.
TEST_F(HierarchyTest, ShowClearsBothBitsAndRestoreOnlyForRenderHidden) {
  make_cube_sphere_cone();
  sphere->restrictflag = 1 | 2;
  act_on_branch(cube, C, BranchAction{true, 0, true, false, false});
  EXPECT_EQ(sphere->restrictflag, 0);
  sphere->restrictflag = 1 | 2;
  act_on_branch(cube, C, BranchAction{true, 0, false, true, false});
  EXPECT_EQ(sphere->restrictflag, 1 | 2);
  sphere->restrictflag = 1 | 2 | 4;
  act_on_branch(cube, C, BranchAction{true, 0, false, true, false});
  EXPECT_EQ(sphere->restrictflag, 4);
  EXPECT_FALSE(selected(base_of(sphere)));
}

// With scope 2 and a single level, show and restore are both passed over: the flag stays 5, where
// either of them would have made it 4.
TEST_F(HierarchyTest, RestoreOnChildrenOnlySelectsThem) {
  make_cube_sphere_cone();
  sphere->restrictflag = 1 | 4;
  act_on_branch(cube, C, BranchAction{false, 2, true, true, false});
  EXPECT_TRUE(selected(base_of(sphere)));
  EXPECT_EQ(sphere->restrictflag, 1 | 4);
}

TEST_F(HierarchyTest, UnselectableObjectAndOutdatedSequenceAreLeftAlone) {
  make_cube_sphere_cone();
  // Bit 2 bars Sphere from selection but does not end the branch, so Cone below it is still
  // selected.
  sphere->restrictflag = 2;
  act_on_branch(cube, C, BranchAction{true, 0, false, false, false});
  EXPECT_FALSE(selected(base_of(sphere)));
  EXPECT_TRUE(selected(base_of(cone)));
  // Cone was selected by the first call; without this reset the last check would see the old
  // selection.
  base_of(cone)->flag = 0;
  cone->parent = nullptr;  // Sphere's sequence no longer describes its children
  act_on_branch(cube, C, BranchAction{true, 0, false, false, false});
  EXPECT_FALSE(selected(base_of(cone)));
}

TEST_F(HierarchyTest, RedrawOnlyWhenAsked) {
  make_cube_sphere_cone();
  act_on_branch(cube, C, BranchAction{false, 0, false, false, false});
  EXPECT_EQ(viewport.region->do_draw, 0);
  act_on_branch(cube, C, BranchAction{false, 0, false, false, true});
  EXPECT_EQ(viewport.region->do_draw, 1);
}

TEST_F(HierarchyTest, SizeLineBeforeTheChildren) {
  make_cube_sphere_cone();
  // With the cache built beforehand, the size line is the only output, which the exact comparison
  // needs.
  collect_children(C);
  act_on_branch(cube, C, BranchAction{false, 2, false, false, false});
  EXPECT_EQ(console.out, "Vpare父第一层旧_.size()= 1\n");
}

TEST_F(HierarchyTest, NullObjectOrContextDoesNotFault) {
  make_cube_sphere_cone();
  collect_children(C);
  act_on_branch(nullptr, C, BranchAction{false, 1, false, false, false});
  EXPECT_NE(console.out.find("要RefillChild"),
            std::string::npos);  // the check reports and rebuilds
  // Without a context nothing is selected, though scope 1 would include Cube, and the redraw
  // request must not fault either.
  act_on_branch(cube, nullptr, BranchAction{true, 1, false, false, true});
  EXPECT_FALSE(selected(base_of(cube)));
}

TEST_F(HierarchyFreeTest, FreedBaseOfARelinkedChildIsNeverTouched) {
  make_cube_sphere_cone();
  collect_children(C);
  // base_of has to find the old base, so it is retired before the new one is made. The cache still
  // holds the old address when the action starts; the new base ending up selected and the maps
  // sound shows that the cache was refilled first.
  b.retire(base_of(sphere), HostBuilder::Freed::inaccessible);  // any access would fault
  Base* fresh = b.base(layer, sphere);
  act_on_branch(cube, C, BranchAction{true, 1, false, false, false});
  EXPECT_TRUE(selected(fresh));
  EXPECT_TRUE(selected(base_of(cone)));
  expect_sound();
}

TEST_F(HierarchyFreeTest, FreedChildIsNeitherActedOnNorCounted) {
  make_cube_sphere_cone();
  Object* other = add("Other", cube);
  collect_children(C);
  b.retire(sphere, HostBuilder::Freed::inaccessible);
  std::int32_t counts[2] = {0, 0};
  Object* address = cube;
  // Cone is not counted either: the branch below a freed child is not followed, although Cone
  // itself is alive.
  show_children(&address, C, true, counts, false);
  EXPECT_EQ(counts[0], 1);  // Other only
  // The list reads no object: the freed address is listed as the cache holds it.
  EXPECT_EQ(elements(children_list(cube, true)), (std::vector<Object*>{sphere, cone, other}));
  // The branch check finds Sphere gone and rebuilds before Θ acts.
  act_on_branch(cube, C, BranchAction{true, 0, false, false, false});
  // Sphere's removal takes Cone out of Cube's branch as well, so the rebuilt sequence holds Other
  // alone.
  EXPECT_TRUE(selected(base_of(other)));
  EXPECT_EQ(records_of(cube), std::vector<Object*>{other});
}

// ---- Counting children ------------------------------------------------------------------------

TEST_F(HierarchyTest, CountsAddUpAndCountOnlyVisibleInTheSecond) {
  // The counts are added to the caller's array, never reset, so the caller has to zero it. The
  // first call gives 2 and 2; with Cone hidden the second adds 2 and 1, making 4 and 3; the
  // single-level call adds 1 for Sphere, making 5.
  make_cube_sphere_cone();
  collect_children(C);
  std::int32_t counts[2] = {0, 0};
  Object* address = cube;
  show_children(&address, C, true, counts, false);
  EXPECT_EQ(counts[0], 2);
  EXPECT_EQ(counts[1], 2);
  cone->restrictflag = 1;
  show_children(&address, C, true, counts, false);
  EXPECT_EQ(counts[0], 4);
  EXPECT_EQ(counts[1], 3);
  show_children(&address, C, false, counts, false);
  EXPECT_EQ(counts[0], 5);
}

TEST_F(HierarchyTest, CountWithShowShowsTheObjectItself) {
  make_cube_sphere_cone();
  collect_children(C);
  // Show applies to the object passed in, not only to what is counted: both of Cube's bits are
  // cleared, and Sphere adds 1 to the count.
  cube->restrictflag = 3;
  std::int32_t counts[2] = {0, 0};
  Object* address = cube;
  show_children(&address, C, false, counts, true);
  EXPECT_EQ(cube->restrictflag, 0);
  address = cone;  // no entry: counts unchanged
  show_children(&address, C, false, counts, true);
  EXPECT_EQ(counts[0], 1);
  // A null address, array or context leaves the count at the 1 reached above.
  show_children(nullptr, C, false, counts, false);
  show_children(&address, C, false, nullptr, false);
  show_children(&address, nullptr, false, counts, false);
  EXPECT_EQ(counts[0], 1);
}

TEST_F(HierarchyTest, CountWithoutACacheCountsTheFilesChildrenPerScene) {
  Scene* copy = b.scene("Copy");
  ViewLayer* copy_layer = b.view_layer(copy, "View Layer");
  make_cube_sphere_cone();
  // Sphere gets a base in the second scene too, so the count without a cache finds it once per
  // scene.
  b.base(copy_layer, sphere);
  std::int32_t counts[2] = {0, 0};
  Object* address = cube;
  show_children(&address, C, true, counts, true);
  EXPECT_EQ(counts[0], 2);  // Sphere in both scenes; Cone is no child of Cube
  // Counting does not build the cache, so a caller that needs Cone counted as well has to build it
  // first.
  EXPECT_TRUE(Mo父VpareG.empty());
}

// Cube holds Sphere twice and Sphere holds Cone twice. Following both records of Sphere would give
// 2 + 2 * 2 = 6 entries; following the first only gives 4, and the count has to agree with the
// list.
TEST_F(TwoScenes, ObjectInTwoScenesDoesNotDoubleTheLevelsBelowIt) {
  collect_children(C);
  ASSERT_EQ(records_of(cube).size(), 2U);
  ASSERT_EQ(records_of(sphere).size(), 2U);
  // Each record of Sphere stands; the branch below it is followed from the first one only.
  EXPECT_EQ(elements(children_list(cube, true)),
            (std::vector<Object*>{sphere, cone, cone, sphere}));
  std::int32_t counts[2] = {0, 0};
  Object* address = cube;
  show_children(&address, C, true, counts, false);
  EXPECT_EQ(counts[0], 4);
}

// ---- Object lists -----------------------------------------------------------------------------

TEST_F(HierarchyTest, ChildrenListsFromTheCache) {
  make_cube_sphere_cone();
  // Unlike a branch action, the list does not build the cache: before a build it is simply empty.
  EXPECT_TRUE(elements(children_list(cube, true)).empty());  // before a build
  collect_children(C);
  EXPECT_EQ(elements(children_list(cube, true)), (std::vector<Object*>{sphere, cone}));
  EXPECT_EQ(elements(children_list(cube, false)), std::vector<Object*>{sphere});
  EXPECT_TRUE(elements(children_list(cone, true)).empty());
  const VectorRecord none = children_list(nullptr, true);
  EXPECT_EQ(none.first, nullptr);
  EXPECT_EQ(none.last, nullptr);
  EXPECT_EQ(none.end, nullptr);
  // A record without an object is not skipped but listed as null, so users of the list have to
  // expect null elements.
  Mo父VpareG[cube].push_back(pare{nullptr, nullptr, nullptr, nullptr});
  const VectorRecord with_zero = children_list(cube, false);
  EXPECT_EQ(elements(with_zero), (std::vector<Object*>{sphere, nullptr}));
  EXPECT_EQ(with_zero.end, with_zero.last);  // exactly its length
}

TEST_F(HierarchyTest, SelectedObjectsInViewLayerOrder) {
  make_cube_sphere_cone();
  VectorRecord none = selected_objects(C);
  EXPECT_EQ(none.first, nullptr);
  EXPECT_EQ(none.first, none.last);
  // The flags are set in another order than the result's, so the expected list can only come from
  // the order of the view layer.
  for (Object* object : {cone, cube, sphere}) base_of(object)->flag |= 1;
  const VectorRecord all = selected_objects(C);
  EXPECT_EQ(all.end, all.last);
  EXPECT_EQ(elements(all), (std::vector<Object*>{cube, sphere, cone}));
  EXPECT_EQ(Mo物baceG[scene].size(), 3U);  // the scene's base map was filled on the way
  EXPECT_EQ(selected_objects(nullptr).first, nullptr);
}

TEST_F(HierarchyTest, SelectedObjectsAfterLinkOnAResetCache) {
  make_cube_sphere_cone();
  base_of(cube)->flag |= 1;
  base_of(cone)->flag |= 1;
  // The scene's key now exists with no bases under it. Taking the key as proof of a filled map
  // would lose both selected objects, so the list must still find Cube and Cone.
  after_link(C, cube, 0);  // makes the scene's (empty) part of the base map
  EXPECT_EQ(elements(selected_objects(C)), (std::vector<Object*>{cube, cone}));
}

TEST_F(HierarchyTest, SelectedObjectsWithoutAWindowIsEmpty) {
  make_cube_sphere_cone();
  base_of(cube)->flag |= 1;
  host::set_main(C);  // the window is cached
  // The cached window remains and Cube is selected, yet the list is empty: the cached window does
  // not stand in for the context's missing one.
  C->wm_window = nullptr;
  EXPECT_TRUE(elements(selected_objects(C)).empty());
}

TEST_F(HierarchyTest, ClosedCachedWindowGivesWayToTheContextsWindow) {
  make_cube_sphere_cone();
  ViewLayer* other_layer = b.view_layer(scene, "Other");
  // Sphere is selected only in the layer that the old window shows, so a list read through that
  // window would hold Sphere instead of Cone.
  b.base(other_layer, sphere, 1);
  host::wmWindow* old_window = b.window("Other");
  C->wm_window = old_window;
  host::set_main(C);
  b.close(old_window);
  // Filling the whole name with 0x7f leaves no terminator and no usable layer name, as reused
  // memory might, so relying on the closed window would show.
  std::memset(old_window->view_layer_name, 0x7f, sizeof old_window->view_layer_name);  // freed
  C->wm_window = window;
  base_of(cone)->flag |= 1;
  EXPECT_EQ(elements(selected_objects(C)), std::vector<Object*>{cone});
  EXPECT_EQ(host::windowG, window);
}

// Cube has a base in both layers, selected in one and not in the other. Its absence from the
// result shows that the flag is read from the layer of the context's window, and view_layerG has
// to move to that layer too.
TEST_F(HierarchyTest, CachedWindowOnAnotherLayerReadsTheContextWindowsBases) {
  make_cube_sphere_cone();
  ViewLayer* other_layer = b.view_layer(scene, "Other");
  b.base(other_layer, sphere, 1);  // selected there only
  b.base(other_layer, cube, 0);
  host::wmWindow* other_window = b.window("Other");
  host::set_main(C);  // caches the window showing "View Layer"
  C->wm_window = other_window;
  base_of(cube)->flag |= 1;  // selected in the walked layer, not in the window's
  EXPECT_EQ(elements(selected_objects(C)), std::vector<Object*>{sphere});
  EXPECT_EQ(host::view_layerG, other_layer);
}

TEST_F(HierarchyTest, ReturnedListsStayValid) {
  make_cube_sphere_cone();
  collect_children(C);
  const VectorRecord first = children_list(cube, true);
  const VectorRecord second = children_list(sphere, true);
  // Both lists are taken before the clear, so they must own their elements instead of pointing
  // into the cache. The first also has to survive the second call, which rules out one shared
  // buffer.
  clear_hierarchy();
  EXPECT_EQ(elements(first), (std::vector<Object*>{sphere, cone}));
  EXPECT_EQ(elements(second), std::vector<Object*>{cone});
}

// ---- Object numbers in ID properties ----------------------------------------------------------

TEST_F(HierarchyTest, ObjectNumberFromTheFirstPropertyFound) {
  Object* holder = add("Holder");
  host::IDProperty* group = b.properties(holder->id);
  // With only oS present its value is used, and the missing oA prints nothing. Once oA is added it
  // wins, so oA has precedence whichever was added first.
  b.int_property(group, "oS", 7);
  EXPECT_EQ(stored_object_number(&holder->id), 7);
  b.int_property(group, "oA", -5);
  EXPECT_EQ(stored_object_number(&holder->id), -5);  // widened with its sign
  EXPECT_EQ(console.out, "");
}

TEST_F(HierarchyTest, ObjectNumberWithoutPropertiesPrintsEachLookup) {
  Object* holder = add("Holder");
  // Without a property group each of the two lookups prints its own line, oA before oS, and the
  // closing line follows. A null ID gives the same text.
  const std::string expected = std::string("★★★idp巜s_ ,idp 二二 NULL 0  要找的字= oA\n") +
                               "★★★idp巜s_ ,idp 二二 NULL 0  要找的字= oS\n" +
                               "C__oΔΔ返回物体指针没有idp找\n";
  EXPECT_EQ(stored_object_number(&holder->id), 0);
  EXPECT_EQ(console.out, expected);
  console.out.clear();
  EXPECT_EQ(stored_object_number(nullptr), 0);
  EXPECT_EQ(console.out, expected);
  console.out.clear();
  // With a group present the lookups fail silently, so only the closing line is left. The result
  // is 0 in each of these cases, so a stored 0 can't be told from a missing number by the return
  // value.
  b.properties(holder->id);  // a group without the two members
  EXPECT_EQ(stored_object_number(&holder->id), 0);
  EXPECT_EQ(console.out, "C__oΔΔ返回物体指针没有idp找\n");
}

}  // namespace
}  // namespace quill::hierarchy
