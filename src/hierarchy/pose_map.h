// The pose-bone hierarchy map the pose report prints. The library builds none: a caller hands one
// in, made with these types. Its records are the caller's memory in a fixed layout: a bone record
// names its pose channel (`self`), its parent's record (`ΨP`, a named record) and its children (a
// three-address sequence of bone records); a key is a named record too, whose third word is the
// address of a terminated name.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "base/boundary.h"
#include "host/layout.h"

namespace quill::hierarchy {

struct NamedRecord {
  void* word0;
  void* word1;
  const char* name;
};
static_assert(offsetof(NamedRecord, name) == 16);

struct BoneRecord {
  std::byte pad0_[160];
  host::bPoseChannel* self;
  std::byte pad1_[472];
  NamedRecord* ΨP;
  VectorRecord VΨpb子;  // addresses of the child BoneRecords
};
static_assert(offsetof(BoneRecord, self) == 160);
static_assert(offsetof(BoneRecord, ΨP) == 640);
static_assert(offsetof(BoneRecord, VΨpb子) == 648);
static_assert(sizeof(BoneRecord) == 672);

// Key: a NamedRecord address; value: addresses of BoneRecords.
using PoseMap = std::unordered_map<void*, std::vector<void*>>;

}  // namespace quill::hierarchy
