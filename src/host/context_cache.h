// The host context cache: seven borrowed pointers taken from the context the add-on passes, read
// by the hierarchy, projection and view exports. One cache for the whole library, all null at
// load. Addresses are compared, never validated.
//
// Invariants: rv3dG is set only with or after regionG; regionG and rv3dG never go back to null.
#pragma once

#include <cstdint>

#include "host/layout.h"

namespace quill::host {

extern Main* mainG;
extern Scene* sceneG;
extern wmWindow* windowG;
extern ViewLayer* view_layerG;
extern ARegion* regionG;
extern RegionView3D* rv3dG;
extern bContext* contextG;

// The view layer of `scene` whose name equals `window`'s view_layer_name; null without a window
// or a match.
ViewLayer* view_layer_lookup(Scene* scene, wmWindow* window);

// Caches the first window region of the first 3D viewport of the context's screen that has one.
// Returns whether a region is cached (an earlier one counts).
bool region_search(bContext* context, bool force);

// 0: main unchanged; 1: cache refreshed.
std::int32_t main_check(bContext* context);

// -1: first scene seen; 0: scene unchanged; 1: refreshed for another scene.
std::int32_t scene_check(bContext* context);

// Refreshes main, scene, window, view layer and region without comparing; contextG unchanged.
void set_main(bContext* context);

// The first view layer with bit 0 of `flag` clear, else the first; null (with an assertion line)
// for a scene without view layers.
ViewLayer* BKE_view_layer_default_view(Scene* scene);

// Copies the per-vertex weight table into the object's deform weights; returns the number of
// vertices processed.
std::int32_t copy_vertex_weights(Object* object);

// Restores the state of a freshly loaded library (tests only).
void reset_context_cache();

}  // namespace quill::host
