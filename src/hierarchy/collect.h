// Filling and checking the hierarchy cache: the base lookup, the validity test, the base map fill,
// the whole-file tree build with its link pass, the placement of one child, the rebuild of one
// object's branch (add_object), and the tree check over a branch. Every operation takes the Call
// it runs in, so that what it learns about the host (live records, children) is learnt once.
//
// All of these read the host and write only the cache, except that they refresh the context cache
// (host/context_cache.h) where the exports that run them say so.
#pragma once

#include <cstdint>

#include "base/address_map.h"
#include "hierarchy/call.h"
#include "hierarchy/state.h"

namespace quill::hierarchy {

using host::bContext;

// The base of `object` in `scene`: the one the base map holds while it still stands for the
// object, else the first base in the scene's default view layer, else (while a context is cached)
// the first in the default layer of the file's other scenes, in list order. The result, null
// included, is stored in the scene's part of the base map. A null scene or object gives null and
// stores nothing.
Base* base_lookup(Call& call, Scene* scene, Object* object);

// The validity test: the object is live in the call's file, and its user count, type, mode and
// restriction bits lie in a live object's ranges. A mode made only of the host's known mode bits
// passes whatever its value. A null object fails.
bool object_plausible(Call& call, Object* object);

// The view layer the cache uses for `scene`: the window's layer for the cached scene, else the
// scene's default layer (null when it has none: the scene is passed over).
ViewLayer* cache_layer(Scene* scene);

// Walks the cached main's scenes and stores each base of their cache layers under its object;
// `overwrite` replaces existing entries, otherwise only objects without an entry are added.
void fill_base_map(bool overwrite);

// Refreshes the base map from the context: the scene check, the fill (the cached main taken from
// the context first), then the SetMain refresh. With `from_empty` the map is emptied first and
// the fill overwrites.
void refill_base_map(bContext* context, bool from_empty);

// The tree build: a full build of the parent map when it is empty (or the context shows another
// file), then the link pass over every parented object of the file. False when a placement
// failed; the pass stops there.
bool tree_build(Call& call, bContext* context);

// Where the records of the sequences a link pass touches stand, by (parent, child), so that the
// pass never scans a sequence for a child: each sequence is indexed on first touch, then kept up
// to date as records are appended. Valid only while sequences grow by appends alone.
class PlacementIndex {
 public:
  // Whether `owner`'s sequence holds a record of `child` made under `parent`.
  bool holds(Object* owner, Sequence& sequence, Object* child, Object* parent);
  // Calls visit(position) for each record of `child` in `owner`'s sequence.
  template <class Visit>
  void for_each(Object* owner, Sequence& sequence, Object* child, Visit&& visit) {
    index(owner, sequence);
    const std::uint32_t* head = heads_.find({owner, child});
    for (std::uint32_t at = head != nullptr ? *head : 0; at != 0; at = positions_[at - 1].next) {
      visit(positions_[at - 1].position);
    }
  }
  // To be called after appending a record to `owner`'s sequence.
  void appended(Object* owner, Sequence& sequence);

 private:
  struct Position {
    std::uint32_t position;
    std::uint32_t next;  // 1 + index of the next position of the same key, 0 at the end
  };
  void index(Object* owner, Sequence& sequence);
  void add(Object* owner, const Sequence& sequence, std::uint32_t position);

  base::AddressSet indexed_;
  base::AddressPairMap<std::uint32_t> heads_;  // (owner, child) -> 1 + first position index
  std::vector<Position> positions_;
};

// Child placement: puts `object` under its parent in the cache with the base the base map holds
// for it in `scene` (searched again when that base no longer stands for it or is null, then
// `walked`, the base the caller met it through, when given), and links the parent into the
// grandparent's sequence. An object with no base at all is handed to add_object and the placement
// fails. `index` speeds up a link pass; null elsewhere.
bool place_child(Call& call, Object* object, bContext* context, Scene* scene,
                 PlacementIndex* index = nullptr, Base* walked = nullptr);

// Brings `object` into the parent map: a new entry is placed under its parent; an existing one has
// its whole branch rebuilt from the file's current children and is linked into its parent's
// sequence. Null object or context: nothing.
void add_object(Call& call, Object* object, bContext* context);

// Walks `sequence` and every sequence its valid links reach, depth first, and tells whether a
// record's object fails the validity test. Each sequence is visited once, so a cycle of links ends.
bool branch_holds_invalid(Call& call, Sequence& sequence);

// The cache reset followed by a refill of the base map and a full tree build.
bool rebuild_all(Call& call, bContext* context);

// The branch check of `object` in `call` (hierarchy.h, check_branch).
std::int32_t check_branch_in(Call& call, bContext* context, Object* object);

}  // namespace quill::hierarchy
