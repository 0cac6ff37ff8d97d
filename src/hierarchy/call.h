// What one hierarchy call knows about the host beyond the cache: which objects and bases are live,
// the base each object has in a scene's default view layer, and each object's children. The host
// frees objects and bases without telling the library (delete, undo, file load), so an address the
// cache kept is trusted only when the live file still lists it: an object in Main.objects, a base
// in a view layer of one of its scenes. Freed host memory stays mapped, so nothing short of such
// membership can tell a freed record from a live one.
//
// Each index is built at most once per call, in one walk of the host's lists, and only when the
// call needs it; a call never outlives the export that made it (the host changes between calls,
// never during one). Addresses the add-on passes in are its own business and are taken as live.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "base/address_map.h"
#include "host/layout.h"

namespace quill::hierarchy {

using host::Base;
using host::Main;
using host::Object;
using host::Scene;
using host::ViewLayer;

// Walks of host lists in list order.
template <class Visit>
void for_each_scene(Main* main, Visit&& visit) {
  if (main == nullptr) return;
  for (auto* id = static_cast<host::ID*>(main->scenes.first); id != nullptr;
       id = static_cast<host::ID*>(id->next)) {
    visit(reinterpret_cast<Scene*>(id));  // a scene begins with its ID
  }
}

template <class Visit>
void for_each_base(ViewLayer* layer, Visit&& visit) {
  if (layer == nullptr) return;
  for (auto* base = static_cast<Base*>(layer->object_bases.first); base != nullptr;
       base = base->next) {
    visit(base);
  }
}

// The host's default-view-layer rule without its report: the first layer with bit 0 of `flag`
// clear, else the first; null for a scene without layers (or a null scene).
ViewLayer* default_layer_quietly(Scene* scene);

class Call {
 public:
  // `main` is the file whose lists decide liveness. Null when no file is known at all (a library
  // that has seen no context): every address is then read as it is.
  explicit Call(Main* main);
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;
  ~Call();

  // The file a call on `context` works on: the context's main database, else that of the context
  // cached last (contextG), else the cached main (mainG).
  static Main* main_of(host::bContext* context);

  Main* main() const { return main_; }

  // Whether `object` is listed in the file's objects (always true without a file).
  bool object_live(const Object* object);
  // Whether `base` is a base of some view layer of some scene of the file.
  bool base_live(const Base* base);
  // Whether a cached base still stands for `object`: live, and naming it.
  bool base_stands_for(const Base* base, const Object* object) {
    return base != nullptr && base_live(base) && base->object == object;
  }

  // The first base of `object` in `scene`'s default view layer, or null. A scene without view
  // layers gives the host's assertion line on each use, as a walk of it would.
  Base* default_layer_base(Scene* scene, Object* object);

  // The objects whose parent is `parent`, in the order a walk of `main`'s scenes and their default
  // view layers meets them (an object in two scenes twice). The index is made from `main` at the
  // first use in the call. A scene without view layers gives the assertion line on each use.
  std::span<Object* const> children_of(Main* main, Object* parent);

 private:
  struct LayerIndex;
  struct ChildrenIndex;

  bool object_listed(const Object* object) const;
  bool base_listed(const Base* base) const;

  Main* main_;
  // The first few questions of a call are answered by a walk that stops at the answer; a call that
  // asks more (a walk over a branch) gets the index. A single edit so costs no index of the file.
  int object_questions_ = 0;
  int base_questions_ = 0;
  std::unique_ptr<base::AddressSet> live_objects_;
  std::unique_ptr<base::AddressSet> live_bases_;
  std::unordered_map<Scene*, std::unique_ptr<LayerIndex>> layers_;
  std::unique_ptr<ChildrenIndex> children_;
};

}  // namespace quill::hierarchy
