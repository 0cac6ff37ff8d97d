// Filling the hierarchy cache from the host: the base lookup, the validity test, the base map fill,
// the tree build and its link pass, child placement, and the rebuild of one object's branch.
#include "hierarchy/collect.h"

#include "hierarchy/walk.h"
#include "host/context_cache.h"

namespace quill::hierarchy {
namespace {

// Every interaction mode of the host's 2.8x objects, edit mode (1) to grease-pencil weight
// painting (1024). Live grease-pencil objects in their modes read above 100.
constexpr std::int32_t known_mode_bits = 0x7FF;

bool layer_of(Scene* scene, ViewLayer* layer) {
  for (auto* l = static_cast<ViewLayer*>(scene->view_layers.first); l != nullptr; l = l->next) {
    if (l == layer) return true;
  }
  return false;
}

bool holds_record(const Sequence& sequence, Object* child, Object* parent) {
  for (const pare& record : sequence) {
    if (record.oSelf == child && record.oP == parent) return true;
  }
  return false;
}

// Steps shared by placement and add_object: every record of `parent` in the grandparent's
// sequence links to `sequence`; when there is none, one is made from the parent's base in `scene`.
void link_into_grandparent(Call& call, Object* parent, Sequence& sequence, Scene* scene,
                           PlacementIndex* index) {
  Object* grandparent = parent->parent;
  if (grandparent == nullptr) return;
  Sequence& grand = Mo父VpareG[grandparent];
  bool found = false;
  auto link = [&](std::size_t i) {
    found = true;
    grand[i].ΨVpare = &sequence;
  };
  if (index != nullptr) {
    index->for_each(grandparent, grand, parent, link);
  } else {
    for (std::size_t i = 0; i < grand.size(); ++i) {
      if (grand[i].oSelf == parent) link(i);
    }
  }
  if (found) return;
  if (Base* base = base_lookup(call, scene, parent)) {
    grand.push_back(pare{parent, grandparent, base, &sequence});
    if (index != nullptr) index->appended(grandparent, grand);
  }
}

void record_pass() {
  for_each_scene(host::mainG, [](Scene* scene) {
    ViewLayer* layer = cache_layer(scene);
    if (layer == nullptr) return;
    SceneBases& bases = Mo物baceG[scene];
    for_each_base(layer, [&](Base* walked) {
      Object* object = walked->object;
      if (object == nullptr || object->parent == nullptr) return;
      Base* stored = bases[object];  // the fill stored it from this very layer
      Mo父VpareG[object->parent].push_back(
          pare{object, object->parent, stored != nullptr ? stored : walked, nullptr});
    });
  });
}

bool link_pass(Call& call, bContext* context) {
  PlacementIndex index;
  bool placed = true;
  for_each_scene(host::mainG, [&](Scene* scene) {
    if (!placed) return;  // the rest of the file is not visited
    ViewLayer* layer = cache_layer(scene);
    for_each_base(layer, [&](Base* walked) {
      Object* object = walked->object;
      if (!placed || object == nullptr || object->parent == nullptr) return;
      placed = place_child(call, object, context, scene, &index, walked);
    });
  });
  return placed;
}

// The sequence of `object` made anew from its current children, all records zero, the base
// lookup of the object run; an object now without children keeps an existing entry, emptied, and
// gets none otherwise. Returns the sequence when there are children to fill in.
Sequence* open_sequence(Call& call, Object* object, std::span<Object* const> children,
                        Scene* scene) {
  if (children.empty()) {
    auto entry = Mo父VpareG.find(object);
    if (entry != Mo父VpareG.end()) entry->second.clear();
    return nullptr;
  }
  Sequence& sequence = Mo父VpareG[object];
  sequence.clear();  // nothing of the former sequence survives, not even a former child
  sequence.resize(children.size(), pare{nullptr, nullptr, nullptr, nullptr});
  base_lookup(call, scene, object);
  return &sequence;
}

// Rebuilds the sequences of `root`'s whole branch from the file's children, depth first, each
// level walking its own children list. An object met twice (it is in two scenes) gets its record
// each time but its branch is collected once: the second collection would make the same records.
void rebuild_branch(Call& call, Object* root, bContext* context, Scene* scene) {
  struct Frame {
    Sequence* sequence;
    std::span<Object* const> children;
    std::size_t next;
  };
  std::vector<Frame> stack;
  base::AddressSet collected;
  auto open = [&](Object* object) {
    const auto children = call.children_of(context->data_main, object);
    if (Sequence* sequence = open_sequence(call, object, children, scene)) {
      stack.push_back(Frame{sequence, children, 0});
    }
  };
  collected.insert(root);
  open(root);
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == frame.children.size()) {
      stack.pop_back();
      continue;
    }
    const std::size_t i = frame.next++;
    Object* child = frame.children[i];
    Base* base = base_lookup(call, scene, child);
    if (base == nullptr) continue;  // the record stays zero and the branch is not visited
    (*frame.sequence)[i] = pare{child, child->parent, base, nullptr};
    if (collected.insert(child)) open(child);
  }
}

}  // namespace

Base* base_lookup(Call& call, Scene* scene, Object* object) {
  if (scene == nullptr || object == nullptr) return nullptr;
  Base*& stored = Mo物baceG[scene][object];
  if (call.base_stands_for(stored, object)) return stored;
  Base* found = call.default_layer_base(scene, object);
  if (found == nullptr && host::contextG != nullptr) {
    host::mainG = host::contextG->data_main;
    for_each_scene(host::mainG, [&](Scene* other) {
      if (found == nullptr && other != scene) found = call.default_layer_base(other, object);
    });
  }
  stored = found;
  return found;
}

