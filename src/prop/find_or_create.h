// Find-or-create: the member of a data-block's property group with a given name, made when it is
// missing (together with the group itself when the data-block has none), each creation recorded
// in the platform's debug file.
#pragma once

#include <cstdint>

#include "host/layout.h"

namespace quill::prop {

// Looks `name` (UTF-16, terminated) up in the group at `*group_slot` and stores what it finds in
// `*result` (left as the caller set it, normally null, when the group is null). With `create` and
// nothing found, makes a property of `type` (an int or float 0, or an array of three floats;
// other types as a zeroed value makes them), appends the debug-file line, makes the group "goup1"
// into `*group_slot` when it was null (both new records flagged overridable and ghost) and adds
// the property to it; `*result` receives it. Names are compared as stored: cut to 63 bytes of
// whole UTF-8 characters. A name longer than 511 UTF-8 bytes is refused with a console line.
void find_or_create(const char16_t* name, host::IDProperty** group_slot, bool create,
                    std::int8_t type, host::IDProperty** result);

}  // namespace quill::prop
