// The hierarchy cache: the library's picture of the host's object hierarchy, kept between calls.
//
// Mo父VpareG (the parent map) holds, for each object with children, a sequence of pare records,
// one per child and per scene the child was found in. A record's ΨVpare points at the sequence the
// map holds for the record's own object (its children), so the tree can be walked down from any
// object. The map is node-based: a sequence stays at its address while its entry lives, whatever is
// inserted or erased around it. Erasing an entry (unlinking an object) leaves the links that
// pointed at it behind, so a walk follows a link only when it still names the sequence the map
// holds for the record's object (valid_link).
//
// Mo物baceG (the base map) holds, per scene, the base found for each object. A null base means
// "searched and not found" or "not searched yet"; a stored base may have been freed by the host
// since (the cache is never told), so readers check it against the live bases of the file.
//
// Both maps hold borrowed host addresses; nothing here frees host data. Main thread only.
#pragma once

#include <unordered_map>
#include <vector>

#include "host/layout.h"

namespace quill::hierarchy {

using host::Base;
using host::Object;
using host::Scene;

struct pare {
  Object* oSelf;              // the child
  Object* oP;                 // the child's parent when the record was made
  Base* base;                 // the base through which the child was found
  std::vector<pare>* ΨVpare;  // the child's own sequence once linked, else null
};
static_assert(sizeof(pare) == 32);

using Sequence = std::vector<pare>;
using ParentMap = std::unordered_map<Object*, Sequence>;
using SceneBases = std::unordered_map<Object*, Base*>;
using BaseMap = std::unordered_map<Scene*, SceneBases>;

// Everything the hierarchy keeps between calls.
struct HierarchyState {
  ParentMap parents;
  BaseMap bases;
  std::vector<Object*> list_scratch;  // reused by the list exports while they collect a result
};

HierarchyState& hierarchy_state();
// The names the add-on's author knows the two maps by.
inline ParentMap& Mo父VpareG = hierarchy_state().parents;
inline BaseMap& Mo物baceG = hierarchy_state().bases;

// Empties both maps (the cache reset). The maps stay at their addresses.
void cache_reset();

// Returns the hierarchy to its state at load.
void reset_state();

// The sequence a record's link leads to, or null when the link is null or no longer names the
// sequence the map holds for the record's object (the entry was erased or made anew).
Sequence* valid_link(const pare& record);

}  // namespace quill::hierarchy
