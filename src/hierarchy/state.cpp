// The hierarchy cache's storage, its reset, and the check a walk makes before following a link.
#include "hierarchy/state.h"

namespace quill::hierarchy {

HierarchyState hierarchy_state;
ParentMap& Mo父VpareG = hierarchy_state.parents;
BaseMap& Mo物baceG = hierarchy_state.bases;

void cache_reset() {
  hierarchy_state.parents.clear();
  hierarchy_state.bases.clear();
}

void reset_state() {
  hierarchy_state.parents = ParentMap{};
  hierarchy_state.bases = BaseMap{};
  hierarchy_state.list_scratch = std::vector<Object*>{};
}

Sequence* valid_link(const pare& record) {
  if (record.ΨVpare == nullptr) return nullptr;
  auto entry = Mo父VpareG.find(record.oSelf);
  if (entry == Mo父VpareG.end() || &entry->second != record.ΨVpare) return nullptr;
  return record.ΨVpare;
}

}  // namespace quill::hierarchy
