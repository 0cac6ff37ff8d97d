// Selection and visibility over branches (Θ, the children count with show), and the per-object
// actions they apply: show, select and restore write the host's selection and restriction bits.
// Every object an action or a count reads comes from the add-on or from a cached record that the
// call found live; cached bases are used only while they still stand for their object.
#include "diag/diag.h"
#include "hierarchy/collect.h"
#include "hierarchy/hierarchy.h"
#include "hierarchy/walk.h"
#include "host/context_cache.h"

namespace quill::hierarchy {
namespace {

constexpr std::int8_t restrict_view = 1, restrict_select = 2, restrict_render = 4;
constexpr std::int16_t base_selected = 1;

enum class Action { show, select, restore };

void clear_restrictions(Object* object) {
  object->restrictflag =
      static_cast<std::int8_t>(object->restrictflag & ~(restrict_view | restrict_select));
}

void merge_base_flag(Object* object, const Base* base) {
  object->flag = static_cast<std::int16_t>(object->flag | base->flag);
}

void apply(Call& call, Action action, Object* object, Scene* scene) {
  if (action == Action::select && (object->restrictflag & restrict_select) != 0) return;
  Base* base = base_lookup(call, scene, object);
  if (base == nullptr) return;
  switch (action) {
    case Action::show:
      clear_restrictions(object);
      break;
    case Action::select:
      base->flag = static_cast<std::int16_t>(base->flag | base_selected);
      break;
    case Action::restore:
      if ((object->restrictflag & restrict_render) == 0) return;
      clear_restrictions(object);
      break;
  }
  merge_base_flag(object, base);
}

// A sequence is taken as up to date for `parent` when its first record is a live object whose
// parent is `parent`.
bool sequence_current(Call& call, const Sequence& sequence, Object* parent) {
  if (sequence.empty()) return false;
  Object* first = sequence.front().oSelf;
  return first != nullptr && call.object_live(first) && first->parent == parent;
}

// The action on every descendant reachable from `sequence` (records of `parent`), depth first,
// entering only sequences that are current for their parent, each once per call: the actions are
// idempotent, and a cycle of links ends.
void act_on_descendants(Call& call, Action action, Object* parent, Sequence& sequence,
                        Scene* scene) {
  if (!sequence_current(call, sequence, parent)) return;
  walk_entering_once(sequence, [&](const pare& record) {
    if (record.oSelf == nullptr || !call.object_live(record.oSelf)) return WalkStep{};
    apply(call, action, record.oSelf, scene);
    Sequence* below = valid_link(record);
    const bool current = below != nullptr && sequence_current(call, *below, record.oSelf);
    return WalkStep{false, current ? below : nullptr};
  });
}

void act_on_children(Call& call, Action action, const Sequence& sequence, Scene* scene) {
  for (const pare& record : sequence) {
    if (record.oSelf != nullptr && call.object_live(record.oSelf)) {
      apply(call, action, record.oSelf, scene);
    }
  }
}

void act_below(Call& call, Object* object, bContext* context, const BranchAction& flags) {
  check_branch_in(call, context, object);  // builds, adds or rebuilds as needed; result unused
  auto entry = Mo父VpareG.find(object);    // looked up only now: the check may have reset the map
  if (entry == Mo父VpareG.end()) return;
  Sequence& sequence = entry->second;
  console_print("Vpare父第一层旧_.size()= %d\n", static_cast<int>(sequence.size()));
  Scene* scene = context->data_scene;
  if (flags.all_levels) {
    const Action action = flags.restore ? Action::restore
                          : flags.show  ? Action::show
                                        : Action::select;
    act_on_descendants(call, action, object, sequence, scene);
  } else {
    act_on_children(call, flags.show && !flags.restore ? Action::show : Action::select, sequence,
                    scene);
  }
}

// ---- Counting children --------------------------------------------------------------------

struct Counts {
  std::int32_t* counts;
  void add(const Object* object) const {
    ++counts[0];
    if ((object->restrictflag & restrict_view) == 0) ++counts[1];
  }
};

// Counts the live records of `sequence` and, with all_levels, every live record below them
// (hierarchy/walk.h says which links are followed). A record whose object is gone is not counted
// and its branch not entered.
void count_records(Call& call, Sequence& sequence, bool all_levels, Counts counts) {
  walk_records(sequence, all_levels, [&](const pare& record) {
    if (record.oSelf == nullptr || !call.object_live(record.oSelf)) return false;
    counts.add(record.oSelf);
    return true;
  });
}

// The count without a cache: every object of the file whose parent is `object`.
void count_from_file(Object* object, Counts counts) {
  for_each_scene(host::mainG, [&](Scene* scene) {
    for_each_base(cache_layer(scene), [&](Base* base) {
      if (base->object != nullptr && base->object->parent == object) counts.add(base->object);
    });
  });
}

}  // namespace

void act_on_branch(Object* object, bContext* context, BranchAction flags) {
  if (context == nullptr) return;
  Call call(Call::main_of(context));
  const Action action = flags.restore ? Action::restore
                        : flags.show  ? Action::show
                                      : Action::select;
  if (flags.scope == 1 && object != nullptr) apply(call, action, object, context->data_scene);
  if (flags.all_levels || flags.scope != 0) act_below(call, object, context, flags);
  if (flags.redraw) tag_viewport_redraw(context);
}

void show_children(Object** address, bContext* context, bool all_levels, std::int32_t* counts,
                   bool show) {
  if (address == nullptr || counts == nullptr || context == nullptr) return;
  Object* object = *address;
  host::scene_check(context);
  host::windowG = context->wm_window;
  host::view_layerG = host::view_layer_lookup(host::sceneG, host::windowG);
  host::mainG = context->data_main;
  if (Mo父VpareG.empty()) {
    count_from_file(object, Counts{counts});
    return;
  }
  auto entry = Mo父VpareG.find(object);
  if (entry == Mo父VpareG.end()) return;
  Call call(Call::main_of(context));
  if (show) apply(call, Action::show, object, context->data_scene);
  count_records(call, entry->second, all_levels, Counts{counts});
}

}  // namespace quill::hierarchy
