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

// While the derivation runs, the entry of an edge in `edges` holds not its ends but its list
// entry: the higher end, with the top bit set when the edge's first use runs from the higher end
// to the lower, and the edge met before it at the same lower end. The lower end is the list the
// edge is on, so a list walk reads one entry per edge; a last pass over the lists and the pair
// table writes every edge's ends in place. Vertex indices are below 2^31, so the top bit is free.
namespace {

constexpr std::uint32_t high_mask = 0x7FFFFFFFu;
constexpr std::uint32_t from_high = 0x80000000u;

Edge list_entry(std::int32_t a, std::int32_t b, std::uint32_t earlier) {
  const auto high = static_cast<std::uint32_t>(std::max(a, b));
  return Edge{static_cast<std::int32_t>(a > b ? high | from_high : high),
              static_cast<std::int32_t>(earlier)};
}
std::uint32_t high_end(const Edge& entry) {
  return static_cast<std::uint32_t>(entry.v1) & high_mask;
}
std::uint32_t earlier_edge(const Edge& entry) { return static_cast<std::uint32_t>(entry.v2); }
// The edge's ends, in the direction of its first use, from its entry and its lower end.
Edge ends(const Edge& entry, std::int32_t low) {
  const auto high = static_cast<std::int32_t>(high_end(entry));
  return (static_cast<std::uint32_t>(entry.v1) & from_high) != 0 ? Edge{high, low}
                                                                  : Edge{low, high};
}

}  // namespace

void derive_edges(const FaceLists<std::int32_t>& faces, std::size_t first, std::size_t end,
                  std::size_t vertex_count, std::int32_t* corner_edges, Table<Edge>& edges,
                  EdgeScratch& scratch) {
  if (first >= end) return;
  const FaceStarts& starts = *faces.starts;
  const std::int32_t* vertex = faces.values.data();
  const std::size_t corners = starts[end] - starts[first];

  // Per vertex, the latest edge (counted from edge_base) whose lower end it is; the entries of
  // the edges link each list on.
  Table<std::uint32_t>& latest = scratch.latest_at_vertex;
  latest.size_for_writing(vertex_count);
  std::fill_n(latest.data(), vertex_count, none);
  EdgePairTable& pairs = scratch.pairs;
  pairs.clear();
  edges.reserve(edges.size() + corners);
  const std::size_t edge_base = edges.size();
  // The new edges are written into the reserve, and the table's size set once they are all in.
  Edge* known = edges.data() + edge_base;
  std::uint32_t added = 0;
  // The edge from `a` to `b`, which leaves the corner whose slot is `out`.
  auto corner_edge = [&](std::int32_t a, std::int32_t b, std::int32_t* out) {
    const std::int32_t low = std::min(a, b);
    const auto high = static_cast<std::uint32_t>(std::max(a, b));
    const auto bucket = static_cast<std::size_t>(low);
    const std::uint32_t next_index = added;
    std::uint32_t index = latest[bucket];
    if (index != in_pair_table) {
      // A list holds each pair once, so the order it is searched in does not change the
      // result.
      unsigned walked = 0;
      while (index != none && high_end(known[index]) != high && ++walked < list_walk_limit) {
        index = earlier_edge(known[index]);
      }
      if (index == none) {
        known[added++] = list_entry(a, b, latest[bucket]);
        latest[bucket] = next_index;
        *out = static_cast<std::int32_t>(next_index);
        return;
      }
      if (high_end(known[index]) == high) {
        *out = static_cast<std::int32_t>(index);
        return;
      }
      // The list is long: its edges move into the pair table, for good.
      for (std::uint32_t e = latest[bucket]; e != none; e = earlier_edge(known[e])) {
        pairs.find_or_add(pair_key(low, static_cast<std::int32_t>(high_end(known[e]))), e);
      }
      latest[bucket] = in_pair_table;
    }
    index = pairs.find_or_add(pair_key(low, static_cast<std::int32_t>(high)), next_index);
    if (index == next_index) known[added++] = list_entry(a, b, none);
    *out = static_cast<std::int32_t>(index);
  };

  // Corner after corner in the faces' order (which numbers the edges): each face's last corner,
  // which closes on its first, after the others.
  for (std::size_t f = first; f < end; ++f) {
    const std::size_t s = starts[f];
    const std::size_t n = starts[f + 1] - s;
    if (n == 0) continue;
    const std::int32_t* v = vertex + s;
    std::int32_t* out = corner_edges + s;
    for (std::size_t k = 0; k + 1 < n; ++k) corner_edge(v[k], v[k + 1], out + k);
    corner_edge(v[n - 1], v[0], out + n - 1);
  }
  edges.grow_size_within_capacity(edge_base + added);

  // Every edge is on the list of its lower end or in the pair table: its ends replace its entry.
  for (std::size_t v = 0; v < vertex_count; ++v) {
    const auto low = static_cast<std::int32_t>(v);
    std::uint32_t e = latest[v];
    if (e == in_pair_table) continue;
    while (e != none) {
      const Edge entry = known[e];
      known[e] = ends(entry, low);
      e = earlier_edge(entry);
    }
  }
  if (pairs.count > 0) {
    for (std::size_t slot = 0; slot < pairs.keys.size(); ++slot) {
      const std::uint64_t key = pairs.keys[slot];
      if (key == empty_key) continue;
      Edge& entry = known[pairs.edges[slot]];
      entry = ends(entry, static_cast<std::int32_t>(key >> 32));
    }
  }
}

}  // namespace quill::obj
