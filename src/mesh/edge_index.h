// The edges of a mesh's faces, derived in two steps that share one table. The derivation finds
// each distinct edge of the faces once and counts them (the host creates its edge array from
// that count); the mesh writing then numbers the edges in the order its pass over the same
// faces first uses them, writes each edge's record into the host's edge array at that first use
// (so with the direction of that use) and gives every loop its edge. No table of an edge per
// corner, nor of the edges' ends, is kept beside the host's own edge array: on a mesh of
// triangles either would be as large as the index itself.
//
// Each vertex has four slots for the edges whose lower end it is, which is where ordinary
// meshes keep them all (a vertex of a triangle grid is the lower end of three edges, of a quad
// grid of two). A slot holds, before the writing, the edge's higher end; once the writing has
// met the edge, its number, the ends then being read back from the host's edge record. A vertex
// with more edges (the centre of a fan, a polygon that keeps returning to one vertex) keeps the
// rest in a table hashed on the vertex pair, so deriving and finding stay linear in corners
// whatever the shape. A lookup reads one vertex's slots, in the file's vertex order, which keeps
// the accesses in cache where a hash over all pairs would scatter them.
//
// One index holds the edges of several meshes (the objects of a split import) as parts, each
// numbering its vertices and edges from 0.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/flat_table.h"
#include "host/layout.h"

namespace quill::mesh {

class EdgeIndex {
 public:
  // Where one mesh's vertices lie in the index, and how many edges its faces have.
  struct Part {
    std::size_t vertex_base = 0;
    std::size_t vertex_count = 0;
    std::size_t edge_count = 0;
  };

  class PartBuilder;

  // Derives the edges of faces [first, end) of `faces`, whose vertex indices all lie in
  // [0, vertex_count), as a new part after those already held. An edge shared by several faces
  // counts once; a corner that repeats its neighbour's vertex gives an edge with two equal ends.
  // Returns the part.
  const Part& add_part(const base::FaceLists<std::int32_t>& faces, std::size_t first,
                       std::size_t end, std::size_t vertex_count);

  std::size_t part_count() const { return parts_.size(); }
  const Part& part(std::size_t p) const { return parts_[p]; }
  // Edges of all parts.
  std::size_t edge_count() const { return edge_count_; }

  class PartWriter;

  void release();

 private:
  static constexpr std::size_t slots_per_vertex = 4;
  // A slot (or a pair-table value): 0 when free; the higher end plus one for an edge not yet
  // numbered; the top bit and the part's number of the edge once written. Vertex and edge
  // indices are below 2^31 - 1 (the host counts corners in 32 bits), so the encodings are apart.
  static constexpr std::uint32_t free_slot = 0;
  static constexpr std::uint32_t numbered = 0x80000000u;
  static constexpr std::uint32_t number_mask = 0x7FFFFFFFu;
  static std::uint32_t unnumbered(std::uint32_t high) { return high + 1; }

  static std::uint64_t pair_key(std::size_t low, std::uint32_t high) {
    return (static_cast<std::uint64_t>(low) << 32) | high;
  }

  // Edges beyond a vertex's slots, by their (lower, higher) vertex pair, the lower counted over
  // all parts: open addressing over two flat tables, kept at most half full.
  struct PairTable {
    // A free slot's key: no pair of indices below 2^31 gives it.
    static constexpr std::uint64_t empty_key = UINT64_MAX;

    base::Table<std::uint64_t> keys;  // lower << 32 | higher, or empty_key for a free slot
    base::Table<std::uint32_t> values;
    std::size_t count = 0;

    // Adds `key` with `value`; false (and nothing changed) when the table holds `key` already.
    bool add(std::uint64_t key, std::uint32_t value);
    // The value of `key`, or null.
    std::uint32_t* find(std::uint64_t key);
    // Calls out(key, value) for every pair held.
    template <class Out>
    void for_each(Out&& out) {
      for (std::size_t s = 0; s < keys.size(); ++s) {
        if (keys[s] != empty_key) out(keys[s], values[s]);
      }
    }
    void release();

   private:
    std::size_t slot_of(std::uint64_t key) const;
    void grow();
  };

  base::Table<std::uint32_t> slots_;  // slots_per_vertex per vertex of every part
  PairTable pairs_;
  std::vector<Part> parts_;
  std::size_t edge_count_ = 0;
};

// Derives one new part face after face, as add_part does over a finished table, for a caller
// that makes its faces as it goes (the import resolves a face's corners and derives its edges in
// the same pass). While a builder is open no other part is added and the index is not written,
// and the part's count stands only after finish().
class EdgeIndex::PartBuilder {
 public:
  // Opens a part of `vertex_count` vertices, for faces of `corners` corners in all. With at
  // least as many corners as vertices (a mesh whose faces use its vertices) nearly every vertex
  // is the lower end of an edge, and the slots' pages are provided at once, which costs less
  // than page by page; a part of few faces (a point cloud) leaves them to its writes.
  PartBuilder(EdgeIndex& index, std::size_t vertex_count, std::size_t corners);
  PartBuilder(const PartBuilder&) = delete;
  PartBuilder& operator=(const PartBuilder&) = delete;

