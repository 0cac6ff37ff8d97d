// The host context cache: the seven process-wide pointers, the operations that fill them from a
// context (region search, main check, scene check, SetMain), the view-layer lookup, the host's
// default-view-layer rule, and the copy of the per-vertex weight table into a mesh.
#include "host/context_cache.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "diag/diag.h"

namespace quill::host {

ContextCacheState& context_cache_state() {
  static ContextCacheState state;
  return state;
}

namespace {

ViewLayer* first_view_layer(Scene* scene) {
  return static_cast<ViewLayer*>(scene->view_layers.first);
}

// The first RGN_TYPE_WINDOW region of the first 3D viewport area that has one, or null.
ARegion* find_view3d_window_region(bScreen* screen) {
  if (screen == nullptr) return nullptr;
  for (auto* area = static_cast<ScrArea*>(screen->areabase.first); area != nullptr;
       area = area->next) {
    if (area->spacetype != SPACE_VIEW3D) continue;
    for (auto* region = static_cast<ARegion*>(area->regionbase.first); region != nullptr;
         region = region->next) {
      if (region->regiontype == RGN_TYPE_WINDOW) return region;
    }
  }
  return nullptr;
}

}  // namespace

ViewLayer* view_layer_lookup(Scene* scene, wmWindow* window) {
  if (window == nullptr || scene == nullptr) return nullptr;
  for (ViewLayer* layer = first_view_layer(scene); layer != nullptr; layer = layer->next) {
    // Both names are 64-byte fields the host keeps terminated; the bound keeps the compare inside
    // them even if one is not.
    if (std::strncmp(layer->name, window->view_layer_name, sizeof layer->name) == 0) return layer;
  }
  return nullptr;
}

bool region_search(bContext* context, bool force) {
  if (force) windowG = context->wm_window;
  if (!force && regionG != nullptr) return true;

  if (ARegion* region = find_view3d_window_region(context->wm_screen)) {
    regionG = region;
    if (region->regiondata != nullptr) rv3dG = static_cast<RegionView3D*>(region->regiondata);
    return true;
  }
  if (regionG != nullptr) return true;  // the earlier region and view stay

  const char* name = utf8_to_ansi(u8"b凷rv3d");
  console_print(" 》》%s ,★ regionG 二二 NULL\n", name != nullptr ? name : "");
  return false;
}

std::int32_t main_check(bContext* context) {
  if (context->data_main == mainG) return 0;
  mainG = context->data_main;
  sceneG = context->data_scene;
  windowG = context->wm_window;
  view_layerG = view_layer_lookup(sceneG, windowG);
  region_search(context, true);
  contextG = context;
  return 1;
}

std::int32_t scene_check(bContext* context) {
  if (sceneG != nullptr && sceneG == context->data_scene) return 0;
  const bool first_scene = sceneG == nullptr;
  sceneG = context->data_scene;
  windowG = context->wm_window;
  region_search(context, true);
  mainG = context->data_main;
  windowG = context->wm_window;
  view_layerG = view_layer_lookup(sceneG, windowG);
  contextG = context;
  return first_scene ? -1 : 1;
}

void set_main(bContext* context) {
  mainG = context->data_main;
  sceneG = context->data_scene;
  windowG = context->wm_window;
  view_layerG = view_layer_lookup(sceneG, windowG);
  region_search(context, true);
}

ViewLayer* BKE_view_layer_default_view(Scene* scene) {
  ViewLayer* first = first_view_layer(scene);
  if (first == nullptr) {
    // Reported at the line the host's own assertion sits on, so the line reads as the host's.
    assert_report(__FILE__, 85, "BKE_view_layer_default_view", "scene->view_layers.first");
    return nullptr;
  }
  for (ViewLayer* layer = first; layer != nullptr; layer = layer->next) {
    if ((layer->flag & 1) == 0) return layer;
  }
  return first;
}

std::int32_t copy_vertex_weights(Object* object) {
  const auto vertex_maps = VM_weightG.size();
  if (vertex_maps == 0) return 0;
  auto* mesh = static_cast<Mesh*>(object->data);
  if (mesh != nullptr && mesh->dvert != nullptr) {
    // The table may be longer than the mesh or hold more entries than a vertex has weights:
    // writes stop at the host arrays' ends.
    const std::size_t vertices =
        std::min(vertex_maps, static_cast<std::size_t>(mesh->totvert < 0 ? 0 : mesh->totvert));
    for (std::size_t i = 0; i < vertices; ++i) {
      MDeformVert& deform = mesh->dvert[i];
      if (deform.dw == nullptr) continue;
      std::int32_t k = 0;
      for (const auto& entry : VM_weightG[i]) {
        if (k >= deform.totweight) break;
        std::memcpy(&deform.dw[k].weight, &entry.second, sizeof deform.dw[k].weight);
        ++k;
      }
    }
  }
  return vertex_maps > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())
             ? std::numeric_limits<std::int32_t>::max()
             : static_cast<std::int32_t>(vertex_maps);
}

void reset_context_cache() { context_cache_state() = ContextCacheState{}; }

}  // namespace quill::host
