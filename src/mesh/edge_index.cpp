// The edge index's derivation by lists of the edges met at each lower vertex, its lookups, and
// the pair table for the vertices whose lists grow long.
#include "mesh/edge_index.h"

#include <algorithm>

namespace quill::mesh {
namespace {

// A list walked this far without finding its edge moves into the pair table. Ordinary meshes
// have a few edges per lower vertex and never get there; a fan of many triangles around its
// lowest vertex, or a polygon that keeps returning to one vertex, would otherwise walk a list
// as long as the fan for every corner. So a list off the pair table never holds more than this
// many edges.
constexpr unsigned list_walk_limit = 32;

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

const EdgeIndex::Part& EdgeIndex::add_part(const base::FaceLists<std::int32_t>& faces,
                                           std::size_t first, std::size_t end,
                                           std::size_t vertex_count) {
  Part& part = parts_.emplace_back();
  part.vertex_base = latest_.size();
  part.vertex_count = vertex_count;
  part.edge_base = entries_.size();
  latest_.size_to(part.vertex_base + vertex_count, none);
  if (first >= end) return part;

  const base::FaceStarts& starts = *faces.starts;
  const std::int32_t* vertex = faces.values.data();
  const std::size_t corners = starts[end] - starts[first];
  std::uint32_t* latest = latest_.data() + part.vertex_base;
  // The new edges are written into the reserve (a part has at most one edge per corner), and
  // the table's size set once they are all in. Entries link by edge numbers over all parts.
  entries_.reserve(part.edge_base + corners);
  Entry* entry = entries_.data();
  const auto edge_base = static_cast<std::uint32_t>(part.edge_base);
  std::uint32_t added = 0;
  PairTable& pairs = pairs_;
  const std::size_t vertex_base = part.vertex_base;
  // The edge from `a` to `b`: found on its lower end's list or in the pair table, or added.
  auto add = [&](std::int32_t a, std::int32_t b) {
    const auto low = static_cast<std::size_t>(std::min(a, b));
    const auto high = static_cast<std::uint32_t>(std::max(a, b));
    const std::uint32_t next = edge_base + added;
    const std::uint32_t head = latest[low];
    if ((head & paired) == 0) {
      // A list holds each pair once, so the order it is searched in does not change the
      // result.
      std::uint32_t e = head;
      unsigned walked = 0;
      while (e != none && (entry[e].high & high_mask) != high && ++walked < list_walk_limit) {
        e = entry[e].earlier;
      }
      if (e == none) {
        entry[next] = Entry{a > b ? high | from_high : high, head};
        latest[low] = next;
        ++added;
        return;
      }
      if ((entry[e].high & high_mask) == high) return;
      // The list is long: its vertex is looked up through the pair table from now on.
      for (std::uint32_t k = head; k != none; k = entry[k].earlier) {
        pairs.find_or_add(pair_key(vertex_base + low, entry[k].high & high_mask), k);
      }
    }
    if (pairs.find_or_add(pair_key(vertex_base + low, high), next) != next) return;
    entry[next] = Entry{a > b ? high | from_high : high, head & edge_mask};
    latest[low] = next | paired;
    ++added;
  };

  // Corner after corner in the faces' order (which numbers the edges): each face's last corner,
  // which closes on its first, after the others.
  for (std::size_t f = first; f < end; ++f) {
    const std::size_t s = starts[f];
    const std::size_t n = starts[f + 1] - s;
    if (n == 0) continue;
    const std::int32_t* v = vertex + s;
    for (std::size_t k = 0; k + 1 < n; ++k) add(v[k], v[k + 1]);
    add(v[n - 1], v[0]);
  }
  entries_.grow_size_within_capacity(part.edge_base + added);
  part.edge_count = added;
  return part;
}

}  // namespace quill::mesh