bool object_plausible(Call& call, Object* object) {
  if (object == nullptr || !call.object_live(object)) return false;
  const bool mode_plausible = object->mode <= 100 || (object->mode & ~known_mode_bits) == 0;
  return object->id.us >= 1 && object->type <= 30 && mode_plausible && object->restrictflag <= 20;
}

ViewLayer* cache_layer(Scene* scene) {
  // The cached layer counts only while it is still one of this scene's layers: a layer the user
  // deleted since the cache was refreshed is freed memory.
  if (scene == host::sceneG && host::view_layerG != nullptr && layer_of(scene, host::view_layerG)) {
    return host::view_layerG;
  }
  return host::BKE_view_layer_default_view(scene);
}

void fill_base_map(bool overwrite) {
  for_each_scene(host::mainG, [&](Scene* scene) {
    ViewLayer* layer = cache_layer(scene);
    if (layer == nullptr) return;
    SceneBases& bases = Mo物baceG[scene];
    for_each_base(layer, [&](Base* base) {
      if (base->object == nullptr) return;
      if (overwrite) {
        bases[base->object] = base;
      } else {
        bases.try_emplace(base->object, base);
      }
    });
  });
}

void refill_base_map(bContext* context, bool from_empty) {
  if (from_empty) Mo物baceG.clear();
  host::scene_check(context);
  // The fill walks the context's file: after a file load the cached main may be the freed one
  // even when the new scene sits at the old scene's address.
  host::mainG = context->data_main;
  fill_base_map(from_empty);
  host::set_main(context);
}

bool tree_build(Call& call, bContext* context) {
  if (context == nullptr) return false;
  if (context->data_main != host::mainG) {
    host::main_check(context);
    Mo父VpareG.clear();  // another file: the whole tree is built again
  }
  host::sceneG = context->data_scene;
  host::windowG = context->wm_window;
  host::view_layerG = host::view_layer_lookup(host::sceneG, host::windowG);
  if (Mo父VpareG.empty()) {
    refill_base_map(context, true);
    record_pass();
  }
  return link_pass(call, context);
}

bool PlacementIndex::holds(Object* owner, Sequence& sequence, Object* child, Object* parent) {
  bool held = false;
  for_each(owner, sequence, child, [&](std::size_t i) { held = held || sequence[i].oP == parent; });
  return held;
}

void PlacementIndex::appended(Object* owner, Sequence& sequence) {
  if (indexed_.contains(&sequence)) {
    add(owner, sequence, static_cast<std::uint32_t>(sequence.size() - 1));
  }
}

void PlacementIndex::index(Object* owner, Sequence& sequence) {
  if (!indexed_.insert(&sequence)) return;
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    add(owner, sequence, static_cast<std::uint32_t>(i));
  }
}

void PlacementIndex::add(Object* owner, const Sequence& sequence, std::uint32_t position) {
  const pare& record = sequence[position];
  if (record.oSelf == nullptr) return;
  positions_.push_back(Position{position, 0});
  const auto at = static_cast<std::uint32_t>(positions_.size());
  auto [head, fresh] = heads_.insert({owner, record.oSelf}, at);
  if (!fresh) {
    positions_.back().next = *head;
    *head = at;
  }
}

bool place_child(Call& call, Object* object, bContext* context, Scene* scene, PlacementIndex* index,
                 Base* walked) {
  Object* parent = object->parent;
  if (parent == nullptr) return false;
  Base* base = nullptr;
  if (scene != nullptr) {
    base = Mo物baceG[scene][object];
    if (!call.base_stands_for(base, object)) {
      base = base_lookup(call, scene, object);
      if (base == nullptr && walked != nullptr && walked->object == object) {
        base = Mo物baceG[scene][object] = walked;
      }
    }
  }
  if (base == nullptr) {
    add_object(call, object, context);
    return false;
  }
  auto [entry, created] = Mo父VpareG.try_emplace(parent);
  Sequence& sequence = entry->second;
  const bool held = !created && (index != nullptr ? index->holds(parent, sequence, object, parent)
                                                  : holds_record(sequence, object, parent));
  if (!held) {
    sequence.push_back(pare{object, parent, base, nullptr});
    if (index != nullptr) index->appended(parent, sequence);
  }
  link_into_grandparent(call, parent, sequence, scene, index);
  return true;
}

void add_object(Call& call, Object* object, bContext* context) {
  if (object == nullptr || context == nullptr) return;
  if (Mo父VpareG.empty()) tree_build(call, context);
  auto [entry, created] = Mo父VpareG.try_emplace(object);
  Sequence& sequence = entry->second;
  Scene* scene = context->data_scene;
  if (created) {
    place_child(call, object, context, scene);  // its children are not collected on this path
    return;
  }
  host::mainG = context->data_main;
  rebuild_branch(call, object, context, scene);
  link_into_grandparent(call, object, sequence, scene, nullptr);
}

bool branch_holds_invalid(Call& call, Sequence& sequence) {
  return walk_entering_once(sequence, [&](const pare& record) {
    if (record.oSelf == nullptr) return WalkStep{};
    if (!object_plausible(call, record.oSelf)) return WalkStep{true, nullptr};
    return WalkStep{false, valid_link(record)};
  });
}

bool rebuild_all(Call& call, bContext* context) {
  if (context == nullptr) return false;
  cache_reset();
  refill_base_map(context, true);
  return tree_build(call, context);
}

}  // namespace quill::hierarchy
