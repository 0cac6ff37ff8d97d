// The host context cache (stub: implemented in the foundation work).
#include "host/context_cache.h"

namespace quill::host {
Main* mainG = nullptr;
Scene* sceneG = nullptr;
wmWindow* windowG = nullptr;
ViewLayer* view_layerG = nullptr;
ARegion* regionG = nullptr;
RegionView3D* rv3dG = nullptr;
bContext* contextG = nullptr;

ViewLayer* view_layer_lookup(Scene*, wmWindow*) { return nullptr; }
bool region_search(bContext*, bool) { return false; }
std::int32_t main_check(bContext*) { return 0; }
std::int32_t scene_check(bContext*) { return 0; }
void set_main(bContext*) {}
ViewLayer* BKE_view_layer_default_view(Scene*) { return nullptr; }
std::int32_t copy_vertex_weights(Object*) { return 0; }
void reset_context_cache() {}
}  // namespace quill::host
