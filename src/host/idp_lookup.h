// Looking up a member of an ID-property group by name, without a type check: what every reader of
// a data-block's properties needs first.
#pragma once

#include "host/layout.h"

namespace quill::host {

// Whether `property`'s name equals `name` byte for byte. The name field is read only within its
// 64 bytes, so a name the host left without a terminator is compared safely.
bool idp_name_is(const IDProperty& property, const char* name);

// The first member of `group` (in list order) named `name`, byte for byte; null for a null group,
// a null name or no such member. The members are walked as a group's are whatever `group`'s type.
IDProperty* idp巜s_(IDProperty* group, const char* name);

}  // namespace quill::host
