// Find-or-create of a data-block's dictionary attribute, with its debug-file line.
#include "prop/find_or_create.h"

#include <new>
#include <string>

#include "diag/diag.h"
#include "host/idp_lookup.h"
#include "host/memory_blocks.h"
#include "platform/files.h"
#include "platform/text_console.h"
#include "prop/idproperty.h"

namespace quill::prop {
namespace {

using host::IDProperty;

// The UTF-8 form of the name being looked up: the engine's own buffer, reused by every call.
struct FindOrCreateState {
  char name[text_buffer_size] = {};
};
FindOrCreateState state;

IDPropertyTemplate zero_value(std::int8_t type) {
  IDPropertyTemplate value{};
  if (type == host::IDP_ARRAY) {
    value.array.len = 3;
    value.array.type = host::IDP_FLOAT;
  }
  return value;
}

// "未知寄主  属性->NAME\n" appended to the debug file; a platform without one, or a file that
// cannot be written, is skipped without a word.
void record_creation(const char* utf8_name) {
  platform::Files& files = platform::files();
  const char* path = files.debug_file_path();
  if (path == nullptr) return;
  try {
    std::string line = "未知寄主";
    line += "  属性->";
    line += utf8_to_oem_string(utf8_name);
    line += "\n";
    files.append(path, line.data(), line.size());
  } catch (const std::bad_alloc&) {
    // The line is a courtesy: the property it records is made and linked all the same.
  }
}

// The slot's group, made as "goup1" when the slot is empty; null when the heap is exhausted.
IDProperty* ensure_group(IDProperty** group_slot) {
  if (*group_slot != nullptr) return *group_slot;
  IDProperty* group = create_property(host::IDP_GROUP, IDPropertyTemplate{}, "goup1");
  if (group == nullptr) return nullptr;
  group->flag |= host::IDP_FLAG_OVERRIDABLE | host::IDP_FLAG_GHOST;
  *group_slot = group;
  return group;
}

void discard(IDProperty* property) {
  free_property_value(property, true);
  host::MEM_freeN(property);
}

}  // namespace

void find_or_create(const char16_t* name, IDProperty** group_slot, bool create, std::int8_t type,
                    IDProperty** result) {
  if (group_slot == nullptr || result == nullptr) return;
  if (platform::text_console().utf16_to_utf8(name, state.name, sizeof state.name) == 0) {
    console_print("★★★find_or_create: 名字的 UTF-8 超过 511 字节, 不找也不创建\n");
    return;
  }
  char stored_name[64];
  cut_property_name(state.name, stored_name);
  if (*group_slot != nullptr) *result = host::idp巜s_(*group_slot, stored_name);
  if (*result != nullptr || !create) return;

  console_print("idpω是 NULL   %d ", 0);
  IDProperty* made = create_property(type, zero_value(type), state.name);
  if (made == nullptr) return;
  record_creation(state.name);
  const bool new_group = *group_slot == nullptr;
  IDProperty* group = ensure_group(group_slot);
  if (group == nullptr || !IDP_AddToGroup(group, made)) {
    discard(made);
    return;
  }
  if (new_group) made->flag |= host::IDP_FLAG_OVERRIDABLE | host::IDP_FLAG_GHOST;
  *result = made;
}

}  // namespace quill::prop
