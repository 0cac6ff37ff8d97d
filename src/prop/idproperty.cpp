// The ID-property engine: creation, the free of values, the group operations and the resize of
// arrays of groups. Every block comes from and goes back to the memory blocks of host data.
#include "prop/idproperty.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "diag/diag.h"
#include "host/idp_lookup.h"
#include "host/memory_blocks.h"
#include "prop/id_users.h"

namespace quill::prop {
namespace {

using host::IDProperty;
using host::MEM_callocN;
using host::MEM_freeN;
using host::MEM_mallocN;

// Bytes per array element by type code 0 to 8. An array of groups reserves 16 bytes per element
// and keeps each element's group address in the first 8 of them (element i at byte 8 * i).
constexpr std::size_t element_sizes[] = {1, 4, 4, 12, 64, 0, 16, 8, 8};

// Keeps both the element type and the index into element_sizes within what the array code can
// handle. is_creatable asks this before fill_array multiplies by the element size.
bool is_array_element_type(std::int8_t type) {
  return type == host::IDP_INT || type == host::IDP_FLOAT || type == host::IDP_GROUP ||
         type == host::IDP_DOUBLE;
}

// The label only names the block for the allocator and the console; records of all types have the
// same size.
const char* record_label(std::int8_t type) {
  switch (type) {
    case host::IDP_STRING: return "IDProperty string";
    case host::IDP_INT: return "IDProperty int";
    case host::IDP_FLOAT:
    case host::IDP_DOUBLE: return "IDProperty float";
    case host::IDP_GROUP: return "IDProperty coll";
    case host::IDP_ID: return "IDProperty datablock";
    default: return "IDProperty array";
  }
}

// The nullptr_t result lets a function that returns a pointer report and fail in one return
// statement.
std::nullptr_t report_exhausted(const char* label) {
  console_print("★★★IDP 内存不足: %s\n", label);
  return nullptr;
}

// Reports a mismatch and leaves the consequence to the caller; the group operations stop when this
// is false. `line` and `function` are what the report shows, not the place of this call.
bool type_is(const IDProperty* property, std::int8_t type, int line, const char* function,
             const char* expression) {
  if (property->type == type) return true;
  assert_report(__FILE__, line, function, expression);
  return false;
}

// An uninitialised text block (the caller fills it).
char* text_block(std::size_t bytes, const char* label) {
  auto* block = static_cast<char*>(MEM_mallocN(bytes, label));
  if (block == nullptr) report_exhausted(label);
  return block;
}

// An empty text of 64 bytes; `len` counts the terminator for UTF-8 texts (1), not for bytes (0).
bool fill_empty_text(IDProperty& p, std::int32_t len) {
  char* empty = text_block(64, "id property string 1");
  if (empty == nullptr) return false;
  empty[0] = '\0';
  p.data_pointer = empty;
  p.totallen = 64;
  p.len = len;
  return true;
}

// The bytes are copied exactly as counted, with no terminator added, so readers must go by `len`.
// is_creatable has already refused a negative length, which would turn into a huge size here.
bool fill_byte_string(IDProperty& p, const IDPropertyTemplate& value) {
  p.subtype = 1;
  if (value.string.str == nullptr) return fill_empty_text(p, 0);
  const auto length = static_cast<std::size_t>(value.string.len);
  char* bytes = text_block(length, "id property string 2");
  if (bytes == nullptr) return false;
  std::memcpy(bytes, value.string.str, length);
  p.data_pointer = bytes;
  p.len = p.totallen = value.string.len;
  return true;
}

bool fill_utf8_string(IDProperty& p, const IDPropertyTemplate& value) {
  p.subtype = 0;
  if (value.string.str == nullptr) return fill_empty_text(p, 1);
  // The text's own length: a length given with it may count the terminator or not.
  const std::size_t length = std::strlen(value.string.str);
  // `len` is 32 bits wide and counts the terminator too, so the longest text accepted is one byte
  // short of the maximum.
  if (length >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return false;
  char* text = text_block(length + 1, "id property string 3");
  if (text == nullptr) return false;
  std::memcpy(text, value.string.str, length + 1);
  p.data_pointer = text;
  p.len = p.totallen = static_cast<std::int32_t>(length + 1);
  return true;
}

// A length of 0 allocates nothing and leaves the data pointer null. Otherwise the block is zeroed:
// an array of two groups gets 2 * 16 = 32 bytes whose group addresses are all null until groups
// are put there.
bool fill_array(IDProperty& p, const IDPropertyTemplate& value) {
  p.subtype = value.array.type;
  if (value.array.len != 0) {
    const std::size_t bytes = static_cast<std::size_t>(value.array.len) *
                              element_sizes[static_cast<std::size_t>(value.array.type)];
    p.data_pointer = MEM_callocN(bytes, "id property array");
    if (p.data_pointer == nullptr) {
      report_exhausted("id property array");
      return false;
    }
  }
  p.len = p.totallen = value.array.len;
  return true;
}

// On false no block is attached to the record and no user has been counted, so create_property
// needs to free only the record itself.
bool fill_value(IDProperty& p, std::int8_t type, const IDPropertyTemplate& value) {
  switch (type) {
    case host::IDP_STRING:
      return value.string.subtype == 1 ? fill_byte_string(p, value) : fill_utf8_string(p, value);
    case host::IDP_INT:
      p.data_val = value.i;
      return true;
    case host::IDP_FLOAT:
      // The float's bit pattern goes into the integer field unchanged; an assignment would convert
      // the number instead.
      std::memcpy(&p.data_val, &value.f, sizeof p.data_val);
      return true;
    case host::IDP_DOUBLE: {
      // The double's 8 bytes span val and val2, as the host stores them.
      unsigned char bytes[sizeof(double)];
      std::memcpy(bytes, &value.d, sizeof bytes);
      std::memcpy(&p.data_val, bytes, sizeof p.data_val);
      std::memcpy(&p.data_val2, bytes + sizeof p.data_val, sizeof p.data_val2);
      return true;
    }
    case host::IDP_ARRAY:
      return fill_array(p, value);
    case host::IDP_ID:
      p.data_pointer = value.id;
      // The property points at the data-block without owning it and counts as one user.
      // free_property_value gives that user back when asked to drop users.
      id_us_plus_no_lib(value.id);
      return true;
    default:  // groups start empty; other types are the bare record
      return true;
  }
}

// Runs before anything is allocated. A length given with a UTF-8 text is not checked, since
// fill_utf8_string measures the text itself.
bool is_creatable(std::int8_t type, const IDPropertyTemplate& value) {
  if (type == host::IDP_ARRAY) return is_array_element_type(value.array.type) && value.array.len >= 0;
  if (type == host::IDP_STRING && value.string.subtype == 1 && value.string.str != nullptr) {
    return value.string.len >= 0;
  }
  return true;
}

// The record starts zeroed, so links, flags, lengths and data pointer are empty unless a fill
// function sets them; groups and zero-length arrays rely on that.
IDProperty* new_record(std::int8_t type, const char* label, const char* name) {
  auto* p = static_cast<IDProperty*>(MEM_callocN(sizeof(IDProperty), label));
  if (p == nullptr) return report_exhausted(label);
  p->type = type;
  cut_property_name(name, p->name);
  return p;
}

// The value goes first because the record holds its type and address. Nothing is unlinked here, so
// the caller must already have taken the record out of its list or be discarding the whole
// container.
void free_property(IDProperty* property, bool drop_users) {
  free_property_value(property, drop_users);
  MEM_freeN(property);
}

// Frees the groups from index `length` on and keeps the block: going from 5 to 2 frees elements 2,
// 3 and 4. A later growth allocates a new block rather than using the spare room.
void shrink_group_array(IDProperty* array, std::int32_t length) {
  auto** groups = static_cast<IDProperty**>(array->data_pointer);
  for (std::int32_t i = length; groups != nullptr && i < array->len; ++i) {
    if (groups[i] == nullptr) continue;  // a new array of groups holds no groups yet
    free_property(groups[i], true);
    groups[i] = nullptr;
  }
  array->len = array->totallen = length;
}

// The new block is completed before the array is touched, so a failure leaves the array with its
// old block, groups and length.
bool grow_group_array(IDProperty* array, std::int32_t length) {
  auto** old_groups = static_cast<IDProperty**>(array->data_pointer);
  const std::size_t bytes = static_cast<std::size_t>(length) * element_sizes[host::IDP_GROUP];
  auto** groups = static_cast<IDProperty**>(MEM_callocN(bytes, "id property array"));
  if (groups == nullptr) {
    report_exhausted("id property array");
    return false;
  }
  const std::int32_t kept = array->len;
  // Only the addresses move; the groups stay where they are, so pointers to them remain good after
  // the resize.
  for (std::int32_t i = 0; old_groups != nullptr && i < kept; ++i) groups[i] = old_groups[i];
  for (std::int32_t i = kept; i < length; ++i) {
    groups[i] = new_record(host::IDP_GROUP, "IDProperty coll", "IDP_ResizeArray coll");
    if (groups[i] != nullptr) continue;
    // Undoes this call's work only. Growing from 2 to 5 and failing at index 4 frees groups 2 and
    // 3, while 0 and 1 still belong to the old block. The new groups are empty, so freeing their
    // records is enough.
    for (std::int32_t made = kept; made < i; ++made) MEM_freeN(groups[made]);
    MEM_freeN(groups);
    return false;
  }
  MEM_freeN(old_groups);
  array->data_pointer = groups;
  array->len = array->totallen = length;
  return true;
}

}  // namespace

// `out` is zeroed first and receives at most 63 bytes, so it always ends in a terminator; a null
// name gives an empty one.
void cut_property_name(const char* name, char (&out)[64]) {
  std::memset(out, 0, sizeof out);
  if (name == nullptr) return;
  std::size_t length = strnlen(name, sizeof out - 1);
  if (name[length] != '\0') {
    // Cut before the character that does not fit whole: never keep half a UTF-8 sequence.
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
  }
  std::memcpy(out, name, length);
}

// The new record is in no group yet and belongs to the caller, who either adds it to one or frees
// it. Null means a value that was refused or memory that ran out. Texts are copied, so the
// template's text may go afterwards.
IDProperty* create_property(std::int8_t type, const IDPropertyTemplate& value, const char* name) {
  if (!is_creatable(type, value)) return nullptr;
  IDProperty* p = new_record(type, record_label(type), name);
  if (p == nullptr) return nullptr;
  if (!fill_value(*p, type, value)) {
    MEM_freeN(p);
    return nullptr;
  }
  return p;
}

// Frees what the record holds but not the record itself, which the caller frees or keeps. Nested
// groups come back here through IDP_FreeGroup and free_property, so a whole tree goes in one call.
// Numbers own nothing and fall to the default.
void free_property_value(IDProperty* property, bool drop_users) {
  switch (property->type) {
    case host::IDP_STRING:
      IDP_FreeString(property);
      break;
    case host::IDP_ARRAY:
      if (property->data_pointer == nullptr) break;
      // The groups must go before the block, which holds the only addresses this code has for
      // them.
      if (property->subtype == host::IDP_GROUP) shrink_group_array(property, 0);
      MEM_freeN(property->data_pointer);
      property->data_pointer = nullptr;
      break;
    case host::IDP_GROUP:
      IDP_FreeGroup(property, drop_users);
      break;
    case host::IDP_IDPARRAY:
      IDP_FreeIDPArray(property, drop_users);
      break;
    case host::IDP_ID:
      // Only the user count changes; the data-block itself is not freed.
      if (drop_users) id_us_min(static_cast<host::ID*>(property->data_pointer));
      property->data_pointer = nullptr;
      break;
    default:
      break;
  }
}

void IDP_FreeString(IDProperty* property) {
  type_is(property, host::IDP_STRING, 420, "IDP_FreeString", "prop->type == IDP_STRING");
  MEM_freeN(property->data_pointer);
  property->data_pointer = nullptr;
}

void IDP_FreeGroup(IDProperty* group, bool drop_users) {
  if (!type_is(group, host::IDP_GROUP, 741, "IDP_FreeGroup", "prop->type == IDP_GROUP")) return;
  auto* member = static_cast<IDProperty*>(group->data_group.first);
  while (member != nullptr) {
    IDProperty* next = member->next;  // taken before the member is gone
    free_property(member, drop_users);
    member = next;
  }
  // First and last are cleared together with the count, which leaves a valid empty group that can
  // take members again.
  group->data_group = {};
  group->len = 0;
}

// The records lie side by side inside one block, unlike an array of groups, which holds addresses.
// Each therefore has only its value freed, and the block goes once at the end.
void IDP_FreeIDPArray(IDProperty* property, bool drop_users) {
  type_is(property, host::IDP_IDPARRAY, 85, "IDP_FreeIDPArray", "prop->type == IDP_IDPARRAY");
  auto* records = static_cast<IDProperty*>(property->data_pointer);
  for (std::int32_t i = 0; records != nullptr && i < property->len; ++i) {
    free_property_value(&records[i], drop_users);
  }
  MEM_freeN(records);
  property->data_pointer = nullptr;
}

// A negative length gives false. An array whose elements are not groups is left unchanged and
// gives true.
bool resize_group_array(IDProperty* array, std::int32_t length) {
  if (array->subtype != host::IDP_GROUP || length < 0) return length >= 0;
  if (length <= array->len) {
    shrink_group_array(array, length);
    return true;
  }
  return grow_group_array(array, length);
}

// A null group is an ordinary miss and stays silent, while a property of another type is reported.
// The member found still belongs to the group.
IDProperty* IDP_GetPropertyFromGroup(IDProperty* group, const char* name) {
  if (group == nullptr) return nullptr;
  if (!type_is(group, host::IDP_GROUP, 700, "IDP_GetPropertyFromGroup", "prop->type == IDP_GROUP")) {
    return nullptr;
  }
  return host::idp巜s_(group, name);
}

// On true the group owns the property and frees it along with its other members. On false, for a
// wrong type or a name already present, the property is untouched and still the caller's to free.
bool IDP_AddToGroup(IDProperty* group, IDProperty* property) {
  if (!type_is(group, host::IDP_GROUP, 640, "IDP_AddToGroup", "coll->type == IDP_GROUP")) {
    return false;
  }
  // The extra zero byte ends the name even if the field is filled to its last byte.
  char name[sizeof property->name + 1] = {};
  std::memcpy(name, property->name, sizeof property->name);
  if (host::idp巜s_(group, name) != nullptr) return false;
  property->next = nullptr;
  // New members go to the end, so the list keeps the order of insertion. The old last member must
  // be read before `last` is overwritten below.
  property->prev = static_cast<IDProperty*>(group->data_group.last);
  if (property->prev != nullptr) {
    property->prev->next = property;
  } else {
    group->data_group.first = property;
  }
  group->data_group.last = property;
  ++group->len;
  return true;
}

// Unlinks only; the caller then owns the record and frees it. The property must be a member of
// this very group, which is not checked: the neighbours, the ends and the count are all adjusted
// on that assumption.
void IDP_RemoveFromGroup(IDProperty* group, IDProperty* property) {
  if (!type_is(group, host::IDP_GROUP, 681, "IDP_RemoveFromGroup", "coll->type == IDP_GROUP")) {
    return;
  }
  if (property->prev != nullptr) {
    property->prev->next = property->next;
  } else {
    group->data_group.first = property->next;
  }
  if (property->next != nullptr) {
    property->next->prev = property->prev;
  } else {
    group->data_group.last = property->prev;
  }
  // Cleared so that the detached record no longer points into the list it left.
  property->next = property->prev = nullptr;
  --group->len;
}

}  // namespace quill::prop
