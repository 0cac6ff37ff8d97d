// The lists the hierarchy hands to the add-on (the selected objects of the window's view layer,
// the children or descendants of an object) and the object number kept in ID properties.
//
// A returned list is allocated with the C runtime for exactly its length and never freed by the
// library (there is no release export): it stays valid for the life of the process and is never
// reused. An empty list allocates nothing and is three nulls.
#include <cstdlib>
#include <cstring>

#include "diag/diag.h"
#include "hierarchy/collect.h"
#include "hierarchy/hierarchy.h"
#include "hierarchy/walk.h"
#include "host/context_cache.h"
#include "host/idp_lookup.h"

namespace quill::hierarchy {
namespace {

VectorRecord list_of(const std::vector<Object*>& objects) {
  if (objects.empty()) return VectorRecord{nullptr, nullptr, nullptr};
  auto* first = static_cast<Object**>(std::malloc(objects.size() * sizeof(Object*)));
  if (first == nullptr) return VectorRecord{nullptr, nullptr, nullptr};
  std::memcpy(first, objects.data(), objects.size() * sizeof(Object*));
  Object** last = first + objects.size();
  return VectorRecord{first, last, last};
}

// Whether `window` is still one of the host's open windows (a closed one is freed memory). Without
// a file to ask, the window is taken as it is.
bool window_open(Main* main, host::wmWindow* window) {
  if (main == nullptr) return true;
  auto* manager = static_cast<host::wmWindowManager*>(main->wm.first);
  for (auto* w = manager != nullptr ? static_cast<host::wmWindow*>(manager->windows.first)
                                    : nullptr;
       w != nullptr; w = w->next) {
    if (w == window) return true;
  }
  return false;
}

// The view layer the selection is read from: the cached window's (while it is still open, else the
// context's window's) in the cached scene.
ViewLayer* selection_layer(bContext* context) {
  host::mainG = context->data_main;
  host::scene_check(context);
  if (host::windowG != nullptr && !window_open(context->data_main, host::windowG)) {
    host::windowG = nullptr;
  }
  if (host::windowG == nullptr) host::windowG = context->wm_window;
  host::view_layerG = host::view_layer_lookup(host::sceneG, host::windowG);
  return host::view_layerG;
}

// The context's window shows another layer than the one walked: its bases go into the scene's base
// map once, and the selection is read from them for this and every later base.
struct OtherLayer {
  bool taken = false;
  base::AddressMap<Base*> bases;

  void take(bContext* context, ViewLayer* layer) {
    taken = true;
    SceneBases& stored = Mo物baceG[context->data_scene];
    for_each_base(layer, [&](Base* base) {
      if (base->object == nullptr) return;
      stored[base->object] = base;
      bases.insert(base->object, base);  // first wins, as a walk finds it
    });
    host::view_layerG = layer;
    host::sceneG = context->data_scene;
  }
  Base* of(Object* object) {
    Base** found = bases.find(object);
    return found != nullptr ? *found : nullptr;
  }
};

Base* base_to_test(bContext* context, ViewLayer* walked_layer, Base* walked, OtherLayer& other) {
  host::windowG = context->wm_window;
  Scene* scene = context->data_scene;
  ViewLayer* window_layer = host::view_layer_lookup(scene, host::windowG);
  if (!other.taken && scene == host::sceneG && window_layer == walked_layer) {
    if (Mo物baceG.find(scene) == Mo物baceG.end()) {
      fill_base_map(false);
      host::set_main(context);
    }
    return walked;  // the base being walked is the one the object has in this layer
  }
  if (window_layer == nullptr) return nullptr;  // no window: nothing is selected
  if (!other.taken) other.take(context, window_layer);
  return other.of(walked->object);
}

}  // namespace

VectorRecord selected_objects(bContext* context) {
  if (context == nullptr) return VectorRecord{nullptr, nullptr, nullptr};
  ViewLayer* layer = selection_layer(context);
  std::vector<Object*>& result = hierarchy_state().list_scratch;
  result.clear();
  OtherLayer other;
  for_each_base(layer, [&](Base* walked) {
    Base* tested = base_to_test(context, layer, walked, other);
    if (tested != nullptr && (tested->flag & 1) != 0) result.push_back(walked->object);
  });
  return list_of(result);
}

VectorRecord children_list(Object* object, bool all_levels) {
  if (object == nullptr) return VectorRecord{nullptr, nullptr, nullptr};
  auto entry = Mo父VpareG.find(object);
  if (entry == Mo父VpareG.end()) return VectorRecord{nullptr, nullptr, nullptr};
  std::vector<Object*>& result = hierarchy_state().list_scratch;
  result.clear();
  walk_records(entry->second, all_levels, [&](const pare& record) {
    result.push_back(record.oSelf);  // a zero record lists a null address
    return true;
  });
  return list_of(result);
}

std::int64_t stored_object_number(host::ID* block) {
  host::IDProperty* group = block != nullptr ? block->properties : nullptr;
  auto lookup = [&](const char* name) -> host::IDProperty* {
    if (group == nullptr) {
      console_print("★★★idp巜s_ ,idp 二二 NULL %d  要找的字= %s\n", 0, name);
      return nullptr;
    }
    return host::idp巜s_(group, name);
  };
  if (host::IDProperty* found = lookup("oA")) return found->data_val;
  if (host::IDProperty* found = lookup("oS")) return found->data_val;
  console_print("C__oΔΔ返回物体指针没有idp找\n");
  return 0;
}

}  // namespace quill::hierarchy
