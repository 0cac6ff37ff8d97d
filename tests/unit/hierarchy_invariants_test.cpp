// The hierarchy maps' invariant check catches each broken invariant: every mutation of a sound
// build below must give at least one violation, and the sound build none.
#include <string>

#include "hierarchy_test.h"

namespace quill::hierarchy {
namespace {

// Declared ahead because Mutation's function pointer takes the fixture, while the fixture's base
// class takes Mutation as its parameter type.
class InvariantCheck;

struct Mutation {
  const char* what;
  void (*apply)(InvariantCheck&);
};

class InvariantCheck : public HierarchyTest, public ::testing::WithParamInterface<Mutation> {
 public:
  // The mutations reach the fixture's file through these.
  Object* the_cube() { return cube; }
  Object* the_cone() { return cone; }
  Scene* the_scene() { return scene; }
  Base* base(Object* object) { return base_of(object); }
  // Relies on the build in SetUp: Cube's sequence then holds Sphere's record, and front() on an
  // empty sequence would be undefined.
  pare& sphere_record() { return Mo父VpareG[cube].front(); }

 protected:
  // The base fixture has to be set up first, as the objects are added to its file. Each test gets
  // a new build, so mutations can't add up.
  void SetUp() override {
    HierarchyTest::SetUp();
    make_cube_sphere_cone();
    collect_children(C);
  }
};

// TEST_F runs without a parameter, so GetParam() must not be called here.
TEST_F(InvariantCheck, SoundBuildHasNoViolation) {
  EXPECT_TRUE(testing::hierarchy_invariant_violations(b.main()).empty());
}

TEST_P(InvariantCheck, MutationIsCaught) {
  GetParam().apply(*this);
  EXPECT_FALSE(testing::hierarchy_invariant_violations(b.main()).empty()) << GetParam().what;
}

// Indexing is the whole mutation: operator[] inserts the missing null key with an empty value.
void null_parent_key(InvariantCheck&) { Mo父VpareG[nullptr]; }
void null_scene_key(InvariantCheck&) { Mo物baceG[nullptr]; }
void null_object_key(InvariantCheck& c) { Mo物baceG[c.the_scene()][nullptr]; }
void zero_record_with_parent(InvariantCheck& c) {
  Mo父VpareG[c.the_cube()].push_back(pare{nullptr, c.the_cube(), nullptr, nullptr});
}
void record_without_base(InvariantCheck& c) { c.sphere_record().base = nullptr; }
// The record stays in Cube's sequence while its oP names Cone.
void record_under_other_parent(InvariantCheck& c) { c.sphere_record().oP = c.the_cone(); }
void pair_twice(InvariantCheck& c) { Mo父VpareG[c.the_cube()].push_back(c.sphere_record()); }
// The link should lead to Sphere's own sequence; here it leads back to the one the record stands
// in.
void foreign_link(InvariantCheck& c) { c.sphere_record().ΨVpare = &Mo父VpareG[c.the_cube()]; }
void base_map_other_base(InvariantCheck& c) {
  Mo物baceG[c.the_scene()][c.the_cube()] = c.base(c.the_cone());
}
// Only the record changes; the base map still holds Sphere's own base, so the two disagree.
void record_other_base(InvariantCheck& c) { c.sphere_record().base = c.base(c.the_cone()); }

// GoogleTest takes no spaces in parameter names, so "null parent key" becomes "null_parent_key".
// Other characters pass unchanged, so new texts should keep to letters, digits and spaces, and
// stay unique.
std::string case_name(const ::testing::TestParamInfo<Mutation>& param_info) {
  std::string name = param_info.param.what;
  for (char& ch : name) {
    if (ch == ' ') ch = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(
    Mutations, InvariantCheck,
    ::testing::Values(Mutation{"null parent key", null_parent_key},
                      Mutation{"null scene key", null_scene_key},
                      Mutation{"null object key", null_object_key},
                      Mutation{"zero record with a parent", zero_record_with_parent},
                      Mutation{"record without a base", record_without_base},
                      Mutation{"record under another parent", record_under_other_parent},
                      Mutation{"pair standing twice", pair_twice},
                      Mutation{"link to another sequence", foreign_link},
                      Mutation{"base map holds another base", base_map_other_base},
                      Mutation{"record holds another base", record_other_base}),
    case_name);

}  // namespace
}  // namespace quill::hierarchy
