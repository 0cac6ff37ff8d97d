// Edge derivation: the edges of a list of faces, and for every corner the edge that leaves it
// (from that corner to the next corner of its face, the last closing back on the first).
//
// Edges are found through short lists keyed by the lower vertex of each edge: every corner's
// edge is looked up among the few edges already met at its lower vertex. The lists are linked
// through the edge table itself (while the derivation runs, an edge's entry holds its higher end
// and the next edge of its list; a last pass writes its ends), so the only scratch memory is one
// entry per vertex (no counting pass, no slot per corner), and the accesses follow the file's
// vertex order, which keeps them in cache where a hash over vertex pairs would
// scatter them. A list that grows long (a vertex at the centre of a large fan) moves into a
// table hashed on the vertex pair, so the derivation stays linear in corners whatever the shape.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/flat_table.h"
#include "obj/import_state.h"

namespace quill::obj {

// Edges by their (lower, higher) vertex pair, for the lower vertices with many edges: open
// addressing over two flat tables, kept at most half full.
struct EdgePairTable {
  Table<std::uint64_t> keys;    // lower vertex << 32 | higher vertex, or all ones for a free slot
  Table<std::uint32_t> edges;
  std::size_t count = 0;

  // The edge of `key`, which becomes `edge` when the table does not hold it yet.
  std::uint32_t find_or_add(std::uint64_t key, std::uint32_t edge);
  void clear();

 private:
  std::size_t slot_of(std::uint64_t key) const;
  void grow();
};

// Storage the derivation reuses between the objects of one conversion.
struct EdgeScratch {
  Table<std::uint32_t> latest_at_vertex;   // per vertex: the last edge met with it as lower end
  EdgePairTable pairs;                     // edges of the vertices whose lists grew long
};

// Derives the edges of faces [first, end) of `faces`, whose vertex indices all lie in
// [0, vertex_count). For each of their corners c (counted as in faces.values) writes to
// corner_edges[c] the index, counted from 0 for this call, of the edge leaving that corner;
// appends the new edges to `edges`, numbered in the order the faces first use them, each with
// the direction of its first use. An edge shared by several faces is listed once; a corner that
// repeats its neighbour's vertex gives an edge with two equal ends.
void derive_edges(const FaceLists<std::int32_t>& faces, std::size_t first, std::size_t end,
                  std::size_t vertex_count, std::int32_t* corner_edges, Table<Edge>& edges,
                  EdgeScratch& scratch);

}  // namespace quill::obj
