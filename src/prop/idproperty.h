// The ID-property engine: property records in the host's exact in-memory form (host/layout.h),
// created, found, grouped, emptied and freed here as the host's own code does it, with every block
// in the host allocator's format (host/memory_blocks.h), so the host later frees, copies and saves
// them as its own. A type check that fails is reported on standard error in the host's assertion
// style.
//
// Ownership: a property linked into a group belongs to the group's data-block. Freeing a property
// is two steps, in this order: its value (free_property_value), then its record (MEM_freeN).
#pragma once

#include <cstdint>

#include "host/layout.h"

namespace quill::prop {

// What a property is made from; which member counts depends on the type created.
union IDPropertyTemplate {
  std::int32_t i;
  float f;
  double d;
  struct {
    const char* str;      // null: an empty text of 64 bytes
    std::int32_t len;     // byte strings: the bytes to copy (UTF-8 texts are measured instead)
    std::int8_t subtype;  // 1: byte string; anything else: UTF-8 text
  } string;
  host::ID* id;
  struct {
    std::int32_t len;
    std::int8_t type;  // element type: IDP_INT, IDP_FLOAT, IDP_GROUP or IDP_DOUBLE
  } array;
};

// Names are stored in the 64-byte name field: at most 63 bytes, cut where a UTF-8 character
// begins so a stored name is always whole characters. Writes the cut name into `out`.
void cut_property_name(const char* name, char (&out)[64]);

// A new, unlinked property of `type` named `name` (UTF-8), its value from `value`. Null, with
// nothing left allocated, for an array of another element type, a negative length, or an
// exhausted heap (reported on the console).
host::IDProperty* create_property(std::int8_t type, const IDPropertyTemplate& value,
                                  const char* name);

// Frees the value of `property`, not its record; with `drop_users`, a referenced data-block loses
// the user the property counted. Leaves no freed address behind in the record.
void free_property_value(host::IDProperty* property, bool drop_users);

void IDP_FreeString(host::IDProperty* property);
void IDP_FreeGroup(host::IDProperty* group, bool drop_users);
void IDP_FreeIDPArray(host::IDProperty* property, bool drop_users);

// Resizes an array of groups (subtype IDP_GROUP; any other array is left alone) to `length`
// elements: groups past the new end are freed, new elements get new empty groups named
// "IDP_ResizeArray coll". The storage is the array's own; `len` and `totallen` follow. Returns
// false, with the array unchanged, when the heap is exhausted.
bool resize_group_array(host::IDProperty* array, std::int32_t length);

host::IDProperty* IDP_GetPropertyFromGroup(host::IDProperty* group, const char* name);

// Appends `property` to `group`; false, changing nothing, when a member of that name exists or
// `group` is not a group.
bool IDP_AddToGroup(host::IDProperty* group, host::IDProperty* property);

// Unlinks `property` (a member of `group`) and lowers `len`; the property stays allocated.
void IDP_RemoveFromGroup(host::IDProperty* group, host::IDProperty* property);

}  // namespace quill::prop
