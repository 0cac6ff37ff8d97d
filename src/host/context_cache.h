// The host context cache: seven borrowed pointers taken from the context the add-on passes, read
// by the hierarchy, projection and view exports. One cache for the whole library, all null at
// load. Addresses are compared, never validated, and nothing here is ever freed: the host owns it.
//
// Invariants: rv3dG is set only with or after regionG; regionG and rv3dG never go back to null
// (a failed search keeps the earlier ones, a region without view data keeps the earlier rv3dG).
// mainG, sceneG, windowG and contextG take the context's values as they come, null included;
// view_layerG is null whenever the lookup finds nothing.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "host/layout.h"

namespace quill::host {

// The cache's process-wide state, one record; the names the system gives its parts are
// references into it.
struct ContextCacheState {
  Main* main = nullptr;
  Scene* scene = nullptr;
  wmWindow* window = nullptr;
  ViewLayer* view_layer = nullptr;
  ARegion* region = nullptr;
  RegionView3D* rv3d = nullptr;
  bContext* context = nullptr;
  // Per vertex index, deform-group key -> weight bits. Starts empty; no operation of the library
  // fills it, so copy_vertex_weights normally does nothing.
  std::vector<std::unordered_map<std::int32_t, std::int32_t>> vertex_weights;
};
ContextCacheState& context_cache_state();

inline Main*& mainG = context_cache_state().main;
inline Scene*& sceneG = context_cache_state().scene;
inline wmWindow*& windowG = context_cache_state().window;
inline ViewLayer*& view_layerG = context_cache_state().view_layer;
inline ARegion*& regionG = context_cache_state().region;
inline RegionView3D*& rv3dG = context_cache_state().rv3d;
inline bContext*& contextG = context_cache_state().context;
inline auto& VM_weightG = context_cache_state().vertex_weights;

// The view layer of `scene` whose name equals `window`'s view_layer_name exactly; null without a
// window, without a scene (a context may carry none) or without a match.
ViewLayer* view_layer_lookup(Scene* scene, wmWindow* window);

// Caches the first window region of the first 3D viewport of the context's screen that has one,
// and its view data when present. With `force` clear and a region cached, returns true without
// reading the context; with `force` set, windowG first takes the context's window. Returns whether
// a region is cached (an earlier one counts); prints " 》》b凷rv3d ,★ regionG 二二 NULL" when none is.
bool region_search(bContext* context, bool force);

// 0: the context's main is the cached one, nothing changes (contextG neither); 1: cache refreshed
// (main, scene, window, view layer, a forced region search, contextG).
std::int32_t main_check(bContext* context);

// -1: no scene was cached; 0: the context's scene is the cached one, nothing changes; 1: refreshed
// for another scene. Refreshing covers the whole cache, contextG included.
std::int32_t scene_check(bContext* context);

// Refreshes main, scene, window, view layer and region without comparing; contextG unchanged.
void set_main(bContext* context);

// The first view layer with bit 0 of `flag` clear, else the first; null (with an assertion line
// on standard error) for a scene without view layers. `scene` must not be null; callers must
// accept a null result.
ViewLayer* BKE_view_layer_default_view(Scene* scene);

// Copies VM_weightG into the deform weights of the object's mesh: entry k of map i becomes the
// weight bits of weight k of deform vertex i. Stops at the mesh's vertex count and each vertex's
// totweight. Returns the number of entries of VM_weightG (0 while it is empty).
std::int32_t copy_vertex_weights(Object* object);

// Restores the state of a freshly loaded library: all seven pointers null, VM_weightG empty.
void reset_context_cache();

}  // namespace quill::host
