// The two kinds of sequence the draw store keeps: a flat sequence of float4 (point positions and
// their scratch) and a nested one, whose elements are items of a few float4 entries (markers,
// segments, strips, polygons, list entries). Both are flat tables: a nested sequence keeps every
// entry of every item in one table, item i owning the range that its starts give, so a copy-in of
// a million items costs a handful of allocations, not one per item.
//
// Items keep the entry counts they arrived with; the sequence's shape is the entry count the
// definitions give new items and the count every reader relies on: an item with fewer entries is
// one the readers treat as holding nothing (see ItemView::complete).
//
// Building is separate from committing: the sizing and copy functions return new sequences and
// never touch the old one, so an export can build all it needs, then swap it in without a failure
// in between.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/boundary.h"
#include "base/flat_table.h"

namespace quill::draw {

using Points = base::Table<float4>;

class Items {
 public:
  explicit Items(std::size_t shape = 0) : shape_(shape) {}

  std::size_t shape() const { return shape_; }
  std::size_t size() const { return starts_.size() > 0 ? starts_.size() - 1 : 0; }
  bool empty() const { return size() == 0; }
  std::size_t entry_total() const { return entries_.size(); }

  std::span<float4> item(std::size_t i) {
    return {entries_.data() + starts_[i], starts_[i + 1] - starts_[i]};
  }
  std::span<const float4> item(std::size_t i) const {
    return {entries_.data() + starts_[i], starts_[i + 1] - starts_[i]};
  }
  // Whether item i has at least the entries of the shape.
  bool complete(std::size_t i) const { return starts_[i + 1] - starts_[i] >= shape_; }

  // Whether every item has exactly the shape's entries: item i then begins at entry i * shape.
  bool uniform() const { return uniform_; }
  const float4* entries() const { return entries_.data(); }

  // A new sequence of `count` items, as this one holds them; items past the end are all-zero
  // items of the shape. Entry counts of the items kept stay as they are.
  Items sized_copy(std::size_t count) const;

  // A sequence of the given shape holding the items of `record` (an outer vector record of inner
  // vector records of float4), read only. The records must be well formed (items_well_formed).
  static Items copy_of(std::size_t shape, const VectorRecord& record);

  // Appends one item with these entries (the test bench and copies build sequences this way).
  void push_item(std::span<const float4> entries);

 private:
  // Recomputes uniform_ from the starts.
  void find_uniform();

  std::size_t shape_;
  bool uniform_ = true;
  base::Table<float4> entries_;
  base::Table<std::size_t> starts_;  // size() + 1 entries, or none while empty
};

// A new flat sequence of `count` elements: this one's first elements, then zeros.
Points sized_copy(const Points& points, std::size_t count);

// A flat sequence holding the float4 elements of `record`, which must be well formed.
Points copy_of(const VectorRecord& record);

// Whether a caller's records can be copied: only whole elements, and for a nested sequence every
// item record as well (items of any entry count, none included).
bool points_well_formed(const VectorRecord& record);
bool items_well_formed(const VectorRecord& record);

// Copies `items` out as fresh library storage (operator new): an outer array of vector records,
// each with its own array of entries (an item without entries has three null addresses, an
// empty sequence too). The caller's record is written only after every allocation succeeded, and
// its earlier storage is neither read, written nor freed.
void copy_out(const Items& items, VectorRecord& out);

}  // namespace quill::draw
