// The hierarchy maps' invariant check. Reads host memory only through bases the live file lists.
#include "support/hierarchy_invariants.h"

#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "hierarchy/state.h"

namespace quill::testing {
namespace {

using hierarchy::Mo父VpareG;
using hierarchy::Mo物baceG;
using hierarchy::pare;

// Checks the parent map and the base map against the bases of a live file. The checker first
// collects the address of each base in the file's scenes and view layers, then walks both maps and
// adds a line of text for each broken rule without stopping. A base held in a map may be gone by
// now, so its address is looked up in that set before it is read. A null file gives an empty set,
// which leaves out the checks that read a base.
std::set<const host::Base*> live_bases(host::Main* file) {
  std::set<const host::Base*> bases;
  for (auto* id = file != nullptr ? static_cast<host::ID*>(file->scenes.first) : nullptr;
       id != nullptr; id = static_cast<host::ID*>(id->next)) {
    auto* scene = reinterpret_cast<host::Scene*>(id);
    for (auto* layer = static_cast<host::ViewLayer*>(scene->view_layers.first); layer != nullptr;
         layer = layer->next) {
      for (auto* b = static_cast<host::Base*>(layer->object_bases.first); b != nullptr;
           b = b->next) {
        bases.insert(b);
      }
    }
  }
  return bases;
}

std::string where(const void* parent, std::size_t i) {
  std::ostringstream text;
  text << "record " << i << " of the sequence of " << parent << ": ";
  return text.str();
}

// The set of live bases is taken once, at construction, so the host's bases must not change until
// the checks are done.
class Checker {
 public:
  Checker(host::Main* file, const HierarchyExpectations& expected)
      : live_(live_bases(file)), expected_(expected) {}

  void check_base_map() {
    for (const auto& [scene, bases] : Mo物baceG) {
      if (scene == nullptr) fail("the base map has a null scene");
      for (const auto& [object, base] : bases) {
        if (object == nullptr) fail("a scene's base map has a null object");
        // The order matters: the base is dereferenced only after its address is found among the
        // live ones. A stale base is passed over, not reported.
        if (base != nullptr && live_.contains(base) && base->object != object) {
          fail("the base map holds a live base of another object");
        }
      }
    }
  }

  void check_parent_map() {
    for (const auto& [parent, sequence] : Mo父VpareG) {
      if (parent == nullptr) fail("the parent map has a null parent");
      std::map<std::pair<const void*, const void*>, int> pairs;
      for (std::size_t i = 0; i < sequence.size(); ++i) {
        check_record(parent, i, sequence[i]);
        // Equality with the limit plus one reports a pair once per sequence: with a limit of 1 the
        // second record fails and a third adds nothing. Records without a child are not counted.
        if (sequence[i].oSelf != nullptr &&
            ++pairs[{sequence[i].oSelf, sequence[i].oP}] == expected_.max_duplicates + 1) {
          fail(where(parent, i) + "its (child, parent) pair stands too often");
        }
      }
    }
  }

  std::vector<std::string> violations;

 private:
  void fail(std::string text) { violations.push_back(std::move(text)); }

  void check_record(const host::Object* parent, std::size_t i, const pare& r) {
    // A record without a child must be zero throughout, and the remaining rules do not apply to
    // it.
    if (r.oSelf == nullptr) {
      if (r.oP != nullptr || r.base != nullptr || r.ΨVpare != nullptr) {
        fail(where(parent, i) + "a record without a child is not all zero");
      }
      return;
    }
    if (r.oP == nullptr || r.base == nullptr) fail(where(parent, i) + "no parent or no base");
    if (r.oP != parent) fail(where(parent, i) + "made under another parent than its key");
    if (live_.contains(r.base) && r.base->object != r.oSelf) {
      fail(where(parent, i) + "its live base names another object");
    }
    if (r.ΨVpare != nullptr && !expected_.allow_stale_links) {
      auto own = Mo父VpareG.find(r.oSelf);
      // Only the link's address is compared with that of the sequence stored under the child; the
      // link itself is not followed, as it may dangle.
      if (own == Mo父VpareG.end() || &own->second != r.ΨVpare) {
        fail(where(parent, i) + "its link names no sequence of its child");
      }
    }
  }

  std::set<const host::Base*> live_;
  HierarchyExpectations expected_;
};

}  // namespace

std::vector<std::string> hierarchy_invariant_violations(host::Main* live_file,
                                                        const HierarchyExpectations& expected) {
  Checker checker(live_file, expected);
  checker.check_base_map();
  checker.check_parent_map();
  return checker.violations;
}

}  // namespace quill::testing
