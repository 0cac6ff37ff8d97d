// The build-and-check operations the add-on calls: the validity test of one address, the base map
// and tree builds, adding one object, the refill on a missing object, and the branch checks.
#include <string>

#include "diag/diag.h"
#include "hierarchy/collect.h"
#include "hierarchy/hierarchy.h"
#include "host/context_cache.h"

namespace quill::hierarchy {
namespace {

// The console report of a broken branch, before the rebuild.
void report_broken_branch(bool invalid, Object* object) {
  std::string name;
  if (object != nullptr) {
    const char* converted = utf8_to_ansi(object->id.name);
    name = std::string(" ") + (converted != nullptr ? converted : "");
  }
  watch_line("要RefillChild·◆",
             {WatchValue::of_int("b有无效物", invalid ? 1 : 0),
              WatchValue::of_text("o父要找", object != nullptr ? name.c_str() : nullptr)},
             672, __FILE__);
}

}  // namespace

std::int32_t object_validity(Object* object) {
  if (object == nullptr) return 0;
  // One address: a walk of the file's objects until it is found, no index.
  Main* main = Call::main_of(nullptr);
  if (main != nullptr) {
    bool listed = false;
    for (auto* id = static_cast<host::ID*>(main->objects.first); id != nullptr && !listed;
         id = static_cast<host::ID*>(id->next)) {
      listed = id == &object->id;
    }
    if (!listed) return 0;
  }
  Call call(nullptr);  // membership is settled: read the fields
  return object_plausible(call, object) ? 1 : 0;
}

void collect_bases(bContext* context, bool rebuild) {
  if (context == nullptr) return;
  refill_base_map(context, rebuild);
}

bool collect_children(bContext* context) {
  Call call(Call::main_of(context));
  return tree_build(call, context);
}

bool collect_children_again(bContext* context) {
  Call call(Call::main_of(context));
  return rebuild_all(call, context);
}

void add_object_to_cache(Object* object, bContext* context) {
  Call call(Call::main_of(context));
  add_object(call, object, context);
}

void check_and_refill_bases(Object* object, bContext* context) {
  if (context == nullptr) return;
  if (Scene* scene = context->data_scene) {
    const SceneBases& bases = Mo物baceG[scene];
    if (bases.contains(object)) return;
  }
  refill_base_map(context, true);
}

std::int32_t check_branch(bContext* context, Object* object) {
  Call call(Call::main_of(context));
  return check_branch_in(call, context, object);
}

std::int32_t check_branch_in(Call& call, bContext* context, Object* object) {
  if (context == nullptr) return 0;
  if (Mo父VpareG.empty()) {
    tree_build(call, context);
    return 0;
  }
  bool invalid = false;
  if (object != nullptr) {
    auto entry = Mo父VpareG.find(object);
    if (entry == Mo父VpareG.end()) {
      add_object(call, object, context);
      return 2;
    }
    if (entry->second.empty()) return 2;
    invalid = branch_holds_invalid(call, entry->second);
    if (!invalid) return 2;
  }
  report_broken_branch(invalid, object);
  rebuild_all(call, context);
  return -1;
}

std::int32_t branch_has_invalid(Object* object) {
  if (object == nullptr || Mo父VpareG.empty()) return 0;
  auto entry = Mo父VpareG.find(object);
  if (entry == Mo父VpareG.end() || entry->second.empty()) return 0;
  Call call(Call::main_of(nullptr));
  return branch_holds_invalid(call, entry->second) ? 1 : 0;
}

}  // namespace quill::hierarchy
