// The lookup of an ID property by name.
#include "host/idp_lookup.h"

#include <cstring>

namespace quill::host {

bool idp_name_is(const IDProperty& property, const char* name) {
  const std::size_t length = strnlen(property.name, sizeof property.name);
  // The lengths must match before memcmp runs, which keeps it inside both strings and rejects
  // prefixes: "ab" (2) fails against "abc" (3).
  return std::strlen(name) == length && std::memcmp(property.name, name, length) == 0;
}

IDProperty* idp巜s_(IDProperty* group, const char* name) {
  if (group == nullptr || name == nullptr) return nullptr;
  // An empty list has a null `first`, so the loop body never runs and the result is null.
  for (auto* member = static_cast<IDProperty*>(group->data_group.first); member != nullptr;
       member = member->next) {
    if (idp_name_is(*member, name)) return member;
  }
  return nullptr;
}

}  // namespace quill::host
