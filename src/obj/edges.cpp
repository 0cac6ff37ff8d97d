// Edge derivation by lists of the edges met at each lower vertex, and a pair table for the
// vertices whose lists grow long.
#include "obj/edges.h"

#include <algorithm>

namespace quill::obj {
namespace {

constexpr std::uint32_t none = UINT32_MAX;
// In `latest`: this vertex's edges are in the pair table, not on a list.
constexpr std::uint32_t in_pair_table = UINT32_MAX - 1;
// A list walked this far without finding its edge moves into the pair table. Ordinary meshes
// have a few edges per lower vertex and never get there; a fan of many triangles around its
// lowest vertex, or a polygon that keeps returning to one vertex, would otherwise walk a list
// as long as the fan for every corner.
constexpr unsigned list_walk_limit = 32;

constexpr std::uint64_t empty_key = UINT64_MAX;  // no pair of non-negative indices gives it

std::uint64_t pair_key(std::int32_t low, std::int32_t high) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(low)) << 32) |
         static_cast<std::uint32_t>(high);
}

}  // namespace

std::size_t EdgePairTable::slot_of(std::uint64_t key) const {
  const std::size_t mask = keys.size() - 1;
  std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
  while (keys[slot] != key && keys[slot] != empty_key) slot = (slot + 1) & mask;
  return slot;
}

void EdgePairTable::grow() {
  Table<std::uint64_t> old_keys = std::move(keys);
  Table<std::uint32_t> old_edges = std::move(edges);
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

std::uint32_t EdgePairTable::find_or_add(std::uint64_t key, std::uint32_t edge) {
  if (2 * (count + 1) > keys.size()) grow();
  const std::size_t slot = slot_of(key);
  if (keys[slot] == key) return edges[slot];
  keys[slot] = key;
  edges[slot] = edge;
  ++count;
  return edge;
}

void EdgePairTable::clear() {
  if (count == 0) return;
  std::fill_n(keys.data(), keys.size(), empty_key);
  count = 0;
}

void derive_edges(const FaceLists<std::int32_t>& faces, std::size_t first, std::size_t end,
                  std::size_t vertex_count, std::int32_t* corner_edges, Table<Edge>& edges,
                  EdgeScratch& scratch) {
  if (first >= end) return;
  const FaceStarts& starts = *faces.starts;
  const std::int32_t* vertex = faces.values.data();
  const std::size_t corners = starts[end] - starts[first];

  // Per vertex, the latest edge (counted from edge_base) whose lower end it is; per edge, the
  // edge met before it at the same lower end. Only the entries of edges that exist are written,
  // so a closed mesh, whose edges are about half its corners, touches half the link table.
  Table<std::uint32_t>& latest = scratch.latest_at_vertex;
  latest.size_for_writing(vertex_count);
  std::fill_n(latest.data(), vertex_count, none);
  Table<std::uint32_t>& earlier = scratch.earlier_at_vertex;
  earlier.size_for_writing(corners);
  EdgePairTable& pairs = scratch.pairs;
  pairs.clear();
  edges.reserve(edges.size() + corners);
  const std::size_t edge_base = edges.size();
  const Edge* known = edges.data() + edge_base;  // stays valid: no append exceeds the reserve
  std::uint32_t* link = earlier.data();

  for (std::size_t f = first; f < end; ++f) {
    const std::size_t s = starts[f];
    const std::size_t n = starts[f + 1] - s;
    for (std::size_t k = 0; k < n; ++k) {
      const std::int32_t a = vertex[s + k];
      const std::int32_t b = vertex[s + (k + 1 == n ? 0 : k + 1)];
      const std::int32_t low = std::min(a, b);
      const std::int32_t high = std::max(a, b);
      const auto bucket = static_cast<std::size_t>(low);
      const auto next_index = static_cast<std::uint32_t>(edges.size() - edge_base);
      std::uint32_t index = latest[bucket];
      if (index != in_pair_table) {
        // One end of every edge on this list is `low`; the other is what xor leaves. A list
        // holds each pair once, so the order it is searched in does not change the result.
        unsigned walked = 0;
        while (index != none && (known[index].v1 ^ known[index].v2 ^ low) != high &&
               ++walked < list_walk_limit) {
          index = link[index];
        }
        if (index == none) {
          edges.push_back(Edge{a, b});
          link[next_index] = latest[bucket];
          latest[bucket] = next_index;
          corner_edges[s + k] = static_cast<std::int32_t>(next_index);
          continue;
        }
        if ((known[index].v1 ^ known[index].v2 ^ low) == high) {
          corner_edges[s + k] = static_cast<std::int32_t>(index);
          continue;
        }
        // The list is long: its edges move into the pair table, for good.
        for (std::uint32_t e = latest[bucket]; e != none; e = link[e]) {
          pairs.find_or_add(pair_key(low, known[e].v1 ^ known[e].v2 ^ low), e);
        }
        latest[bucket] = in_pair_table;
      }
      index = pairs.find_or_add(pair_key(low, high), next_index);
      if (index == next_index) edges.push_back(Edge{a, b});
      corner_edges[s + k] = static_cast<std::int32_t>(index);
    }
  }
}

}  // namespace quill::obj
