// The edges of a mesh's faces, derived once and kept in a form that finds the edge of any corner
// again: the derivation numbers the edges and counts them (the host creates its edge array from
// that count), and the mesh writing later writes both the edge array and every loop's edge from
// here. No table of an edge per corner is kept between the two, which on a mesh of triangles
// would be the largest table of all (four bytes a corner, three corners for every edge and a
// half).
//
// Edges are kept on short lists keyed by the lower vertex of each edge: an edge's entry holds
// its higher end (with the direction of its first use) and the edge met before it at the same
// lower end, and each vertex holds the last edge met there. A lookup walks the few edges of its
// lower vertex, in the file's vertex order, which keeps the accesses in cache where a hash over
// vertex pairs would scatter them. A vertex whose list grows long (the centre of a large fan, a
// polygon that keeps returning to one vertex) is looked up through a table hashed on the vertex
// pair instead, so deriving and finding stay linear in corners whatever the shape; its edges stay
// on its list too, for the walk that writes every edge's ends.
//
// One index holds the edges of several meshes (the objects of a split import) as parts, each
// numbering its vertices and edges from 0.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/flat_table.h"
#include "mesh/elements.h"

namespace quill::mesh {

class EdgeIndex {
 public:
  // Where one mesh's vertices and edges lie in the index.
  struct Part {
    std::size_t vertex_base = 0;
    std::size_t vertex_count = 0;
    std::size_t edge_base = 0;
    std::size_t edge_count = 0;
  };

  class PartBuilder;

  // Derives the edges of faces [first, end) of `faces`, whose vertex indices all lie in
  // [0, vertex_count), as a new part after those already held. Edges are numbered in the order
  // the faces first use them, each with the direction of its first use; an edge shared by
  // several faces is listed once; a corner that repeats its neighbour's vertex gives an edge with
  // two equal ends. Returns the part.
  const Part& add_part(const base::FaceLists<std::int32_t>& faces, std::size_t first,
                       std::size_t end, std::size_t vertex_count);

  std::size_t part_count() const { return parts_.size(); }
  const Part& part(std::size_t p) const { return parts_[p]; }
  // Edges of all parts.
  std::size_t edge_count() const { return entries_.size(); }

  class PartLookup;

  // The part's number of the edge between its vertices `a` and `b` (either direction); 0 when
  // the part's faces have no such edge. A caller that asks for many edges of one part holds a
  // PartLookup instead.
  std::uint32_t find(const Part& part, std::int32_t a, std::int32_t b) const;

  // Calls out(e, ends) for every edge e of the part (its own numbering) with its ends in the
  // direction of their first use, in no particular order of e.
  template <class Out>
  void for_each_edge(const Part& part, Out&& out) const {
    for (std::size_t v = 0; v < part.vertex_count; ++v) {
      const auto low = static_cast<std::int32_t>(v);
      for (std::uint32_t e = latest_[part.vertex_base + v] & edge_mask; e != none;) {
        const Entry entry = entries_[e];
        out(e - part.edge_base, ends(entry, low));
        e = entry.earlier;
      }
    }
  }

  void release();

 private:
  // An edge's entry: the higher end, with the top bit set when the edge's first use runs from
  // the higher end to the lower, and the edge met before it at the same lower end. Vertex and
  // edge indices are below 2^31 (the host counts corners in 32 bits), so the top bits are free.
  struct Entry {
    std::uint32_t high;
    std::uint32_t earlier;
  };
  static constexpr std::uint32_t none = 0x7FFFFFFFu;
  static constexpr std::uint32_t edge_mask = 0x7FFFFFFFu;
  // On a vertex's latest edge: the vertex's edges are found through the pair table.
  static constexpr std::uint32_t paired = 0x80000000u;
  static constexpr std::uint32_t high_mask = 0x7FFFFFFFu;
  static constexpr std::uint32_t from_high = 0x80000000u;

  static std::uint64_t pair_key(std::size_t low, std::uint32_t high) {
    return (static_cast<std::uint64_t>(low) << 32) | high;
  }
  static Edge ends(const Entry& entry, std::int32_t low) {
    const auto high = static_cast<std::int32_t>(entry.high & high_mask);
    return (entry.high & from_high) != 0 ? Edge{high, low} : Edge{low, high};
  }

  // Edges by their (lower, higher) vertex pair, the lower counted over all parts: open
  // addressing over two flat tables, kept at most half full.
  struct PairTable {
    base::Table<std::uint64_t> keys;  // lower << 32 | higher, or all ones for a free slot
    base::Table<std::uint32_t> edges;
    std::size_t count = 0;

    // The edge of `key`, which becomes `edge` when the table does not hold it yet.
    std::uint32_t find_or_add(std::uint64_t key, std::uint32_t edge);
    // The edge of `key`, or `none`.
    std::uint32_t find(std::uint64_t key) const;
    void release();

   private:
    std::size_t slot_of(std::uint64_t key) const;
    void grow();
  };

