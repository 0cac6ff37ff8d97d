// The edge index's derivation by lists of the edges met at each lower vertex, its lookups, and
// the pair table for the vertices whose lists grow long.
#include "mesh/edge_index.h"

#include <algorithm>

namespace quill::mesh {
namespace {

constexpr std::uint64_t empty_key = UINT64_MAX;  // no pair of indices below 2^31 gives it

}  // namespace

std::size_t EdgeIndex::PairTable::slot_of(std::uint64_t key) const {
  const std::size_t mask = keys.size() - 1;
  std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
  while (keys[slot] != key && keys[slot] != empty_key) slot = (slot + 1) & mask;
  return slot;
}

void EdgeIndex::PairTable::grow() {
  base::Table<std::uint64_t> old_keys = std::move(keys);
  base::Table<std::uint32_t> old_edges = std::move(edges);
  const std::size_t capacity = old_keys.size() < 64 ? 64 : old_keys.size() * 2;
  keys.size_to(capacity, empty_key);
  edges.size_for_writing(capacity);
  for (std::size_t s = 0; s < old_keys.size(); ++s) {
    if (old_keys[s] == empty_key) continue;
    const std::size_t slot = slot_of(old_keys[s]);
    keys[slot] = old_keys[s];
    edges[slot] = old_edges[s];
  }
}

std::uint32_t EdgeIndex::PairTable::find_or_add(std::uint64_t key, std::uint32_t edge) {
  if (2 * (count + 1) > keys.size()) grow();
  const std::size_t slot = slot_of(key);
  if (keys[slot] == key) return edges[slot];
  keys[slot] = key;
  edges[slot] = edge;
  ++count;
  return edge;
}

std::uint32_t EdgeIndex::PairTable::find(std::uint64_t key) const {
  if (count == 0) return none;
  const std::size_t slot = slot_of(key);
  return keys[slot] == key ? edges[slot] : none;
}

void EdgeIndex::PairTable::release() {
  keys.release();
  edges.release();
  count = 0;
}

void EdgeIndex::release() {
  latest_.release();
  entries_.release();
  pairs_.release();
  parts_.clear();
}

EdgeIndex::PartBuilder::PartBuilder(EdgeIndex& index, std::size_t vertex_count,
                                    std::size_t corner_bound)
    : index_(index), part_(index.parts_.size()), vertex_base_(index.latest_.size()) {
  Part& part = index.parts_.emplace_back();
  part.vertex_base = vertex_base_;
  part.vertex_count = vertex_count;
  part.edge_base = index.entries_.size();
  index.latest_.size_to(vertex_base_ + vertex_count, none);
  // A part has at most one edge per corner. Entries link by edge numbers over all parts.
  index.entries_.reserve(part.edge_base + corner_bound);
  latest_ = index.latest_.data() + vertex_base_;
  entries_ = index.entries_.data();
  next_ = static_cast<std::uint32_t>(part.edge_base);
}

void EdgeIndex::PartBuilder::add_through_pairs(std::uint32_t low, std::uint32_t high,
                                               bool from_higher) {
  PairTable& pairs = index_.pairs_;
  const std::size_t vertex = vertex_base_ + low;
  const std::uint32_t head = latest_[low];
  if ((head & paired) == 0) {
    // The list is long: its vertex is looked up through the pair table from now on. A list
    // holds each pair once, so the order it is searched in does not change the result.
    for (std::uint32_t k = head; k != none; k = entries_[k].earlier) {
      pairs.find_or_add(pair_key(vertex, entries_[k].high & high_mask), k);
    }
  }
  if (pairs.find_or_add(pair_key(vertex, high), next_) != next_) return;
  entries_[next_] = Entry{from_higher ? high | from_high : high, head & edge_mask};
  latest_[low] = next_ | paired;
  ++next_;
}

const EdgeIndex::Part& EdgeIndex::PartBuilder::finish() {
  Part& part = index_.parts_[part_];
  index_.entries_.grow_size_within_capacity(next_);
  part.edge_count = next_ - part.edge_base;
  return part;
}

const EdgeIndex::Part& EdgeIndex::add_part(const base::FaceLists<std::int32_t>& faces,
                                           std::size_t first, std::size_t end,
                                           std::size_t vertex_count) {
  if (first >= end) return PartBuilder(*this, vertex_count, 0).finish();
  const base::FaceStarts& starts = *faces.starts;
  PartBuilder builder(*this, vertex_count, starts[end] - starts[first]);
  const std::int32_t* vertex = faces.values.data();
  for (std::size_t f = first; f < end; ++f) {
    builder.add_face(vertex + starts[f], starts[f + 1] - starts[f]);
  }
  return builder.finish();
}

}  // namespace quill::mesh
