// Edge derivation by buckets on the lower vertex.
#include "obj/edges.h"

#include <algorithm>

namespace quill::obj {

void derive_edges(const FaceLists<std::int32_t>& faces, std::size_t first, std::size_t end,
                  std::size_t vertex_count, std::int32_t* corner_edges, Table<Edge>& edges,
                  EdgeScratch& scratch) {
  if (first >= end) return;
  const FaceStarts& starts = *faces.starts;
  const std::int32_t* vertex = faces.values.data();
  const std::size_t first_corner = starts[first];
  const std::size_t corners = starts[end] - first_corner;

  // Bucket sizes: one slot for every corner whose edge has this vertex as its lower end.
  Table<std::uint32_t>& begin = scratch.bucket_begin;
  begin.size_for_writing(vertex_count + 1);
  std::fill_n(begin.data(), vertex_count + 1, 0u);
  for (std::size_t f = first; f < end; ++f) {
    const std::size_t s = starts[f];
    const std::size_t n = starts[f + 1] - s;
    for (std::size_t k = 0; k < n; ++k) {
      const std::int32_t a = vertex[s + k];
      const std::int32_t b = vertex[s + (k + 1 == n ? 0 : k + 1)];
      ++begin[static_cast<std::size_t>(std::min(a, b)) + 1];
    }
  }
  for (std::size_t v = 0; v < vertex_count; ++v) begin[v + 1] += begin[v];

  Table<std::uint32_t>& used = scratch.bucket_used;
  used.size_for_writing(vertex_count);
  std::fill_n(used.data(), vertex_count, 0u);
  Table<std::uint32_t>& slots = scratch.slots;
  slots.size_for_writing(corners);
  edges.reserve(edges.size() + corners);
  const std::size_t edge_base = edges.size();

  for (std::size_t f = first; f < end; ++f) {
    const std::size_t s = starts[f];
    const std::size_t n = starts[f + 1] - s;
    for (std::size_t k = 0; k < n; ++k) {
      const std::int32_t a = vertex[s + k];
      const std::int32_t b = vertex[s + (k + 1 == n ? 0 : k + 1)];
      const std::int32_t low = std::min(a, b);
      const std::int32_t high = std::max(a, b);
      const auto bucket = static_cast<std::size_t>(low);
      std::uint32_t* slot = slots.data() + begin[bucket];
      const std::uint32_t in_use = used[bucket];
      std::uint32_t index = UINT32_MAX;
      for (std::uint32_t j = 0; j < in_use; ++j) {
        const Edge& known = edges[slot[j]];
        // One end of every edge in this bucket is `low`; the other is what xor leaves.
        if ((known.v1 ^ known.v2 ^ low) == high) {
          index = slot[j];
          break;
        }
      }
      if (index == UINT32_MAX) {
        index = static_cast<std::uint32_t>(edges.size());
        edges.push_back(Edge{a, b});
        slot[in_use] = index;
        used[bucket] = in_use + 1;
      }
      corner_edges[s + k] = static_cast<std::int32_t>(index - edge_base);
    }
  }
}

}  // namespace quill::obj