  base::Table<std::uint32_t> latest_;  // per vertex of every part: its last edge, maybe `paired`
  base::Table<Entry> entries_;         // per edge of every part
  PairTable pairs_;
  std::vector<Part> parts_;
};

// One part's lookups with the index's tables in hand, for a caller that asks for an edge at every
// corner (the mesh writing): the same answers as EdgeIndex::find. It reads the index as it
// stands: valid while no part is added and the index is not released.
class EdgeIndex::PartLookup {
 public:
  PartLookup(const EdgeIndex& index, const Part& part)
      : latest_(index.latest_.data() + part.vertex_base),
        entries_(index.entries_.data()),
        pairs_(index.pairs_),
        vertex_base_(part.vertex_base),
        vertex_count_(static_cast<std::uint32_t>(part.vertex_count)),
        edge_base_(static_cast<std::uint32_t>(part.edge_base)) {}

  std::uint32_t find(std::int32_t a, std::int32_t b) const {
    if (static_cast<std::uint32_t>(a) >= vertex_count_ ||
        static_cast<std::uint32_t>(b) >= vertex_count_) {
      return 0;
    }
    const auto low = static_cast<std::uint32_t>(std::min(a, b));
    const auto high = static_cast<std::uint32_t>(std::max(a, b));
    std::uint32_t e = latest_[low];
    if ((e & paired) != 0) {
      e = pairs_.find(pair_key(vertex_base_ + low, high));
    } else {
      while (e != none && (entries_[e].high & high_mask) != high) e = entries_[e].earlier;
    }
    return e == none ? 0 : e - edge_base_;
  }

 private:
  const std::uint32_t* latest_;  // the part's vertices' latest edges
  const Entry* entries_;
  const PairTable& pairs_;
  std::size_t vertex_base_;
  std::uint32_t vertex_count_;
  std::uint32_t edge_base_;
};

inline std::uint32_t EdgeIndex::find(const Part& part, std::int32_t a, std::int32_t b) const {
  return PartLookup(*this, part).find(a, b);
}

// Derives one new part face after face, as add_part does over a finished table, for a caller
// that makes its faces as it goes (the import resolves a face's corners and derives its edges in
// the same pass). Faces come in the order that numbers the edges. While a builder is open the
// index is not read, no other part is added, and the part's counts stand only after finish().
//
// The builder keeps the table pointers and the next edge's number in its own members, so that
// the corner loop works on them without going back to the index: the entries' room for every
// possible edge (one per corner) is reserved up front and never moves while it is open.
class EdgeIndex::PartBuilder {
 public:
  // Opens a part of `vertex_count` vertices whose faces hold at most `corner_bound` corners.
  PartBuilder(EdgeIndex& index, std::size_t vertex_count, std::size_t corner_bound);
  PartBuilder(const PartBuilder&) = delete;
  PartBuilder& operator=(const PartBuilder&) = delete;

  // The edges of a face of `corners` vertex indices, all in [0, vertex_count): corner after
  // corner, the last closing on the first.
  void add_face(const std::int32_t* vertex, std::size_t corners) {
    if (corners == 0) return;
    for (std::size_t k = 0; k + 1 < corners; ++k) add(vertex[k], vertex[k + 1]);
    add(vertex[corners - 1], vertex[0]);
  }

  // Closes the part: sets its edge count and the index's size. Returns the part.
  const Part& finish();

 private:
  // The edge from `a` to `b`: found on its lower end's list, or added at the list's head. A
  // vertex whose list is long, or that already goes through the pair table, takes the slow way.
  void add(std::int32_t a, std::int32_t b) {
    const auto low = static_cast<std::uint32_t>(std::min(a, b));
    const auto high = static_cast<std::uint32_t>(std::max(a, b));
    const std::uint32_t head = latest_[low];
    // The latest edge is `none` for an empty list and above it when the vertex is paired.
    if (head < none) {
      std::uint32_t e = head;
      for (unsigned walked = 1;; ++walked) {
        const Entry entry = entries_[e];
        if ((entry.high & high_mask) == high) return;
        if (walked == list_walk_limit) {
          add_through_pairs(low, high, a > b);
          return;
        }
        e = entry.earlier;
        if (e == none) break;
      }
    } else if (head != none) {
      add_through_pairs(low, high, a > b);
      return;
    }
    entries_[next_] = Entry{a > b ? high | from_high : high, head};
    latest_[low] = next_;
    ++next_;
  }

  // The edge of a vertex looked up through the pair table, the vertex's list moved there first
  // when it is not yet.
  void add_through_pairs(std::uint32_t low, std::uint32_t high, bool from_higher);

  // A list walked this far without finding its edge moves into the pair table. Ordinary meshes
  // have a few edges per lower vertex and never get there; a fan of many triangles around its
  // lowest vertex, or a polygon that keeps returning to one vertex, would otherwise walk a list
  // as long as the fan for every corner. So a list off the pair table never holds more than this
  // many edges.
  static constexpr unsigned list_walk_limit = 32;

  EdgeIndex& index_;
  std::size_t part_;          // the part's number in the index
  std::size_t vertex_base_;   // of the part's vertices among all parts'
  std::uint32_t* latest_;     // the part's vertices' latest edges
  Entry* entries_;            // all parts' entries, with the part's room reserved
  std::uint32_t next_;        // the next new edge's number over all parts
};

}  // namespace quill::mesh
