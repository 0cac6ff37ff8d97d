// The test bench's host memory: arrays come zeroed and end against a guard page, so an overrun
// by one element faults in every build; meshes and objects carry their names and counts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "support/host_builder.h"

namespace quill::testing {
namespace {

// Index 999 is the highest valid one of 1000, so writing there must succeed although the guard
// page follows directly behind the array.
TEST(HostBuilder, GuardedArrayIsZeroedAndWritableToItsLastElement) {
  HostBuilder builder;
  host::MVert* verts = builder.guarded_array<host::MVert>(1000);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(verts[i].co[0], 0.0f);
  verts[999].co[2] = 7.0f;
  EXPECT_EQ(verts[999].co[2], 7.0f);
}

// Writes one element past the end of a guarded array; volatile keeps the store.
void overrun(host::MLoop* loops, std::size_t count) {
  // With count 3 this is the address of loops[3], one whole element behind the last valid index 2.
  volatile std::uint32_t* past = &loops[count].v;
  *past = 1;
}

TEST(HostBuilderDeathTest, WriteOnePastTheEndFaults) {
  // The threadsafe style starts the test binary anew for the child process, which runs this test
  // again up to the death statement, so the child builds its own array.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  HostBuilder builder;
  host::MLoop* loops = builder.guarded_array<host::MLoop>(3);
  loops[2].v = 5;  // the last element is fine
  // The overrun runs in a child process, so the fault ends only that child and the test run goes
  // on.
  EXPECT_DEATH(overrun(loops, 3), "");
}

TEST(HostBuilder, MeshHasNameCountsAndArrays) {
  HostBuilder builder;
  // The counts are those of a cube, passed as vertices, edges, polygons and loops: 6 faces with 4
  // corners each make 24 loops.
  host::Mesh* with_uv = builder.mesh("Cube", 8, 12, 6, 24, true);
  EXPECT_STREQ(with_uv->id.name, "MECube");
  EXPECT_EQ(with_uv->totvert, 8);
  EXPECT_EQ(with_uv->totedge, 12);
  EXPECT_EQ(with_uv->totpoly, 6);
  EXPECT_EQ(with_uv->totloop, 24);
  // This has to be an ASSERT, since the test writes through the pointer further down.
  ASSERT_NE(with_uv->mloopuv, nullptr);
  // Each write goes to the last element its count allows, 7 of 8, 11 of 12, 5 of 6 and 23 of 24,
  // so an array shorter than its stated count would be overrun.
  with_uv->mvert[7].co[0] = 1.0f;
  with_uv->medge[11].v2 = 7;
  with_uv->mpoly[5].totloop = 4;
  with_uv->mloop[23].v = 7;
  with_uv->mloopuv[23].uv[1] = 0.5f;

  host::Mesh* plain = builder.mesh("Plane", 4, 4, 1, 4, false);
  EXPECT_EQ(plain->mloopuv, nullptr);
}

TEST(HostBuilder, ObjectCarriesPrefixedNameTypeAndData) {
  HostBuilder builder;
  // An empty mesh is enough here, because only its address is compared with the object's data
  // pointer.
  host::Mesh* me = builder.mesh("M", 0, 0, 0, 0, false);
  host::Object* ob = builder.object("Body", 1, me);
  EXPECT_STREQ(ob->id.name, "OBBody");
  EXPECT_EQ(ob->type, 1);
  EXPECT_EQ(ob->data, me);
  // A name longer than the field is cut, and stays terminated.
  const std::string long_name(100, 'x');
  host::Object* cut = builder.object(long_name.c_str(), 0, nullptr);
  // The length equals the field size less one: the cut name, prefix included, fills every byte
  // except the terminator.
  EXPECT_EQ(std::strlen(cut->id.name), sizeof cut->id.name - 1);
}

TEST(HostBuilder, ListsKeepCallOrderAndBackLinks) {
  HostBuilder builder;
  host::Scene* first = builder.scene("A");
  host::Scene* second = builder.scene("B");
  EXPECT_EQ(builder.main()->scenes.first, first);
  EXPECT_EQ(builder.main()->scenes.last, second);
  EXPECT_EQ(first->id.next, second);
  EXPECT_EQ(second->id.prev, first);
  EXPECT_EQ(second->id.next, nullptr);

  host::ViewLayer* layer = builder.view_layer(first, "View Layer", 1);
  host::Object* parent = builder.object("P", ob_mesh, nullptr);
  // The parent link of this object is checked further down through its base, which covers the
  // base's object pointer as well.
  host::Object* kid = builder.child("C", parent);
  host::Base* b1 = builder.base(layer, parent, 1);
  host::Base* b2 = builder.base(layer, kid);
  EXPECT_STREQ(layer->name, "View Layer");
  EXPECT_EQ(layer->flag, 1);
  EXPECT_EQ(layer->object_bases.first, b1);
  EXPECT_EQ(b1->next, b2);
  EXPECT_EQ(b2->object->parent, parent);
  EXPECT_EQ(kid->id.us, 1);  // live objects have a user
}

TEST(HostBuilder, ViewportHasWindowRegionWithViewData) {
  HostBuilder builder;
  host::bScreen* screen = builder.screen();
  // The node area is added first, so the viewport's area must be appended behind it and not take
  // the head of the list.
  host::ScrArea* nodes = builder.area(screen, host::SPACE_NODE);
  const auto viewport = builder.viewport(screen);
  EXPECT_EQ(screen->areabase.first, nodes);
  EXPECT_EQ(nodes->next, viewport.area);
  EXPECT_EQ(viewport.area->spacetype, host::SPACE_VIEW3D);
  EXPECT_EQ(viewport.area->regionbase.first, viewport.region);
  EXPECT_EQ(viewport.region->regiontype, host::RGN_TYPE_WINDOW);
  EXPECT_EQ(viewport.region->regiondata, viewport.view);

  host::wmWindow* window = builder.window("Layer", 3, 4);
  // A context can be built without a scene; the 4 given to the window comes back as the y of its
  // event state.
  host::bContext* context = builder.context(builder.main(), nullptr, window, screen);
  EXPECT_EQ(context->wm_window->eventstate->y, 4);
  EXPECT_EQ(context->wm_screen, screen);
}

}  // namespace
}  // namespace quill::testing
