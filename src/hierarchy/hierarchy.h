// The object hierarchy as the export table sees it: one operation per export, over the hierarchy
// cache (hierarchy/state.h). Each operation makes its own Call, so what it learns about the host
// (which cached objects and bases are still live) holds for that call only.
//
// Null arguments never fault: each operation says what it does with one.
#pragma once

#include <cstdint>

#include "base/boundary.h"
#include "hierarchy/state.h"

namespace quill::hierarchy {

using host::bContext;

// ---- Validity, build and check ----------------------------------------------------------------

// 1 when `object` passes the validity test (live in the known file, fields in a live object's
// ranges), else 0; 0 for null.
std::int32_t object_validity(Object* object);

// Refills the base map from the context (from empty when `rebuild`). Null context: nothing.
void collect_bases(bContext* context, bool rebuild);

// The tree build; false for a null context.
bool collect_children(bContext* context);

// The cache reset, a base map refill and a full tree build; false (nothing reset) for a null
// context.
bool collect_children_again(bContext* context);

// Brings one object (and, when it has an entry, its rebuilt branch) into the parent map.
void add_object_to_cache(Object* object, bContext* context);

// Rebuilds the base map when `object` has no entry for the context's scene (a null object never
// has one). Null context: nothing.
void check_and_refill_bases(Object* object, bContext* context);

// Checks `object`'s branch: 0 the cache was empty and has been built (or no context), 2 the branch
// is fine or the object was just added, -1 the branch held an invalid object (or the object is
// null): reported on the console, and the whole cache rebuilt.
std::int32_t check_branch(bContext* context, Object* object);

// 1 when `object`'s branch holds an object that fails the validity test, else 0. Changes nothing.
std::int32_t branch_has_invalid(Object* object);

// ---- Edits ------------------------------------------------------------------------------------

// After a re-parent in the host: places `object` under its current parent.
void link_child(Object* object, bContext* context, Scene* scene);

// Before a re-parent: removes the object's first record from its parent's sequence and erases the
// object's own entry.
void unlink_child(Object* object, Scene* scene);

// After linking an object in the host: a null object gives the error box; otherwise the scene's
// base map is touched (keep_cache 0) and the 3D viewport tagged for redraw.
void after_link(bContext* context, Object* object, std::intptr_t keep_cache);

// After unlinking: detaches the first link of the scene's legacy base list, then tags the viewport.
void after_unlink(bContext* context);

// The visit of a base's descendants, which changes nothing.
void visit_descendants(bContext* context, Scene* scene, Base* base);

// Tags the main region of the context's first 3D viewport for a full redraw.
void tag_viewport_redraw(bContext* context);

// ---- Selection, visibility, lists -------------------------------------------------------------

struct BranchAction {
  bool all_levels;
  std::uint8_t scope;  // 1: the object itself too; 0: nothing without all_levels; else children
  bool show;
  bool restore;
  bool redraw;
};

// Selects, shows or restores `object`, its children or its whole branch (Θ).
void act_on_branch(Object* object, bContext* context, BranchAction action);

// Optionally shows the object `*address` names, and adds its children (or all descendants) to
// counts[0] and the visible ones to counts[1]. Null address, counts or context: nothing.
void show_children(Object** address, bContext* context, bool all_levels, std::int32_t* counts,
                   bool show);

// The selected objects of the window's view layer, in base order. The storage is allocated for
// exactly the result and never freed; an empty result is three nulls.
VectorRecord selected_objects(bContext* context);

// `object`'s children (or all descendants, pre-order) from the cache; zero records give null
// entries. Storage as for selected_objects.
VectorRecord children_list(Object* object, bool all_levels);

// The integer the block's ID property "oA" (else "oS") holds, widened with its sign; 0 with
// console lines when neither is found. A null block counts as one without properties.
std::int64_t stored_object_number(host::ID* block);

// ---- Reports ----------------------------------------------------------------------------------

ParentMap* parent_map_address();

// The parent map, four levels deep, on the console. Any address other than parent_map_address()
// prints nothing.
void print_parent_map(const void* map);

// A caller-built pose-bone map (hierarchy/pose_map.h), four levels deep. Null prints nothing.
void print_pose_map(const void* map);

// Prints the number of parent entries, then empties the cache.
void clear_hierarchy();

}  // namespace quill::hierarchy
