// The invariant check every hierarchy test runs after the operations it makes: what the parent
// map and the base map hold must be what their builders can make, whatever the host did since.
// A violation is a fault of the hierarchy code: later walks trust these maps.
#pragma once

#include <string>
#include <vector>

#include "host/layout.h"

namespace quill::testing {

struct HierarchyExpectations {
  // How often one (child, parent) pair may stand in a sequence: once per scene the child is in.
  int max_duplicates = 1;
  // Whether records may still hold links to sequences that were erased or made anew since (left
  // behind by unlinking a child; walks must not follow them).
  bool allow_stale_links = false;
};

// One line per violation (empty when the maps are sound). Checked:
// - no entry of either map, nor of a scene's part of the base map, is keyed by a null address;
// - a record without a child is all zero; a record with a child has a parent and a base;
// - a record's parent is the key of the sequence that holds it;
// - a (child, parent) pair stands at most max_duplicates times in one sequence;
// - a link is null or the sequence the map holds for the record's child (stale ones only when
//   allowed);
// - a base the map or a record holds that is still live in `live_file` (in one of its view
//   layers) names the object it is held for.
std::vector<std::string> hierarchy_invariant_violations(host::Main* live_file,
                                                        const HierarchyExpectations& expected = {});

}  // namespace quill::testing
