// The per-call indexes of the host: live objects and bases, default-layer bases per scene, and the
// children of every object, each made in one walk on first use.
#include "hierarchy/call.h"

#include "host/context_cache.h"

namespace quill::hierarchy {

ViewLayer* default_layer_quietly(Scene* scene) {
  if (scene == nullptr) return nullptr;
  auto* first = static_cast<ViewLayer*>(scene->view_layers.first);
  for (ViewLayer* layer = first; layer != nullptr; layer = layer->next) {
    if ((layer->flag & 1) == 0) return layer;
  }
  // Reached with a null `first` when the scene has no layers, or with every layer's bit 0 set,
  // where the first layer stands in.
  return first;
}

namespace {

// The host's own report for a scene without view layers.
void report_layerless(Scene* scene) { host::BKE_view_layer_default_view(scene); }

}  // namespace

// Kept even when `layer` is null, so a scene without layers is walked once yet can still be
// reported on each lookup.
struct Call::LayerIndex {
  ViewLayer* layer = nullptr;
  base::AddressMap<Base*> first_base;
};

// Children per parent as one flat array: the children of the parent in slot s are
// children[starts[s] .. starts[s + 1]).
struct Call::ChildrenIndex {
  // Slots are numbered from 0 in the order the walk first meets each parent.
  base::AddressMap<std::uint32_t> slot_of;
  std::vector<std::uint32_t> starts;
  std::vector<Object*> children;
  // Remembered because the walk happens once while the report is due on each question.
  std::vector<Scene*> layerless;
};

Call::Call(Main* main) : main_(main) {}
// Defined here, where LayerIndex and ChildrenIndex are complete, as the unique_ptr members need
// full types to delete them.
Call::~Call() = default;

Main* Call::main_of(host::bContext* context) {
  if (context != nullptr && context->data_main != nullptr) return context->data_main;
  if (host::contextG != nullptr && host::contextG->data_main != nullptr) {
    return host::contextG->data_main;
  }
  return host::mainG;
}

namespace {
// Questions one to three walk the lists and the fourth builds the index. Objects and bases are
// counted separately.
constexpr int questions_before_an_index = 3;
}  // namespace

// Compares addresses only and reads nothing through `object`, which may be freed. `main_` must not
// be null; object_live checks that first.
bool Call::object_listed(const Object* object) const {
  for (auto* id = static_cast<host::ID*>(main_->objects.first); id != nullptr;
       id = static_cast<host::ID*>(id->next)) {
    if (id == &object->id) return true;
  }
  return false;
}

bool Call::base_listed(const Base* base) const {
  bool listed = false;
  // The scene walk has no early exit, so once `listed` is set the inner loops of the remaining
  // scenes end at once.
  for_each_scene(main_, [&](Scene* scene) {
    for (auto* layer = static_cast<ViewLayer*>(scene->view_layers.first);
         layer != nullptr && !listed; layer = layer->next) {
      for (auto* b = static_cast<Base*>(layer->object_bases.first); b != nullptr && !listed;
           b = b->next) {
        listed = b == base;
      }
    }
  });
  return listed;
}

bool Call::object_live(const Object* object) {
  // Without a file even a null address counts as live, so callers test for null themselves.
  if (main_ == nullptr) return true;
  if (live_objects_ == nullptr && ++object_questions_ <= questions_before_an_index) {
    return object != nullptr && object_listed(object);
  }
  if (live_objects_ == nullptr) {
    live_objects_ = std::make_unique<base::AddressSet>();
    for (auto* id = static_cast<host::ID*>(main_->objects.first); id != nullptr;
         id = static_cast<host::ID*>(id->next)) {
      // The set holds ID addresses but is asked with Object addresses; they match because an
      // object begins with its ID.
      live_objects_->insert(id);
    }
  }
  return live_objects_->contains(object);
}

bool Call::base_live(const Base* base) {
  if (main_ == nullptr) return true;
  if (live_bases_ == nullptr && ++base_questions_ <= questions_before_an_index) {
    return base != nullptr && base_listed(base);
  }
  if (live_bases_ == nullptr) {
    live_bases_ = std::make_unique<base::AddressSet>();
    for_each_scene(main_, [&](Scene* scene) {
      for (auto* layer = static_cast<ViewLayer*>(scene->view_layers.first); layer != nullptr;
           layer = layer->next) {
        for_each_base(layer, [&](Base* b) { live_bases_->insert(b); });
      }
    });
  }
  return live_bases_->contains(base);
}

Base* Call::default_layer_base(Scene* scene, Object* object) {
  auto& index = layers_[scene];
  if (index == nullptr) {
    index = std::make_unique<LayerIndex>();
    index->layer = default_layer_quietly(scene);
    // The first base of each object wins, as a walk in list order finds it.
    for_each_base(index->layer, [&](Base* b) { index->first_base.insert(b->object, b); });
  }
  if (index->layer == nullptr) {
    report_layerless(scene);
    return nullptr;
  }
  Base** found = index->first_base.find(object);
  return found != nullptr ? *found : nullptr;
}

// The span points into the index, which is never rebuilt, so it stays valid as long as this Call
// does.
std::span<Object* const> Call::children_of(Main* main, Object* parent) {
  if (children_ == nullptr) {
    children_ = std::make_unique<ChildrenIndex>();
    ChildrenIndex& index = *children_;
    std::vector<std::pair<std::uint32_t, Object*>> met;  // (parent slot, child) in met order
    for_each_scene(main, [&](Scene* scene) {
      ViewLayer* layer = default_layer_quietly(scene);
      if (layer == nullptr) index.layerless.push_back(scene);
      for_each_base(layer, [&](Base* b) {
        Object* child = b->object;
        if (child == nullptr || child->parent == nullptr) return;
        // Used only if the parent is new; a known parent keeps its slot. Parents met as P, Q, P
        // give slots 0, 1, 0.
        const auto next_slot = static_cast<std::uint32_t>(index.slot_of.size());
        met.emplace_back(*index.slot_of.insert(child->parent, next_slot).first, child);
      });
    });
    // A counting sort by parent keeps the met order within each parent.
    index.starts.assign(index.slot_of.size() + 1, 0);
    // Each count goes one place up, so the running sum turns counts into starts: slots 0, 1, 0
    // give 0, 2, 1, then 0, 2, 3.
    for (const auto& entry : met) ++index.starts[entry.first + 1];
    for (std::size_t s = 1; s < index.starts.size(); ++s) index.starts[s] += index.starts[s - 1];
    index.children.resize(met.size());
    // Write cursors, one per slot (0, 2 in the example), copied because `starts` must stay intact
    // for the lookups. With no parents `starts` still has one entry, so end() - 1 is valid.
    std::vector<std::uint32_t> fill(index.starts.begin(), index.starts.end() - 1);
    for (const auto& entry : met) index.children[fill[entry.first]++] = entry.second;
  }
  for (Scene* scene : children_->layerless) report_layerless(scene);
  const std::uint32_t* slot = children_->slot_of.find(parent);
  if (slot == nullptr) return {};
  return std::span<Object* const>(children_->children)
      .subspan(children_->starts[*slot], children_->starts[*slot + 1] - children_->starts[*slot]);
}

}  // namespace quill::hierarchy
