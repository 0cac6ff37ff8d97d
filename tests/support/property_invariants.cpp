// The ID-property tree check.
#include "support/property_invariants.h"

#include <cstring>

#include "support/host_allocator_model.h"
#include "support/host_builder.h"

namespace quill::testing {
namespace {

// Walks a property tree depth first and gathers one line per problem, each led by the path to the
// property. A separately allocated property enters through record, which checks its block and
// passes it to value; value checks the name and the storage its type calls for, and goes back down
// into groups and arrays. The path grows with "/name" for a group member and "[i]" for an array
// element.
class TreeCheck {
 public:
  std::vector<std::string> problems;

  void record(const host::IDProperty* p, const std::string& path) {
    if (!host_model::is_live_block(p, sizeof *p)) problem(path, "record is not a live host block");
    value(p, path);
  }

 private:
  void problem(const std::string& path, const char* what) { problems.push_back(path + ": " + what); }

  void storage(const void* block, std::size_t bytes, const std::string& path) {
    if (!host_model::is_live_block(block, bytes)) problem(path, "storage is not a live host block of its size");
  }

  void value(const host::IDProperty* p, const std::string& path) {
    if (std::memchr(p->name, '\0', sizeof p->name) == nullptr) problem(path, "name not terminated");
    // A negative length counts as 0, so the byte sizes below cannot wrap to huge values.
    const auto count = static_cast<std::size_t>(p->len < 0 ? 0 : p->len);
    switch (p->type) {
      case host::IDP_STRING:
        if (p->len > p->totallen) problem(path, "len above totallen");
        storage(p->data_pointer, static_cast<std::size_t>(p->totallen), path);
        break;
      case host::IDP_ARRAY:
        if (p->data_pointer != nullptr) storage(p->data_pointer, count * element_bytes(p->subtype), path);
        if (p->subtype == host::IDP_GROUP) group_elements(p, path);
        break;
      case host::IDP_GROUP:
        members(p, path);
        break;
      case host::IDP_IDPARRAY:
        if (p->data_pointer == nullptr) break;
        storage(p->data_pointer, count * sizeof(host::IDProperty), path);
        // These elements lie by value inside the storage block just checked, so they go to value
        // and skip the block check for separate records.
        for (std::size_t i = 0; i < count; ++i) {
          value(static_cast<const host::IDProperty*>(p->data_pointer) + i, path + "[" + std::to_string(i) + "]");
        }
        break;
      default:
        break;
    }
  }

  void group_elements(const host::IDProperty* p, const std::string& path) {
    const auto* const* groups = static_cast<const host::IDProperty* const*>(p->data_pointer);
    for (std::int32_t i = 0; groups != nullptr && i < p->len; ++i) {
      // Empty slots in a group array are allowed and skipped.
      if (groups[i] == nullptr) continue;
      const std::string element = path + "[" + std::to_string(i) + "]";
      if (groups[i]->type != host::IDP_GROUP) problem(element, "element of a group array is not a group");
      record(groups[i], element);
    }
  }

  // For an empty group, last must be null and len 0.
  void members(const host::IDProperty* group, const std::string& path) {
    std::int32_t count = 0;
    const host::IDProperty* previous = nullptr;
    for (auto* m = static_cast<const host::IDProperty*>(group->data_group.first); m != nullptr;
         m = m->next) {
      if (m->prev != previous) problem(path, "a member's prev is not the member before it");
      record(m, path + "/" + std::string(m->name, strnlen(m->name, sizeof m->name)));
      previous = m;
      // Ends the walk on a list that loops back on itself; the last and len checks are then
      // skipped.
      if (++count > 1000000) return problem(path, "member list does not end");
    }
    if (group->data_group.last != previous) problem(path, "last is not the final member");
    if (count != group->len) problem(path, "len is not the member count");
  }
};

}  // namespace

// A null root gives no problems.
std::vector<std::string> property_tree_problems(const host::IDProperty* root) {
  TreeCheck check;
  if (root != nullptr) check.record(root, std::string(root->name, strnlen(root->name, sizeof root->name)));
  return check.problems;
}

}  // namespace quill::testing
