// The records that cross the export boundary besides host structures, as the public header
// declares them, pinned here like the host layout: a float4 of four floats, the vector record of
// three addresses, and the point, line and polygon sets the draw copy-ins take. The library never assumes a std::vector's layout at the boundary; a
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

// A vector record that holds only whole elements of `element_bytes`: both addresses null (an empty
// sequence), or both set with last not before first and a whole number of elements between them.
inline bool holds_whole_elements(const VectorRecord& record, std::size_t element_bytes) {
  if (record.first == nullptr || record.last == nullptr) {
    return record.first == nullptr && record.last == nullptr;
  }
  const auto first = reinterpret_cast<std::uintptr_t>(record.first);
  const auto last = reinterpret_cast<std::uintptr_t>(record.last);
  return last >= first && (last - first) % element_bytes == 0;
}

// The draw sets of the copy-in exports, under the names the system gives them.
using 画点 = QuillPointSet;
static_assert(sizeof(画点) == 136);
static_assert(alignof(画点) == 8);
static_assert(offsetof(画点, tag) == 0);
static_assert(offsetof(画点, iPoints) == 8);
static_assert(offsetof(画点, iMarkers) == 12);
static_assert(offsetof(画点, iPointsUsed) == 16);
static_assert(offsetof(画点, iMarkersUsed) == 20);
static_assert(offsetof(画点, VPoints) == 24);
static_assert(offsetof(画点, VPointsScreen) == 48);
static_assert(offsetof(画点, VMarkersScreen) == 72);
static_assert(offsetof(画点, VVMarkers) == 96);
static_assert(offsetof(画点, f4Colour) == 120);

using 画线 = QuillLineSet;
static_assert(sizeof(画线) == 104);
static_assert(alignof(画线) == 8);
static_assert(offsetof(画线, tag) == 0);
static_assert(offsetof(画线, iStrips) == 8);
static_assert(offsetof(画线, iSegments) == 12);
static_assert(offsetof(画线, iStripsUsed) == 16);
static_assert(offsetof(画线, iSegmentsUsed) == 20);
static_assert(offsetof(画线, V段序V4乛画) == 24);
static_assert(offsetof(画线, VVSegments) == 48);
static_assert(offsetof(画线, f4StripColour) == 72);
static_assert(offsetof(画线, f4SegmentColour) == 88);

using 画厶 = QuillPolygonSet;
static_assert(sizeof(画厶) == 40);
static_assert(alignof(画厶) == 8);
static_assert(offsetof(画厶, tag) == 0);
static_assert(offsetof(画厶, iItems) == 8);
static_assert(offsetof(画厶, iItemsUsed) == 12);
static_assert(offsetof(画厶, VVItems) == 16);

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
