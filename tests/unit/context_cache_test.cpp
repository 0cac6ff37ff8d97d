// The host context cache: what the main check, scene check, SetMain and the region search take
// from a context and when they leave the cache alone, the view-layer rules, the console and
// standard-error reports, and the vertex-weight copy staying inside the host arrays.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "diag/diag.h"
#include "host/context_cache.h"
#include "support/host_builder.h"
#include "support/library_test.h"
#include "support/recording_platform.h"

namespace quill::host {
namespace {

using testing::HostBuilder;

// The console line of a region search that finds nothing and has nothing cached.
std::string no_region_line() {
  const char* name = utf8_to_ansi(u8"b凷rv3d");
  return std::string(" 》》") + (name != nullptr ? name : "") + " ,★ regionG 二二 NULL\n";
}

// One file open in the host: a main database, a scene with two view layers, a window showing the
// second one, and a screen with one 3D viewport.
struct OpenFile {
  explicit OpenFile(HostBuilder& b)
      : scene(b.scene("Scene")),
        layer_a(b.view_layer(scene, "View Layer")),
        layer_b(b.view_layer(scene, "Layer B")),
        window(b.window("Layer B")),
        screen(b.screen()),
        viewport(b.viewport(screen)),
        context(b.context(b.main(), scene, window, screen)) {}

  Scene* scene;
  ViewLayer* layer_a;
  ViewLayer* layer_b;
  wmWindow* window;
  bScreen* screen;
  HostBuilder::Viewport viewport;
  bContext* context;
};

class ContextCache : public quill::testing::LibraryTest {
 protected:

  void expect_cache_from(const OpenFile& file, ViewLayer* layer) {
    EXPECT_EQ(mainG, file.context->data_main);
    EXPECT_EQ(sceneG, file.scene);
    EXPECT_EQ(windowG, file.window);
    EXPECT_EQ(view_layerG, layer);
    EXPECT_EQ(regionG, file.viewport.region);
    EXPECT_EQ(rv3dG, file.viewport.view);
  }

