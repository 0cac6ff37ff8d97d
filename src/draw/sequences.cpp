// Flat and nested float4 sequences of the draw store: sized copies, copies from a caller's vector
// records after their check, and the copy out into fresh library storage.
#include "draw/sequences.h"

#include <cstring>
#include <memory>
#include <new>

namespace quill::draw {

// Builds and converts sequences of float4 entries, flat or grouped into items. Items are stored
// back to back in entries_, and item i spans starts_[i] up to starts_[i + 1], so n items need n +
// 1 offsets. The uniform_ flag records whether each item has exactly shape_ entries and must be
// kept in step with the offsets. The copies are built apart from their source, and copy_out hands
// over storage only once it is complete.
Items Items::sized_copy(std::size_t count) const {
  Items copy(shape_);
  const std::size_t kept = count < size() ? count : size();
  const std::size_t kept_entries = kept > 0 ? starts_[kept] : 0;
  // With shape 4, items of 4 and 3 entries grown to 4 items keep 7 entries and add 2 * 4, giving
  // 15 entries and offsets 0, 4, 7, 11, 15.
  const std::size_t added = count - kept;
  copy.entries_.size_for_writing(kept_entries + added * shape_);
  copy.starts_.size_for_writing(count + 1);
  if (kept_entries > 0) {
    std::memcpy(copy.entries_.data(), entries_.data(), kept_entries * sizeof(float4));
  }
  // With nothing kept, the source may have no offsets at all, so the leading 0 is written without
  // reading starts_.
  for (std::size_t i = 0; i <= kept; ++i) copy.starts_[i] = kept > 0 ? starts_[i] : 0;
  for (std::size_t k = kept_entries; k < copy.entries_.size(); ++k) copy.entries_[k] = float4{};
  for (std::size_t i = kept + 1; i <= count; ++i) {
    copy.starts_[i] = copy.starts_[i - 1] + shape_;
  }
  // Added items have shape_ entries, so a uniform source stays uniform; otherwise a rescan is
  // needed, since shrinking may have dropped the odd item.
  if (uniform_) {
    copy.uniform_ = true;
  } else {
    copy.find_uniform();
  }
  return copy;
}

// Sums the inner lengths first so that entries_ is sized once, then copies. Inner lengths 2, 0 and
// 3 give offsets 0, 2, 2, 5.
Items Items::copy_of(std::size_t shape, const VectorRecord& record) {
  Items copy(shape);
  const std::span<const VectorRecord> outer = elements_of<const VectorRecord>(&record);
  if (outer.empty()) return copy;
  std::size_t total = 0;
  for (const VectorRecord& inner : outer) total += elements_of<const float4>(&inner).size();
  copy.entries_.size_for_writing(total);
  copy.starts_.size_for_writing(outer.size() + 1);
  std::size_t at = 0;
  for (std::size_t i = 0; i < outer.size(); ++i) {
    const std::span<const float4> entries = elements_of<const float4>(&outer[i]);
    copy.starts_[i] = at;
    // An empty span may hold a null pointer, which memcpy must not get even for zero bytes.
    if (!entries.empty())
      std::memcpy(copy.entries_.data() + at, entries.data(), entries.size_bytes());
    at += entries.size();
  }
  copy.starts_[outer.size()] = at;
  copy.find_uniform();
  return copy;
}

void Items::push_item(std::span<const float4> entries) {
  if (starts_.empty()) starts_.push_back(0);
  for (const float4& entry : entries) entries_.push_back(entry);
  starts_.push_back(entries_.size());
  // Once false, the flag stays false however many matching items follow.
  uniform_ = uniform_ && entries.size() == shape_;
}

void Items::find_uniform() {
  uniform_ = true;
  for (std::size_t i = 0; i < size() && uniform_; ++i) {
    uniform_ = starts_[i + 1] - starts_[i] == shape_;
  }
}

Points sized_copy(const Points& points, std::size_t count) {
  Points copy;
  copy.size_for_writing(count);
  const std::size_t kept = count < points.size() ? count : points.size();
  if (kept > 0) std::memcpy(copy.data(), points.data(), kept * sizeof(float4));
  for (std::size_t i = kept; i < count; ++i) copy[i] = float4{};
  return copy;
}

Points copy_of(const VectorRecord& record) {
  Points copy;
  const std::span<const float4> elements = elements_of<const float4>(&record);
  copy.size_for_writing(elements.size());
  if (!elements.empty()) std::memcpy(copy.data(), elements.data(), elements.size_bytes());
  return copy;
}

bool points_well_formed(const VectorRecord& record) {
  return holds_whole_elements(record, sizeof(float4));
}

// The outer length is checked before its elements are read as records.
bool items_well_formed(const VectorRecord& record) {
  if (!holds_whole_elements(record, sizeof(VectorRecord))) return false;
  for (const VectorRecord& inner : elements_of<const VectorRecord>(&record)) {
    if (!points_well_formed(inner)) return false;
  }
  return true;
}

namespace {

// Storage handed to a caller: released here only while the copy is still being built.
struct OwnedArray {
  void* block = nullptr;
  ~OwnedArray() { ::operator delete(block); }
  void* release() { return std::exchange(block, nullptr); }
};

}  // namespace

// Each non-empty item gets its own block from operator new, and those blocks and the outer one
// pass to the caller. If an allocation throws, the guards free what was built and out is
// unchanged.
void copy_out(const Items& items, VectorRecord& out) {
  const std::size_t count = items.size();
  if (count == 0) {
    out = VectorRecord{nullptr, nullptr, nullptr};
    return;
  }
  OwnedArray outer_block{::operator new(count * sizeof(VectorRecord))};
  auto* outer = static_cast<VectorRecord*>(outer_block.block);
  std::unique_ptr<OwnedArray[]> inner_blocks(new OwnedArray[count]);
  for (std::size_t i = 0; i < count; ++i) {
    const std::span<const float4> entries = items.item(i);
    if (entries.empty()) {
      outer[i] = VectorRecord{nullptr, nullptr, nullptr};
      continue;
    }
    inner_blocks[i].block = ::operator new(entries.size_bytes());
    auto* first = static_cast<float4*>(inner_blocks[i].block);
    std::memcpy(first, entries.data(), entries.size_bytes());
    outer[i] = VectorRecord{first, first + entries.size(), first + entries.size()};
  }
  // Nothing from here on can throw, so ownership is given up only after the last allocation.
  for (std::size_t i = 0; i < count; ++i) inner_blocks[i].release();
  outer_block.release();
  out = VectorRecord{outer, outer + count, outer + count};
}

}  // namespace quill::draw
