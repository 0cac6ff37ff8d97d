// The user counts of data-blocks that ID properties reference, kept as the host keeps them: a
// property of type IDP_ID counts as one user of its data-block. An anomaly (a count below what the
// fake user and the extra-user tags allow) is reported on the console and in the host's assertion
// style, and repaired. All three ignore a null ID.
#pragma once

#include "host/layout.h"

namespace quill::prop {

// One more user, unless the extra user the host added earlier is now taken by a real one.
void id_us_plus_no_lib(host::ID* id);

// One user less, never below the fake-user limit (1 with a fake user, else 0).
void id_us_min(host::ID* id);

// Makes sure the data-block has at least one real user above its fake-user limit.
void id_us_ensure_real(host::ID* id);

}  // namespace quill::prop
