// The edits the add-on reports one object at a time (linking and unlinking a child around a
// re-parent made in the host, after-link and after-unlink), the descendant visit that changes
// nothing, and the viewport redraw tag that several exports end with.
#include <utility>

#include "diag/diag.h"
#include "hierarchy/collect.h"
#include "hierarchy/hierarchy.h"
#include "host/context_cache.h"

namespace quill::hierarchy {

void link_child(Object* object, bContext* context, Scene* scene) {
  if (object == nullptr || object->parent == nullptr || context == nullptr) return;
  Call call(Call::main_of(context));
  if (Mo父VpareG.empty()) tree_build(call, context);
  place_child(call, object, context, scene);
}

void unlink_child(Object* object, Scene* scene) {
  if (object == nullptr) return;
  Object* parent = object->parent;
  if (parent == nullptr || Mo父VpareG.empty()) return;
  // The record to remove is the one made through the object's base in the scene: without a base
  // in the map nothing is removed, and the entry is erased regardless. A base is only ever stored
  // under its own object, so the record's object is the object itself; the base (which the host
  // may have freed since) is not read.
  Base* base = scene != nullptr ? Mo物baceG[scene][object] : nullptr;
  if (base != nullptr) {
    auto entry = Mo父VpareG.find(parent);
    if (entry != Mo父VpareG.end()) {
      Sequence& sequence = entry->second;
      for (std::size_t i = 0; i < sequence.size(); ++i) {
        if (sequence[i].oSelf != object || sequence[i].oP != parent) continue;
        if (i + 1 != sequence.size()) sequence[i] = sequence.back();
        sequence.pop_back();
        break;
      }
    }
  }
  // Records elsewhere that linked to this sequence are left behind; walks check each link
  // against the map before following it.
  Mo父VpareG.erase(object);
}

void after_link(bContext* context, Object* object, std::intptr_t keep_cache) {
  if (object == nullptr) {
    error_box("__", "◆", "o 二二 NULL", 215, u8"LinkO", __FILE__);
    return;
  }
  if (context == nullptr) return;
  if (keep_cache == 0 && context->data_scene != nullptr) {
    // Touching the scene's part of the base map creates it; the look-up itself changes nothing.
    const SceneBases& bases = Mo物baceG[context->data_scene];
    static_cast<void>(bases.find(object));
  }
  tag_viewport_redraw(context);
}

void after_unlink(bContext* context) {
  if (context == nullptr) return;
  if (Scene* scene = context->data_scene; scene != nullptr && scene->base.first != nullptr) {
    // The link is detached, not freed and not cleared: the list is the host's deprecated one.
    auto* link = static_cast<host::Link*>(scene->base.first);
    if (link->next != nullptr) link->next->prev = link->prev;
    if (link->prev != nullptr) link->prev->next = link->next;
    if (scene->base.last == link) scene->base.last = link->prev;
    if (scene->base.first == link) scene->base.first = link->next;
  }
  tag_viewport_redraw(context);
}

void visit_descendants(bContext* context, Scene* scene, Base* base) {
  static_cast<void>(context);
  if (base == nullptr || scene == nullptr) return;
  // The visit changes nothing in the host or the cache and returns nothing, so finding the
  // layer (with the host's report when the scene has none) is all of it that can be seen; the
  // descendants themselves are the caller's to delete.
  host::BKE_view_layer_default_view(scene);
}

void tag_viewport_redraw(bContext* context) {
  host::bScreen* screen = context != nullptr ? context->wm_screen : nullptr;
  if (screen == nullptr) return;
  for (auto* area = static_cast<host::ScrArea*>(screen->areabase.first); area != nullptr;
       area = area->next) {
    if (area->spacetype != host::SPACE_VIEW3D) continue;
    auto* region = static_cast<host::ARegion*>(area->regionbase.first);
    while (region != nullptr && region->regiontype != host::RGN_TYPE_WINDOW) region = region->next;
    if (region == nullptr) {
      area->do_refresh = 1;
      continue;
    }
    constexpr std::int16_t drawing = 8, partial = 2, no_rebuild = 4, full = 1;
    if ((region->do_draw & drawing) == 0) {
      region->do_draw =
          static_cast<std::int16_t>((region->do_draw & ~(partial | no_rebuild)) | full);
      region->drawrct = host::rcti{0, 0, 0, 0};
    }
    return;  // only the first 3D viewport's main region
  }
}

}  // namespace quill::hierarchy