  // The edges of a face of `corners` vertex indices, all in [0, vertex_count): corner after
  // corner, the last closing on the first.
  void add_face(const std::int32_t* vertex, std::size_t corners) {
    // Triangles and quads, the commonest faces, without a loop.
    if (corners == 3) {
      add(vertex[0], vertex[1]);
      add(vertex[1], vertex[2]);
      add(vertex[2], vertex[0]);
      return;
    }
    if (corners == 4) {
      add(vertex[0], vertex[1]);
      add(vertex[1], vertex[2]);
      add(vertex[2], vertex[3]);
      add(vertex[3], vertex[0]);
      return;
    }
    if (corners == 0) return;
    for (std::size_t k = 0; k + 1 < corners; ++k) add(vertex[k], vertex[k + 1]);
    add(vertex[corners - 1], vertex[0]);
  }

  // Closes the part: sets its edge count. Returns the part.
  const Part& finish();

 private:
  // The edge between `a` and `b`: found among its lower end's slots, or put in the first free
  // one, or in the pair table when they are all taken.
  void add(std::int32_t a, std::int32_t b) {
    const auto low = static_cast<std::uint32_t>(std::min(a, b));
    const std::uint32_t want = unnumbered(static_cast<std::uint32_t>(std::max(a, b)));
    std::uint32_t* slot = slots_ + std::size_t{low} * slots_per_vertex;
    for (std::size_t k = 0; k < slots_per_vertex; ++k) {
      if (slot[k] == want) return;
      if (slot[k] == free_slot) {
        slot[k] = want;
        ++count_;
        return;
      }
    }
    if (index_.pairs_.add(pair_key(vertex_base_ + low, want - 1), want)) ++count_;
  }

  EdgeIndex& index_;
  std::size_t part_;         // the part's number in the index
  std::size_t vertex_base_;  // of the part's vertices among all parts'
  std::uint32_t* slots_;     // the part's vertices' slots
  std::size_t count_ = 0;    // edges found so far
};

// Writes one part's edges into a host edge array while a pass over the part's faces asks for
// every loop's edge: each edge is numbered at its first use and its record written there with
// that use's direction, so the records fill front to back. A corner whose edge the part does not
// hold (a pair of vertices no face of the part joins) gets edge 0. finish() numbers and writes
// the edges the pass did not meet, from lower to higher end.
//
// The writing marks the part as written: it is written once, unless restore() gives it back its
// unwritten form, which reads the records this writer wrote. The array must hold the part's edge
// count of records; the index is not added to or released while a writer is open.
class EdgeIndex::PartWriter {
 public:
  PartWriter(EdgeIndex& index, const Part& part, host::MEdge* records)
      : index_(index),
        part_(part),
        slots_(index.slots_.data() + part.vertex_base * slots_per_vertex),
        records_(records),
        vertex_count_(static_cast<std::uint32_t>(part.vertex_count)) {}
  PartWriter(const PartWriter&) = delete;
  PartWriter& operator=(const PartWriter&) = delete;

  // The edge of the loop from `a` to `b`.
  std::uint32_t edge(std::int32_t a, std::int32_t b) {
    // Unsigned, a negative index is above every vertex: one comparison tells both in range.
    const auto low = std::min(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b));
    const auto high = std::max(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b));
    if (high >= vertex_count_) return 0;
    std::uint32_t* slot = slots_ + std::size_t{low} * slots_per_vertex;
    // A new edge is met as its higher end; a written one as its number, its other end read from
    // its record (one of its ends is `low`).
    for (std::size_t k = 0; k < slots_per_vertex; ++k) {
      if (slot[k] == unnumbered(high)) return number(slot[k], a, b);
    }
    for (std::size_t k = 0; k < slots_per_vertex; ++k) {
      const std::uint32_t held = slot[k];
      if (held == free_slot) return 0;
      if ((held & numbered) != 0) {
        const host::MEdge& record = records_[held & number_mask];
        if ((record.v1 ^ record.v2 ^ low) == high) return held & number_mask;
      }
    }
    std::uint32_t* value = index_.pairs_.find(pair_key(part_.vertex_base + low, high));
    if (value == nullptr) return 0;
    if ((*value & numbered) != 0) return *value & number_mask;
    return number(*value, a, b);
  }

  // Numbers and writes the edges not met yet. Returns the number of edges written in all.
  std::size_t finish();

  // Gives the part back its unwritten form, after finish().
  void restore();

 private:
  std::uint32_t number(std::uint32_t& held, std::int32_t a, std::int32_t b) {
    const std::uint32_t e = next_++;
    held = numbered | e;
    records_[e].v1 = static_cast<std::uint32_t>(a);
    records_[e].v2 = static_cast<std::uint32_t>(b);
    return e;
  }

  EdgeIndex& index_;
  const Part part_;
  std::uint32_t* slots_;  // the part's vertices' slots
  host::MEdge* records_;
  std::uint32_t vertex_count_;
  std::uint32_t next_ = 0;  // the next new edge's number
};

}  // namespace quill::mesh