  testing::ScopedRecordingConsole platform;
  HostBuilder builder;
};

TEST_F(ContextCache, SceneCheckFirstSameThenOther) {
  OpenFile file(builder);
  EXPECT_EQ(scene_check(file.context), -1);
  expect_cache_from(file, file.layer_b);
  EXPECT_EQ(contextG, file.context);

  EXPECT_EQ(scene_check(file.context), 0);

  Scene* other = builder.scene("Other");
  ViewLayer* other_layer = builder.view_layer(other, "Layer B");
  bContext* second = builder.context(builder.main(), other, file.window, file.screen);
  EXPECT_EQ(scene_check(second), 1);
  EXPECT_EQ(sceneG, other);
  EXPECT_EQ(view_layerG, other_layer);
  EXPECT_EQ(contextG, second);
  EXPECT_EQ(platform.out, "");
}

TEST_F(ContextCache, SceneCheckIgnoresWindowChangesWithinTheScene) {
  OpenFile file(builder);
  ASSERT_EQ(scene_check(file.context), -1);
  wmWindow* other_window = builder.window("View Layer");
  bContext* same_scene = builder.context(builder.main(), file.scene, other_window, file.screen);
  EXPECT_EQ(scene_check(same_scene), 0);
  EXPECT_EQ(windowG, file.window);
  EXPECT_EQ(view_layerG, file.layer_b);
  EXPECT_EQ(contextG, file.context);
}

TEST_F(ContextCache, SceneCheckWithoutSceneStaysFirstSeen) {
  // A context without a scene never counts as a cached scene: each check is a first one. Its
  // window names a layer, but there is no scene to look it up in.
  bContext* empty = builder.context(builder.main(), nullptr, builder.window("View Layer"), nullptr);
  EXPECT_EQ(scene_check(empty), -1);
  EXPECT_EQ(scene_check(empty), -1);
  EXPECT_EQ(sceneG, nullptr);
  EXPECT_EQ(view_layerG, nullptr);
}

TEST_F(ContextCache, MainCheckRefreshesOnceThenLeavesSceneAlone) {
  OpenFile file(builder);
  EXPECT_EQ(main_check(file.context), 1);
  expect_cache_from(file, file.layer_b);
  EXPECT_EQ(contextG, file.context);

  Scene* other = builder.scene("Other");
  bContext* other_scene = builder.context(builder.main(), other, nullptr, nullptr);
  EXPECT_EQ(main_check(other_scene), 0);
  expect_cache_from(file, file.layer_b);
  EXPECT_EQ(contextG, file.context);  // not even the context is taken
}

TEST_F(ContextCache, MainCheckTakesAnotherMainWithNullFieldsAsTheyCome) {
  OpenFile file(builder);
  ASSERT_EQ(main_check(file.context), 1);
  HostBuilder other_file;
  bContext* bare = other_file.context(other_file.main(), nullptr, nullptr, nullptr);
  EXPECT_EQ(main_check(bare), 1);
  EXPECT_EQ(mainG, other_file.main());
  EXPECT_EQ(sceneG, nullptr);
  EXPECT_EQ(windowG, nullptr);
  EXPECT_EQ(view_layerG, nullptr);
  EXPECT_EQ(contextG, bare);
  // No screen: the search fails, the earlier region and view stay.
  EXPECT_EQ(regionG, file.viewport.region);
  EXPECT_EQ(rv3dG, file.viewport.view);
  EXPECT_EQ(platform.out, "");
}

TEST_F(ContextCache, SetMainOnFreshLibraryLeavesContextNull) {
  OpenFile file(builder);
  set_main(file.context);
  expect_cache_from(file, file.layer_b);
  EXPECT_EQ(contextG, nullptr);
}

TEST_F(ContextCache, SetMainRefreshesWithoutComparing) {
  OpenFile file(builder);
  ASSERT_EQ(scene_check(file.context), -1);
  file.window->view_layer_name[0] = 'X';  // the same window now shows no known layer
  set_main(file.context);
  EXPECT_EQ(view_layerG, nullptr);
  EXPECT_EQ(contextG, file.context);  // kept from the scene check
}

TEST_F(ContextCache, ForcelessSearchWithRegionCachedDoesNotReadContext) {
  OpenFile file(builder);
  ASSERT_TRUE(region_search(file.context, true));
  // A context at an inaccessible address: any read of it would fault.
  bContext* unreadable = builder.guarded_array<bContext>(0);
  EXPECT_TRUE(region_search(unreadable, false));
  EXPECT_EQ(regionG, file.viewport.region);
  EXPECT_EQ(windowG, file.window);
}

TEST_F(ContextCache, ForcedSearchTakesWindowEvenWithoutRegion) {
  wmWindow* window = builder.window("Layer");
  bContext* context = builder.context(nullptr, nullptr, window, nullptr);
  EXPECT_FALSE(region_search(context, true));
  EXPECT_EQ(windowG, window);
  EXPECT_EQ(regionG, nullptr);
  EXPECT_EQ(platform.out, no_region_line());
}

TEST_F(ContextCache, ForcelessSearchLeavesWindowAlone) {
  OpenFile file(builder);
  EXPECT_TRUE(region_search(file.context, false));
  EXPECT_EQ(windowG, nullptr);
  EXPECT_EQ(regionG, file.viewport.region);
}

TEST_F(ContextCache, SearchSkipsAreasWithoutViewportWindowRegion) {
  bScreen* screen = builder.screen();
  // A node editor with a window region, then a 3D viewport with only a header region.
  ScrArea* nodes = builder.area(screen, SPACE_NODE);
  builder.region_view(builder.region(nodes, RGN_TYPE_WINDOW));
  ScrArea* headers_only = builder.area(screen, SPACE_VIEW3D);
  builder.region_view(builder.region(headers_only, 1));
  // The next 3D viewport: header first, then two window regions; the first window region counts.
  ScrArea* viewport = builder.area(screen, SPACE_VIEW3D);
  builder.region(viewport, 1);
  ARegion* wanted = builder.region(viewport, RGN_TYPE_WINDOW);
  RegionView3D* view = builder.region_view(wanted);
  builder.region_view(builder.region(viewport, RGN_TYPE_WINDOW));
  builder.viewport(screen);  // a later viewport is never reached

  EXPECT_TRUE(region_search(builder.context(nullptr, nullptr, nullptr, screen), true));
  EXPECT_EQ(regionG, wanted);
  EXPECT_EQ(rv3dG, view);
}

TEST_F(ContextCache, RegionWithoutViewDataKeepsEarlierView) {
  OpenFile file(builder);
  ASSERT_TRUE(region_search(file.context, true));

  bScreen* screen = builder.screen();
  ARegion* bare = builder.region(builder.area(screen, SPACE_VIEW3D), RGN_TYPE_WINDOW);
  EXPECT_TRUE(region_search(builder.context(nullptr, nullptr, nullptr, screen), true));
  EXPECT_EQ(regionG, bare);
  EXPECT_EQ(rv3dG, file.viewport.view);
}

TEST_F(ContextCache, RegionWithoutViewDataOnFreshLibraryLeavesViewNull) {
  bScreen* screen = builder.screen();
  ARegion* bare = builder.region(builder.area(screen, SPACE_VIEW3D), RGN_TYPE_WINDOW);
  EXPECT_TRUE(region_search(builder.context(nullptr, nullptr, nullptr, screen), true));
  EXPECT_EQ(regionG, bare);
  EXPECT_EQ(rv3dG, nullptr);
}

TEST_F(ContextCache, FailedSearchKeepsEarlierRegionSilently) {
  OpenFile file(builder);
  ASSERT_TRUE(region_search(file.context, true));
  bScreen* no_viewport = builder.screen();
  builder.region(builder.area(no_viewport, SPACE_NODE), RGN_TYPE_WINDOW);
  for (bScreen* screen : {no_viewport, static_cast<bScreen*>(nullptr)}) {
    EXPECT_TRUE(region_search(builder.context(nullptr, nullptr, nullptr, screen), true));
    EXPECT_EQ(regionG, file.viewport.region);
    EXPECT_EQ(rv3dG, file.viewport.view);
  }
  EXPECT_EQ(platform.out, "");
}

TEST_F(ContextCache, ChecksCompleteWhenNoRegionIsFound) {
  Scene* scene = builder.scene("S");
  ViewLayer* layer = builder.view_layer(scene, "L");
  bContext* context = builder.context(builder.main(), scene, builder.window("L"), nullptr);
  EXPECT_EQ(scene_check(context), -1);
  EXPECT_EQ(view_layerG, layer);
  EXPECT_EQ(contextG, context);
  EXPECT_EQ(regionG, nullptr);
  EXPECT_EQ(rv3dG, nullptr);
  EXPECT_EQ(platform.out, no_region_line());

  reset_context_cache();
  platform.out.clear();
  EXPECT_EQ(main_check(context), 1);
  EXPECT_EQ(contextG, context);
  EXPECT_EQ(platform.out, no_region_line());
}

TEST_F(ContextCache, ViewLayerLookupMatchesWholeNameExactly) {
  Scene* scene = builder.scene("S");
  ViewLayer* first = builder.view_layer(scene, "View Layer");
  ViewLayer* second = builder.view_layer(scene, "View Layer 2");
  ViewLayer* twin = builder.view_layer(scene, "View Layer");  // a duplicate name: first wins
  (void)twin;
  struct Case {
    const char* shown;
    ViewLayer* expected;
  };
  const Case cases[] = {
      {"View Layer", first}, {"View Layer 2", second}, {"view layer", nullptr},
      {"View", nullptr},     {"View Layer 23", nullptr}, {"", nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(view_layer_lookup(scene, builder.window(c.shown)), c.expected) << c.shown;
  }
  EXPECT_EQ(view_layer_lookup(scene, nullptr), nullptr);
}

TEST_F(ContextCache, ViewLayerLookupStaysInsideUnterminatedNames) {
  Scene* scene = builder.scene("S");
  ViewLayer* layer = builder.view_layer(scene, "");
  wmWindow* window = builder.window("");
  std::memset(layer->name, 'n', sizeof layer->name);
  std::memset(window->view_layer_name, 'n', sizeof window->view_layer_name);
  EXPECT_EQ(view_layer_lookup(scene, window), layer);
}

TEST_F(ContextCache, UnmatchedViewLayerNameClearsViewLayer) {
  OpenFile file(builder);
  ASSERT_EQ(scene_check(file.context), -1);
  ASSERT_EQ(view_layerG, file.layer_b);
  Scene* other = builder.scene("Other");
  builder.view_layer(other, "Something else");
  EXPECT_EQ(scene_check(builder.context(builder.main(), other, file.window, file.screen)), 1);
  EXPECT_EQ(view_layerG, nullptr);
}

TEST_F(ContextCache, NoWindowGivesNoViewLayerAndNoReport) {
  OpenFile file(builder);
  bContext* windowless = builder.context(builder.main(), file.scene, nullptr, file.screen);
  EXPECT_EQ(scene_check(windowless), -1);
  EXPECT_EQ(windowG, nullptr);
  EXPECT_EQ(view_layerG, nullptr);
  EXPECT_EQ(platform.out, "");
  EXPECT_EQ(platform.err, "");
}

TEST_F(ContextCache, DefaultViewLayerIsFirstWithoutBitZero) {
  struct Case {
    std::vector<std::int16_t> flags;
    std::size_t expected;
  };
  const Case cases[] = {
      {{0, 0}, 0}, {{1, 0, 0}, 1}, {{1, 1}, 0}, {{1}, 0}, {{2, 0}, 0}, {{3, 1, 6}, 2},
  };
  for (const Case& c : cases) {
    Scene* scene = builder.scene("S");
    std::vector<ViewLayer*> layers;
    for (std::int16_t flag : c.flags) layers.push_back(builder.view_layer(scene, "L", flag));
    EXPECT_EQ(BKE_view_layer_default_view(scene), layers[c.expected])
        << ::testing::PrintToString(c.flags);
  }
  EXPECT_EQ(platform.err, "");
}

TEST_F(ContextCache, DefaultViewLayerOfSceneWithoutLayersReportsAndGivesNull) {
  Scene* scene = builder.scene("Empty");
  EXPECT_EQ(BKE_view_layer_default_view(scene), nullptr);
  EXPECT_EQ(platform.err,
            "BLI_assert failed: src/host/context_cache.cpp:85, BKE_view_layer_default_view(), at "
            "'scene->view_layers.first'\n");
  EXPECT_EQ(platform.out, "");
}

TEST_F(ContextCache, VertexWeightCopyWithEmptyTableTouchesNothing) {
  // An object at an inaccessible address: the copy must not even read it.
  Object* unreadable = builder.guarded_array<Object>(0);
  EXPECT_EQ(copy_vertex_weights(unreadable), 0);
}

TEST_F(ContextCache, VertexWeightCopyOfTheTableNothingFillsTouchesNothing) {
  // No operation fills the weight table, so the copy the add-on can reach is the empty one: it
  // returns 0 and leaves the mesh's weights alone, for a null object too.
  Mesh* mesh = builder.mesh("M", 2, 0, 0, 0, false);
  MDeformVert* dvert = builder.deform_verts(mesh, 1);
  dvert[1].dw[0].weight = 0.25f;
  Object* object = builder.object("O", testing::ob_mesh, mesh);
  EXPECT_EQ(copy_vertex_weights(object), 0);
  EXPECT_EQ(copy_vertex_weights(nullptr), 0);
  EXPECT_EQ(dvert[0].dw[0].weight, 0.0f);
  EXPECT_EQ(dvert[1].dw[0].weight, 0.25f);
}

TEST_F(ContextCache, ResetRestoresFreshState) {
  OpenFile file(builder);
  ASSERT_EQ(scene_check(file.context), -1);
  VM_weightG.resize(1);
  reset_context_cache();
  for (const void* cached : {static_cast<const void*>(mainG), static_cast<const void*>(sceneG),
                             static_cast<const void*>(windowG),
                             static_cast<const void*>(view_layerG),
                             static_cast<const void*>(regionG), static_cast<const void*>(rv3dG),
                             static_cast<const void*>(contextG)}) {
    EXPECT_EQ(cached, nullptr);
  }
  EXPECT_TRUE(VM_weightG.empty());
  EXPECT_EQ(scene_check(file.context), -1);
}

}  // namespace
}  // namespace quill::host
