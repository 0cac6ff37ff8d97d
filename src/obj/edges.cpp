// Edge derivation by lists of the edges met at each lower vertex.
#include "obj/edges.h"

#include <algorithm>

namespace quill::obj {

void derive_edges(const FaceLists<std::int32_t>& faces, std::size_t first, std::size_t end,
                  std::size_t vertex_count, std::int32_t* corner_edges, Table<Edge>& edges,
                  EdgeScratch& scratch) {
  if (first >= end) return;
  const FaceStarts& starts = *faces.starts;
  const std::int32_t* vertex = faces.values.data();
  const std::size_t corners = starts[end] - starts[first];
  constexpr std::uint32_t none = UINT32_MAX;

  // Per vertex, the latest edge (counted from edge_base) whose lower end it is; per edge, the
  // edge met before it at the same lower end. Only the entries of edges that exist are written,
  // so a closed mesh, whose edges are about half its corners, touches half the link table.
  Table<std::uint32_t>& latest = scratch.latest_at_vertex;
  latest.size_for_writing(vertex_count);
  std::fill_n(latest.data(), vertex_count, none);
  Table<std::uint32_t>& earlier = scratch.earlier_at_vertex;
  earlier.size_for_writing(corners);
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
      std::uint32_t index = latest[bucket];
      // One end of every edge on this list is `low`; the other is what xor leaves. A list
      // holds each pair once, so the order it is searched in does not change the result.
      while (index != none && (known[index].v1 ^ known[index].v2 ^ low) != high) {
        index = link[index];
      }
      if (index == none) {
        index = static_cast<std::uint32_t>(edges.size() - edge_base);
        edges.push_back(Edge{a, b});
        link[index] = latest[bucket];
        latest[bucket] = index;
      }
      corner_edges[s + k] = static_cast<std::int32_t>(index);
    }
  }
}

}  // namespace quill::obj
