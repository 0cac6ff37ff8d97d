// The records that cross the export boundary besides host structures, as the public header
// declares them, pinned here like the host layout: a float4 of four floats and the vector record
// of three addresses. The library never assumes a std::vector's layout at the boundary; a
// sequence handed in is read through elements_of, which refuses a malformed record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "quill64.h"

namespace quill {

using float4 = QuillFloat4;
static_assert(sizeof(float4) == 16);
static_assert(alignof(float4) == 4);
static_assert(offsetof(float4, v) == 0);

using VectorRecord = QuillVector;
static_assert(sizeof(VectorRecord) == 24);
static_assert(offsetof(VectorRecord, first) == 0);
static_assert(offsetof(VectorRecord, last) == 8);
static_assert(offsetof(VectorRecord, end) == 16);

// The elements a vector record holds, as whole elements of T. Empty for a null record, a record
// whose first is null, and a malformed one (last before first, or a partial element); the caller
// decides whether such a record is worth a report.
template <class T>
std::span<T> elements_of(const VectorRecord* record) {
  if (record == nullptr || record->first == nullptr || record->last == nullptr) return {};
  const auto first = reinterpret_cast<std::uintptr_t>(record->first);
  const auto last = reinterpret_cast<std::uintptr_t>(record->last);
  if (last < first || (last - first) % sizeof(T) != 0) return {};
  return {static_cast<T*>(record->first), (last - first) / sizeof(T)};
}

}  // namespace quill
