// The hierarchy cache's validity test, builds and checks: what a build puts in the two maps, what a
// second build adds, rebuilds on another file, adding one object, the refill of the base map, the
// branch checks and their report, and that no build reads a record the host has freed or recurses
// along a deep chain or a cycle of links.
#include <cstring>
#include <string>

#include "diag/diag.h"
#include "hierarchy/collect.h"
#include "hierarchy_test.h"

namespace quill::hierarchy {
namespace {

using testing::HierarchyExpectations;

// ---- Validity test ----------------------------------------------------------------------------

struct ValidityCase {
  const char* what;
  std::int32_t us;
  std::int16_t type;
  std::int32_t mode;
  std::int8_t restrictflag;
  std::int32_t expected;
};

class Validity : public HierarchyTest, public ::testing::WithParamInterface<ValidityCase> {};

TEST_P(Validity, FieldsOfALiveObjectDecide) {
  const ValidityCase& c = GetParam();
  Object* object = add("Probe");
  object->id.us = c.us;
  object->type = c.type;
  object->mode = c.mode;
  object->restrictflag = c.restrictflag;
  host::set_main(C);  // the file is known
  EXPECT_EQ(object_validity(object), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Validity,
    ::testing::Values(
        ValidityCase{"plain live object", 1, 1, 0, 0, 1}, ValidityCase{"no users", 0, 1, 0, 0, 0},
        ValidityCase{"type 30", 1, 30, 0, 0, 1}, ValidityCase{"type 31", 1, 31, 0, 0, 0},
        ValidityCase{"type -1 (signed)", 1, -1, 0, 0, 1}, ValidityCase{"mode 100", 1, 1, 100, 0, 1},
        ValidityCase{"mode -5 (signed)", 1, 1, -5, 0, 1},
        ValidityCase{"grease-pencil draw mode 256", 1, 26, 256, 0, 1},
        ValidityCase{"grease-pencil weight mode 1024", 1, 26, 1024, 0, 1},
        ValidityCase{"mode 101: known bits only", 1, 1, 101, 0, 1},
        ValidityCase{"mode 2048: an unknown bit", 1, 1, 2048, 0, 0},
        ValidityCase{"restrictflag 20", 1, 1, 0, 20, 1},
        ValidityCase{"restrictflag 21", 1, 1, 0, 21, 0},
        ValidityCase{"restrictflag -128 (signed)", 1, 1, 0, -128, 1}));

TEST_F(HierarchyTest, NullIsNoObject) { EXPECT_EQ(object_validity(nullptr), 0); }

TEST_F(HierarchyTest, ObjectTheFileNoLongerListsFailsWhateverItsBytes) {
  Object* object = add("Gone");
  host::set_main(C);
  b.retire(object);  // freed, but the bytes still read as a live object's
  EXPECT_EQ(object->id.us, 1);
  EXPECT_EQ(object_validity(object), 0);
}

TEST_F(HierarchyTest, WithoutAKnownFileTheFieldsAreReadDirectly) {
  Object* object = add("Loose");
  b.retire(object);
  EXPECT_EQ(object_validity(object), 1);  // no context seen yet: nothing to look it up in
}

TEST_F(HierarchyFreeTest, UnreadableFreedObjectFailsWithoutAFault) {
  Object* object = add("Gone");
  host::set_main(C);
  b.retire(object, HostBuilder::Freed::inaccessible);
  EXPECT_EQ(object_validity(object), 0);
}

// ---- Tree build -------------------------------------------------------------------------------

TEST_F(HierarchyTest, BuildHoldsEveryParentWithLinkedRecords) {
  make_cube_sphere_cone();
  EXPECT_TRUE(collect_children(C));
  EXPECT_EQ(Mo父VpareG.size(), 2U);
  ASSERT_EQ(records_of(cube), std::vector<Object*>{sphere});
  ASSERT_EQ(records_of(sphere), std::vector<Object*>{cone});
  const pare& sphere_record = sequence_of(cube)->front();
  EXPECT_EQ(sphere_record.oP, cube);
  EXPECT_EQ(sphere_record.base, base_of(sphere));
  EXPECT_EQ(sphere_record.ΨVpare, sequence_of(sphere));
  EXPECT_EQ(sequence_of(sphere)->front().ΨVpare, nullptr);
  EXPECT_EQ(Mo物baceG[scene].size(), 3U);
  expect_sound();
}

TEST_F(HierarchyTest, SecondBuildAddsNothing) {
  make_cube_sphere_cone();
  collect_children(C);
  EXPECT_TRUE(collect_children(C));
  EXPECT_EQ(records_of(cube).size(), 1U);
  EXPECT_EQ(records_of(sphere).size(), 1U);
  expect_sound();
}

TEST_F(HierarchyTest, ContextOfAnotherFileRebuildsTheParentMap) {
  make_cube_sphere_cone();
  collect_children(C);
  HostBuilder other;
  Scene* other_scene = other.scene("Other");
  ViewLayer* other_layer = other.view_layer(other_scene, "View Layer");
  Object* root = other.object("Root", host::OB_MESH, nullptr);
  Object* leaf = other.child("Leaf", root);
  other.base(other_layer, root);
  other.base(other_layer, leaf);
  EXPECT_TRUE(collect_children(other.context(other.main(), other_scene, nullptr, nullptr)));
  EXPECT_EQ(Mo父VpareG.size(), 1U);
  EXPECT_EQ(records_of(root), std::vector<Object*>{leaf});
}

TEST_F(TwoScenes, ObjectInTwoScenesHasTwoRecordsAndTheLinkPassAddsNoThird) {
  EXPECT_TRUE(collect_children(C));
  EXPECT_EQ(records_of(cube), (std::vector<Object*>{sphere, sphere}));
  EXPECT_TRUE(collect_children(C));
  EXPECT_EQ(records_of(cube).size(), 2U);
  for (const pare& record : *sequence_of(cube)) EXPECT_EQ(record.ΨVpare, sequence_of(sphere));
  expect_sound(HierarchyExpectations{.max_duplicates = 2});
}

TEST_F(TwoScenes, BranchOfObjectsInTwoScenesIsCollectedOncePerObject) {
  collect_children(C);
  add_object_to_cache(cube, C);
  // Both records stay, as the file has them; the branch below is made once, not once per record.
  EXPECT_EQ(records_of(cube), (std::vector<Object*>{sphere, sphere}));
  EXPECT_EQ(records_of(sphere), (std::vector<Object*>{cone, cone}));
  expect_sound(HierarchyExpectations{.max_duplicates = 2});
}

// ---- Adding one object ------------------------------------------------------------------------

TEST_F(HierarchyTest, AddingAnUnparentedObjectMakesOneEmptyEntry) {
  make_cube_sphere_cone();
  Object* lone = add("Lone");
  collect_children(C);
  const auto parents = Mo父VpareG.size();
  add_object_to_cache(lone, C);
  EXPECT_EQ(Mo父VpareG.size(), parents + 1);
  ASSERT_NE(sequence_of(lone), nullptr);
  EXPECT_TRUE(sequence_of(lone)->empty());
  expect_sound();
}

TEST_F(HierarchyTest, AddingAnObjectWithAnEntryRewritesItsBranchUnlinked) {
  make_cube_sphere_cone();
  collect_children(C);
  add_object_to_cache(cube, C);
  ASSERT_EQ(records_of(cube), std::vector<Object*>{sphere});
  EXPECT_EQ(sequence_of(cube)->front().ΨVpare, nullptr);
  EXPECT_EQ(records_of(sphere), std::vector<Object*>{cone});
  expect_sound();
}

TEST_F(HierarchyTest, RewrittenSequenceKeepsNoFormerChild) {
  // Cube's sequence holds [X, Y]; then X gets another parent in the host and Y, still Cube's
  // child, is only found in a scene where no base lookup of this context reaches it.
  Object* root = add("Cube");
  Object* x = add("X", root);
  Scene* elsewhere = b.scene("Elsewhere");
  Object* y = add("Y", root, b.view_layer(elsewhere, "View Layer"));
  collect_children(C);
  ASSERT_EQ(records_of(root), (std::vector<Object*>{x, y}));
  x->parent = nullptr;
  host::contextG = nullptr;  // base lookups search the context's scene only
  add_object_to_cache(root, C);
  EXPECT_EQ(records_of(root), std::vector<Object*>{nullptr});  // a zero record, X gone
  expect_sound();
}

TEST_F(HierarchyTest, ObjectWhoseChildrenAreGoneGetsAnEmptySequence) {
  make_cube_sphere_cone();
  collect_children(C);
  cone->parent = nullptr;
  add_object_to_cache(sphere, C);
  ASSERT_NE(sequence_of(sphere), nullptr);
  EXPECT_TRUE(sequence_of(sphere)->empty());
  expect_sound();
}

TEST_F(HierarchyTest, AddingNullOrWithoutContextDoesNothing) {
  make_cube_sphere_cone();
  add_object_to_cache(nullptr, C);
  add_object_to_cache(cube, nullptr);
  EXPECT_TRUE(Mo父VpareG.empty());
  EXPECT_FALSE(collect_children(nullptr));
  EXPECT_FALSE(collect_children_again(nullptr));
  collect_bases(nullptr, true);
  check_and_refill_bases(cube, nullptr);
  EXPECT_TRUE(Mo物baceG.empty());
}

// ---- Base map ---------------------------------------------------------------------------------

TEST_F(HierarchyTest, BaseMapFillHoldsEachObjectsBase) {
  make_cube_sphere_cone();
  collect_bases(C, false);
  EXPECT_EQ(Mo物baceG[scene][sphere], base_of(sphere));
  Mo物baceG[scene][sphere] = nullptr;
  collect_bases(C, false);  // an existing entry, null included, stays
  EXPECT_EQ(Mo物baceG[scene][sphere], nullptr);
  collect_bases(C, true);
  EXPECT_EQ(Mo物baceG[scene][sphere], base_of(sphere));
  EXPECT_EQ(host::sceneG, scene);
  EXPECT_EQ(host::regionG, viewport.region);
}

TEST_F(HierarchyTest, RefillOnlyForAnObjectMissingFromTheScene) {
  make_cube_sphere_cone();
  collect_bases(C, true);
  Scene* marker = b.scene("Marker");
  Mo物baceG[marker];  // survives only while the map is not refilled
  Mo物baceG[scene][sphere] = nullptr;
  check_and_refill_bases(sphere, C);  // has an entry, even a null one
  EXPECT_TRUE(Mo物baceG.contains(marker));
  Object* late = add("Late");
  check_and_refill_bases(late, C);
  EXPECT_FALSE(Mo物baceG.contains(marker));
  EXPECT_EQ(Mo物baceG[scene][late], base_of(late));
  check_and_refill_bases(nullptr, C);  // null always refills
  EXPECT_EQ(Mo物baceG[scene][sphere], base_of(sphere));
}

TEST_F(HierarchyTest, FillWalksTheContextsFileNotTheCachedOne) {
  // After a file load the new scene may sit at the old scene's address: the scene check then
  // changes nothing, and the cached main is the freed one.
  make_cube_sphere_cone();
  HostBuilder old_file;
  Scene* old_scene = old_file.scene("Scene");
  Object* stale = old_file.object("Stale", host::OB_MESH, nullptr);
  old_file.base(old_file.view_layer(old_scene, "View Layer"), stale);
  host::set_main(C);
  host::mainG = old_file.main();
  collect_bases(C, true);
  EXPECT_FALSE(Mo物baceG.contains(old_scene));
  EXPECT_EQ(Mo物baceG[scene].size(), 3U);
  EXPECT_EQ(host::mainG, b.main());
}

TEST_F(HierarchyTest, CachedViewLayerNoLongerInTheSceneIsNotWalked) {
  make_cube_sphere_cone();
  ViewLayer* shown = b.view_layer(scene, "Shown");
  b.base(shown, cube);
  std::strcpy(window->view_layer_name, "Shown");
  host::set_main(C);
  ASSERT_EQ(host::view_layerG, shown);
  testing::unlink(scene->view_layers, shown);  // the user deleted the layer
  std::memset(&shown->object_bases, 0x5a, sizeof shown->object_bases);  // freed memory
  host::scene_check(C);  // same scene: the cached layer stays
  fill_base_map(true);
  EXPECT_EQ(Mo物baceG[scene][sphere], base_of(sphere));  // from the default layer
}

TEST_F(HierarchyTest, BaseLookupSearchesOtherScenesOnlyWithACachedContext) {
  Scene* elsewhere = b.scene("Elsewhere");
  Object* far = add("Far", nullptr, b.view_layer(elsewhere, "View Layer"));
  Call call(b.main());
  EXPECT_EQ(base_lookup(call, scene, far), nullptr);
  ASSERT_TRUE(Mo物baceG[scene].contains(far));  // a null entry, searched again next time
  host::contextG = C;
  Call next(b.main());
  EXPECT_NE(base_lookup(next, scene, far), nullptr);
  EXPECT_EQ(base_lookup(next, nullptr, far), nullptr);
}

TEST_F(HierarchyTest, BaseOfAnObjectRelinkedInTheHostIsFoundAgain) {
  make_cube_sphere_cone();
  collect_children(C);
  Base* old_base = base_of(sphere);
  b.retire(old_base);  // the bytes still name Sphere, but the base is gone
  Base* fresh = b.base(layer, sphere);
  Call call(b.main());
  EXPECT_EQ(base_lookup(call, scene, sphere), fresh);
  EXPECT_EQ(Mo物baceG[scene][sphere], fresh);
}

// ---- Branch checks ----------------------------------------------------------------------------

std::string watch_prefix(int invalid, const char* name) {
  std::string line =
      std::string("要RefillChild·◆ 〔b有无效物 =") + std::to_string(invalid) + "〕 〔o父要找 =";
  line += name != nullptr ? std::string(" ") + name : std::string("★★ s二二 NULL\n");
  return line + "〕 ----------------行:672-------文件:";
}

TEST_F(HierarchyTest, BranchCheckResults) {
  make_cube_sphere_cone();
  EXPECT_EQ(check_branch(nullptr, cube), 0);
  EXPECT_EQ(check_branch(C, cube), 0);  // empty cache: built
  EXPECT_EQ(records_of(cube).size(), 1U);
  EXPECT_EQ(check_branch(C, cube), 2);
  EXPECT_EQ(check_branch(C, cone), 2);  // no entry: added
  EXPECT_NE(sequence_of(cone), nullptr);
  EXPECT_EQ(check_branch(C, cone), 2);  // empty sequence
  EXPECT_EQ(console.out, "");
  expect_sound();
}

TEST_F(HierarchyTest, BranchWithAnInvalidObjectIsReportedAndRebuilt) {
  make_cube_sphere_cone();
  collect_children(C);
  cone->id.us = 0;
  Mo父VpareG[sphere].push_back(pare{nullptr, nullptr, nullptr, nullptr});  // gone after rebuild
  EXPECT_EQ(check_branch(C, cube), -1);
  EXPECT_EQ(console.out.rfind(watch_prefix(1, "OBCube"), 0), 0U) << console.out;
  EXPECT_EQ(records_of(sphere).size(), 1U);
  expect_sound();
}

TEST_F(HierarchyTest, BranchCheckOfNullReportsNullAndRebuilds) {
  make_cube_sphere_cone();
  collect_children(C);
  EXPECT_EQ(check_branch(C, nullptr), -1);
  EXPECT_EQ(console.out.rfind(watch_prefix(0, nullptr), 0), 0U) << console.out;
  EXPECT_EQ(records_of(cube).size(), 1U);
}

TEST_F(HierarchyFreeTest, BranchWithAFreedObjectIsRebuiltWithoutReadingIt) {
  make_cube_sphere_cone();
  collect_children(C);
  b.retire(cone, HostBuilder::Freed::inaccessible);
  EXPECT_EQ(branch_has_invalid(cube), 1);
  EXPECT_EQ(check_branch(C, cube), -1);
  EXPECT_TRUE(records_of(sphere).empty());  // Sphere has no children any more
  expect_sound();
}

TEST_F(HierarchyTest, InvalidBranchQueryChangesNothing) {
  make_cube_sphere_cone();
  EXPECT_EQ(branch_has_invalid(cube), 0);  // empty cache
  collect_children(C);
  EXPECT_EQ(branch_has_invalid(nullptr), 0);
  EXPECT_EQ(branch_has_invalid(cone), 0);  // no entry
  add_object_to_cache(cone, C);
  EXPECT_EQ(branch_has_invalid(cone), 0);  // no children
  EXPECT_EQ(branch_has_invalid(cube), 0);
  cone->restrictflag = 21;
  EXPECT_EQ(branch_has_invalid(cube), 1);
  EXPECT_EQ(records_of(sphere), std::vector<Object*>{cone});
  EXPECT_EQ(console.out, "");
}

// ---- Placement --------------------------------------------------------------------------------

TEST_F(HierarchyTest, ObjectWithoutABaseEntryIsStillPlacedByTheLinkPass) {
  make_cube_sphere_cone();
  collect_children(C);
  Object* late = add("Late", cube);
  Mo物baceG[scene][late] = nullptr;  // looked for before it was linked
  EXPECT_TRUE(collect_children(C));
  EXPECT_EQ(records_of(cube), (std::vector<Object*>{sphere, late}));
  expect_sound();
}

TEST_F(HierarchyTest, ObjectOnlyInALayerTheLookupDoesNotSearchIsPlacedThroughItsWalkedBase) {
  make_cube_sphere_cone();
  ViewLayer* shown = b.view_layer(scene, "Shown");
  std::strcpy(window->view_layer_name, "Shown");
  for (Object* object : {cube, sphere, cone}) b.base(shown, object);
  Object* only_shown = add("OnlyShown", cube, shown);
  collect_children(C);
  Mo物baceG[scene].erase(only_shown);
  EXPECT_TRUE(collect_children(C));
  EXPECT_TRUE(collect_children(C));
  EXPECT_EQ(records_of(cube), (std::vector<Object*>{sphere, only_shown}));
  expect_sound();
}

// ---- Deep chains and cycles -------------------------------------------------------------------

TEST_F(HierarchyTest, DeepChainIsBuiltCheckedAndRewrittenWithoutRecursion) {
  constexpr int depth = 20000;  // a recursion per level would overflow a 1 MB stack
  Object* root = add("Root");
  Object* last = root;
  for (int i = 0; i < depth; ++i) last = add("Link", last);
  EXPECT_TRUE(collect_children(C));
  EXPECT_EQ(branch_has_invalid(root), 0);
  EXPECT_EQ(check_branch(C, root), 2);
  EXPECT_EQ(elements(children_list(root, true)).size(), static_cast<std::size_t>(depth));
  act_on_branch(root, C, BranchAction{true, 1, false, false, false});
  EXPECT_EQ(base_of(last)->flag & 1, 1);
  add_object_to_cache(root, C);  // rewrites the whole branch, links left to the next link pass
  EXPECT_EQ(records_of(last->parent), std::vector<Object*>{last});
  EXPECT_EQ(elements(children_list(root, true)).size(), 1U);
  EXPECT_TRUE(collect_children(C));
  EXPECT_EQ(elements(children_list(root, true)).size(), static_cast<std::size_t>(depth));
  expect_sound();
}

// A re-parent made in the host without the edit exports: A -> D and A -> B -> C, then B loses its
// parent and A becomes B's child. The next link pass closes the links into a cycle:
// A's sequence [D, B] -> B's sequence [C, A] -> A's sequence.
TEST_F(HierarchyTest, CycleOfLinksEndsEveryWalk) {
  Object* a = add("A");
  Object* d = add("D", a);
  Object* bb = add("B", a);
  Object* c = add("C", bb);
  collect_children(C);
  bb->parent = nullptr;
  a->parent = bb;
  EXPECT_TRUE(collect_children(C));
  ASSERT_EQ(records_of(a), (std::vector<Object*>{d, bb}));
  ASSERT_EQ(records_of(bb), (std::vector<Object*>{c, a}));
  ASSERT_EQ(sequence_of(a)->back().ΨVpare, sequence_of(bb));
  ASSERT_EQ(sequence_of(bb)->back().ΨVpare, sequence_of(a));
  EXPECT_EQ(check_branch(C, a), 2);
  EXPECT_EQ(branch_has_invalid(a), 0);
  act_on_branch(a, C, BranchAction{true, 1, false, false, false});
  for (Object* object : {a, bb, c, d}) EXPECT_EQ(base_of(object)->flag & 1, 1);
  std::int32_t counts[2] = {0, 0};
  Object* address = a;
  show_children(&address, C, true, counts, false);
  EXPECT_EQ(counts[0], 4);  // D, B, C, and A below B; A's own sequence is not entered again
  EXPECT_EQ(elements(children_list(a, true)), (std::vector<Object*>{d, bb, c, a}));
  expect_sound();
}

}  // namespace
}  // namespace quill::hierarchy
