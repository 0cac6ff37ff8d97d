// The hierarchy cache's storage, its reset, and the check a walk makes before following a link.
#include "hierarchy/state.h"

namespace quill::hierarchy {

HierarchyState& hierarchy_state() {
  static HierarchyState state;  // made on first use, so any static initialiser may reach it
  return state;
}

void cache_reset() {
  Mo父VpareG.clear();
  Mo物baceG.clear();
}

void reset_state() {
  // Assigned, not replaced: the maps keep the addresses handed out for them.
  hierarchy_state().parents = ParentMap{};
  hierarchy_state().bases = BaseMap{};
  hierarchy_state().list_scratch = std::vector<Object*>{};
}

Sequence* valid_link(const pare& record) {
  if (record.ΨVpare == nullptr) return nullptr;
  auto entry = Mo父VpareG.find(record.oSelf);
  if (entry == Mo父VpareG.end() || &entry->second != record.ΨVpare) return nullptr;
  return record.ΨVpare;
}

}  // namespace quill::hierarchy
