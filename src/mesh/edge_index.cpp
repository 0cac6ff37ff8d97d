// The edge index's derivation into per-vertex slots, the pair table for the vertices whose slots
// run out, and the writing's numbering of a part's edges.
#include "mesh/edge_index.h"

#include <algorithm>

namespace quill::mesh {
// Stores each distinct edge under its lower vertex, in that vertex's four slots or, once those are
// full, in a hashed pair table shared by all parts. A PartBuilder appends a part's slots and
// counts its edges; a PartWriter later replaces each entry with the edge's number while filling
// the host's records. Its finish() handles edges the pass missed, and restore() turns numbers back
// into vertex ends using those records.
std::size_t EdgeIndex::PairTable::slot_of(std::uint64_t key) const {
  // Works as a mask because the capacity starts at 64 and only doubles. The table must not be
  // empty here: add() grows it first and find() returns early.
  const std::size_t mask = keys.size() - 1;
  std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
  while (keys[slot] != key && keys[slot] != empty_key) slot = (slot + 1) & mask;
  return slot;
}

void EdgeIndex::PairTable::grow() {
  base::Table<std::uint64_t> old_keys = std::move(keys);
  base::Table<std::uint32_t> old_values = std::move(values);
  const std::size_t capacity = old_keys.size() < 64 ? 64 : old_keys.size() * 2;
  keys.size_to(capacity, empty_key);
  // Values need no initial fill, as one is read only where its key is held.
  values.size_for_writing(capacity);
  for (std::size_t s = 0; s < old_keys.size(); ++s) {
    if (old_keys[s] == empty_key) continue;
    // Every key is placed again because its slot depends on the mask, which changes with the
    // capacity.
    const std::size_t slot = slot_of(old_keys[s]);
    keys[slot] = old_keys[s];
    values[slot] = old_values[s];
  }
}

bool EdgeIndex::PairTable::add(std::uint64_t key, std::uint32_t value) {
  // Growing before the probe keeps a free slot for the search to end on. With 64 slots the 32nd
  // key still fits, and the 33rd gives 66 > 64 and doubles the table.
  if (2 * (count + 1) > keys.size()) grow();
  const std::size_t slot = slot_of(key);
  if (keys[slot] == key) return false;
  keys[slot] = key;
  values[slot] = value;
  ++count;
  return true;
}

std::uint32_t* EdgeIndex::PairTable::find(std::uint64_t key) {
  if (count == 0) return nullptr;
  const std::size_t slot = slot_of(key);
  return keys[slot] == key ? &values[slot] : nullptr;
}

void EdgeIndex::PairTable::release() {
  keys.release();
  values.release();
  count = 0;
}

void EdgeIndex::release() {
  slots_.release();
  pairs_.release();
  parts_.clear();
  edge_count_ = 0;
}

EdgeIndex::PartBuilder::PartBuilder(EdgeIndex& index, std::size_t vertex_count,
                                     std::size_t corners)
    : index_(index),
      part_(index.parts_.size()),
      vertex_base_(index.slots_.size() / slots_per_vertex) {
  Part& part = index.parts_.emplace_back();
  part.vertex_base = vertex_base_;
  part.vertex_count = vertex_count;
  index.slots_.size_to_zeros((vertex_base_ + vertex_count) * slots_per_vertex);
  if (corners >= vertex_count) index.slots_.map_for_writing(vertex_base_ * slots_per_vertex);
  // Taken after the slots have grown, so that it points into the enlarged table.
  slots_ = index.slots_.data() + vertex_base_ * slots_per_vertex;
}

const EdgeIndex::Part& EdgeIndex::PartBuilder::finish() {
  Part& part = index_.parts_[part_];
  part.edge_count = count_;
  index_.edge_count_ += count_;
  return part;
}

const EdgeIndex::Part& EdgeIndex::add_part(const base::FaceLists<std::int32_t>& faces,
                                           std::size_t first, std::size_t end,
                                           std::size_t vertex_count) {
  // An empty range reads no starts but still adds a part, with its vertices and no edges.
  const std::size_t corners = first < end ? (*faces.starts)[end] - (*faces.starts)[first] : 0;
  PartBuilder builder(*this, vertex_count, corners);
  if (first < end) {
    const std::int32_t* vertex = faces.values.data();
    faces.starts->reader().for_faces(first, end, [&](std::size_t, std::size_t s, std::size_t n) {
      builder.add_face(vertex + s, n);
    });
  }
  return builder.finish();
}

std::size_t EdgeIndex::PartWriter::finish() {
  // When the pass met every edge, both scans below are skipped.
  if (next_ == part_.edge_count) return next_;
  for (std::uint32_t low = 0; low < vertex_count_; ++low) {
    std::uint32_t* slot = slots_ + std::size_t{low} * slots_per_vertex;
    for (std::size_t k = 0; k < slots_per_vertex; ++k) {
      if (slot[k] != free_slot && (slot[k] & numbered) == 0) {
        // Subtracting one undoes the stored form: a slot holding 8 means higher end 7. The ends
        // are passed by value, so number() can overwrite the slot.
        number(slot[k], static_cast<std::int32_t>(low), static_cast<std::int32_t>(slot[k] - 1));
      }
    }
  }
  const std::uint64_t first = part_.vertex_base;
  const std::uint64_t end = first + part_.vertex_count;
  index_.pairs_.for_each([&](std::uint64_t key, std::uint32_t& value) {
    const std::uint64_t low = key >> 32;
    // The table holds pairs of all parts, so others are passed over. With a vertex base of 100, a
    // key's lower end of 103 is this part's vertex 3.
    if (low < first || low >= end || (value & numbered) != 0) return;
    number(value, static_cast<std::int32_t>(low - first), static_cast<std::int32_t>(value - 1));
  });
  return next_;
}

void EdgeIndex::PartWriter::restore() {
  for (std::uint32_t e = 0; e < next_; ++e) {
    const host::MEdge& record = records_[e];
    // A record keeps the direction of its first use, so the lower end must be worked out again to
    // find the vertex whose slots hold the edge.
    const std::uint32_t low = std::min(record.v1, record.v2);
    const std::uint32_t high = std::max(record.v1, record.v2);
    std::uint32_t* slot = slots_ + std::size_t{low} * slots_per_vertex;
    std::uint32_t* held = std::find(slot, slot + slots_per_vertex, numbered | e);
    if (held == slot + slots_per_vertex) {
      held = index_.pairs_.find(pair_key(part_.vertex_base + low, high));
    }
    if (held != nullptr) *held = unnumbered(high);
  }
  // A new pass then numbers from 0 again.
  next_ = 0;
}

}  // namespace quill::mesh
