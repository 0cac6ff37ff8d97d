// Edge derivation: the edges of a list of faces, and for every corner the edge that leaves it
// (from that corner to the next corner of its face, the last closing back on the first).
//
// Edges are found through buckets keyed by the lower vertex of each edge: every corner's edge
// is looked up among the few edges already met at its lower vertex. The buckets are sized in a
// first pass (one slot per corner that names that vertex lowest), so the pass allocates four
// tables for the whole derivation, and its memory accesses follow the file's vertex order, which
// keeps them in cache where a hash over vertex pairs would scatter them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "obj/table.h"
#include "obj/tables.h"

namespace quill::obj {

// Storage the derivation reuses between the objects of one conversion.
struct EdgeScratch {
  Table<std::uint32_t> bucket_begin;  // per vertex: first slot of its bucket
  Table<std::uint32_t> bucket_used;   // per vertex: slots of its bucket in use
  Table<std::uint32_t> slots;         // edge index per slot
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
