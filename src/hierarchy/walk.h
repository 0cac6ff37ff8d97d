// The walks over a branch of the parent map: records in sequence order, pre-order through links,
// each keeping its own stack, so a deep chain costs heap, not call stack.
//
// walk_records, which the counts and lists share: A link is followed only while it is valid (it
// still names the sequence the map holds for its object), never into a sequence already on the path
// (a re-parent made in the host can close a cycle of links), and only from the first record of an
// object in a sequence: an object in two scenes stands twice in its parent's sequence, and
// following both would double every level below it.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "base/address_map.h"
#include "hierarchy/state.h"

namespace quill::hierarchy {

// Calls visit(record) for each record of `sequence` and, when `follow`, of the sequences below.
// visit returns false to keep the walk out of a record's branch.
template <class Visit>
void walk_records(Sequence& sequence, bool follow, Visit&& visit) {
  struct Frame {
    Sequence* sequence;
    std::size_t next;
    std::uint32_t serial;
  };
  std::vector<Frame> stack{Frame{&sequence, 0, 1}};
  std::unordered_set<const Sequence*> on_path{&sequence};
  base::AddressMap<std::uint32_t> followed_in;  // object -> serial of the frame that followed it
  std::uint32_t serials = 1;
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == frame.sequence->size()) {
      on_path.erase(frame.sequence);
      stack.pop_back();
      continue;
    }
    const pare record = (*frame.sequence)[frame.next++];
    if (!visit(record) || !follow) continue;
    Sequence* below = valid_link(record);
    if (below == nullptr || on_path.contains(below)) continue;
    auto [serial, fresh] = followed_in.insert(record.oSelf, frame.serial);
    if (!fresh && *serial == frame.serial) continue;  // a later record of the same object
    *serial = frame.serial;
    on_path.insert(below);
    stack.push_back(Frame{below, 0, ++serials});
  }
}

// One step of walk_entering_once: whether the walk ends here, and the sequence to enter next.
struct WalkStep {
  bool stop = false;
  Sequence* below = nullptr;
};

// Calls visit(record) for each record of `sequence` and of each sequence a step names, entering
// every sequence at most once (the walk's results do not depend on visiting one twice, and a
// cycle of links ends). Returns whether a step stopped the walk.
template <class Visit>
bool walk_entering_once(Sequence& sequence, Visit&& visit) {
  struct Frame {
    Sequence* sequence;
    std::size_t next;
  };
  std::vector<Frame> stack{Frame{&sequence, 0}};
  base::AddressSet entered;
  entered.insert(&sequence);
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == frame.sequence->size()) {
      stack.pop_back();
      continue;
    }
    const WalkStep step = visit((*frame.sequence)[frame.next++]);
    if (step.stop) return true;
    if (step.below != nullptr && entered.insert(step.below)) stack.push_back(Frame{step.below, 0});
  }
  return false;
}

}  // namespace quill::hierarchy
