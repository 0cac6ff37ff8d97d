// The fixture of the hierarchy tests: one open file in host-shaped memory (a main database, a
// scene "Scene" whose default view layer the window shows, a screen with one 3D viewport, the
// context), a recording console, and helpers to add objects with bases, read the parent map back
// and run the maps' invariant check after every operation.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "hierarchy/hierarchy.h"
#include "hierarchy/state.h"
#include "host/context_cache.h"
#include "support/hierarchy_invariants.h"
#include "support/host_builder.h"
#include "support/library_test.h"
#include "support/mesh_invariants.h"
#include "support/recording_platform.h"

namespace quill::hierarchy {

using host::Base;
using host::Object;
using host::Scene;
using host::ViewLayer;
using testing::HostBuilder;

class HierarchyTest : public testing::LibraryTest {
 protected:
  // Objects and bases in pages of their own when the test frees them unreadably.
  explicit HierarchyTest(bool own_pages = false) {
    b.records_in_own_pages = own_pages;
    scene = b.scene("Scene");
    layer = b.view_layer(scene, "View Layer");
    window = b.window("View Layer");
    screen = b.screen();
    viewport = b.viewport(screen);
    C = b.context(b.main(), scene, window, screen);
  }

  // An object with a base in `in_layer` (the scene's layer when null).
  Object* add(const char* name, Object* parent = nullptr, ViewLayer* in_layer = nullptr) {
    Object* object = b.object(name, host::OB_MESH, nullptr);
    object->parent = parent;
    b.base(in_layer != nullptr ? in_layer : layer, object);
    return object;
  }

  // The file every Part of the hierarchy is first tried on: Cube -> Sphere -> Cone.
  void make_cube_sphere_cone() {
    cube = add("Cube");
    sphere = add("Sphere", cube);
    cone = add("Cone", sphere);
  }

  // The base `object` has in `in_layer` (the scene's layer when null).
  Base* base_of(Object* object, ViewLayer* in_layer = nullptr) {
    ViewLayer* l = in_layer != nullptr ? in_layer : layer;
    for (auto* base = static_cast<Base*>(l->object_bases.first); base != nullptr;
         base = base->next) {
      if (base->object == object) return base;
    }
    return nullptr;
  }

  // The children the parent map holds for `parent` (null entries for zero records).
  static std::vector<Object*> records_of(Object* parent) {
    std::vector<Object*> children;
    auto entry = Mo父VpareG.find(parent);
    if (entry != Mo父VpareG.end()) {
      for (const pare& record : entry->second) children.push_back(record.oSelf);
    }
    return children;
  }

  static Sequence* sequence_of(Object* parent) {
    auto entry = Mo父VpareG.find(parent);
    return entry != Mo父VpareG.end() ? &entry->second : nullptr;
  }

  void expect_sound(const testing::HierarchyExpectations& expected = {}) {
    EXPECT_EQ(
        testing::describe_violations(testing::hierarchy_invariant_violations(b.main(), expected)),
        "");
  }

  HostBuilder b;
  testing::ScopedRecordingConsole console;
  Scene* scene;
  ViewLayer* layer;
  host::wmWindow* window;
  host::bScreen* screen;
  HostBuilder::Viewport viewport;
  host::bContext* C;
  Object* cube = nullptr;
  Object* sphere = nullptr;
  Object* cone = nullptr;
};

// The same with records that can be made unreadable.
class HierarchyFreeTest : public HierarchyTest {
 protected:
  HierarchyFreeTest() : HierarchyTest(true) {}
};

// Cube -> Sphere -> Cone in two scenes linking the same objects (a linked copy of the scene).
class TwoScenes : public HierarchyTest {
 protected:
  TwoScenes() {
    second = b.scene("Copy");
    second_layer = b.view_layer(second, "View Layer");
    make_cube_sphere_cone();
    for (Object* object : {cube, sphere, cone}) b.base(second_layer, object);
  }
  Scene* second;
  ViewLayer* second_layer;
};

// The elements of a returned object list, whose storage the test (as the add-on's caller would)
// then releases: the library never frees it.
inline std::vector<Object*> elements(const VectorRecord& list) {
  auto span = elements_of<Object*>(&list);
  std::vector<Object*> objects(span.begin(), span.end());
  std::free(list.first);
  return objects;
}

}  // namespace quill::hierarchy
