// The invariant check of ID-property trees, run by the tests after every operation on one: what
// the host relies on when it walks, copies, saves and frees a data-block's properties.
//   - every group's `len` equals the number of its members, and its list is consistent (the first
//     has no prev, each next's prev is the one before, `last` is the final member);
//   - every name is terminated within its 64 bytes;
//   - every record, text and storage block is a live block of the host allocator's format on the
//     bench heap (host_allocator_model.h), large enough for what the property says it holds;
//   - an array of groups holds groups (or null elements), property arrays hold sound values.
#pragma once

#include <string>
#include <vector>

#include "host/layout.h"

namespace quill::testing {

// What is wrong in the tree rooted at `root` (a record itself allocated as a host block), one line
// per problem, each naming the property's path; empty for a sound tree or a null root.
std::vector<std::string> property_tree_problems(const host::IDProperty* root);

}  // namespace quill::testing
