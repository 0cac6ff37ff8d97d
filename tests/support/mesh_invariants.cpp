// The invariant check on filled host meshes.
#include "support/mesh_invariants.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace quill::testing {
namespace {

// Checks a filled mesh against its reported counts in an order that keeps each array read in
// bounds. Totals come first and any mismatch ends the check, then edges, then polygons with their
// loops, then texture flags and unused edges. Edges are compared through a key that ignores
// direction: 7 and 3 are swapped to 3 and 7 and packed as 3 in the high half and 7 in the low
// half. The findings gather in a collector that limits how many lines are kept.
std::uint64_t unordered_pair_key(std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  return (std::uint64_t{a} << 32) | b;
}

class Collector {
 public:
  // Counts every violation but stores only the first 20.
  void add(std::string line) {
    // A broken mesh can fail the same way on every element; a few lines say enough.
    if (lines_.size() < max_lines) lines_.push_back(std::move(line));
    ++total_;
  }
  // Ends the collection: 25 violations give 20 lines and "... 5 more violations". The lines are
  // moved out, so it is called once, as the last use of the collector.
  std::vector<std::string> finish() {
    if (total_ > lines_.size()) {
      lines_.push_back("... " + std::to_string(total_ - lines_.size()) + " more violations");
    }
    return std::move(lines_);
  }
  bool empty() const { return total_ == 0; }

 private:
  static constexpr std::size_t max_lines = 20;
  std::vector<std::string> lines_;
  std::size_t total_ = 0;
};

}  // namespace

std::vector<std::string> mesh_invariant_violations(const host::Mesh& mesh,
                                                   const MeshCounts& reported) {
  Collector out;
  auto count_matches = [&](const char* field, int written, int expected) {
    if (written != expected) {
      out.add(std::string(field) + " is " + std::to_string(written) + ", reported " +
              std::to_string(expected));
    }
  };
  count_matches("totvert", mesh.totvert, reported.verts);
  count_matches("totedge", mesh.totedge, reported.edges);
  count_matches("totloop", mesh.totloop, reported.loops);
  count_matches("totpoly", mesh.totpoly, reported.polys);
  if (mesh.totface != 0) out.add("totface is " + std::to_string(mesh.totface) + ", not 0");
  // With no loops the layer has no elements, and a null array is accepted.
  if (reported.uv && reported.loops > 0 && mesh.mloopuv == nullptr) {
    out.add("reported with a texture layer but mloopuv is null");
  }
  if (!out.empty()) return out.finish();  // the arrays hold the reported counts, nothing more

  const auto totvert = static_cast<std::uint32_t>(reported.verts);
  const auto totedge = static_cast<std::uint32_t>(reported.edges);
  const auto edge_count = static_cast<std::size_t>(reported.edges);
  const auto poly_count = static_cast<std::size_t>(reported.polys);
  const auto loop_count = static_cast<std::size_t>(reported.loops);

  std::unordered_set<std::uint64_t> pairs;
  pairs.reserve(edge_count);
  for (std::size_t e = 0; e < edge_count; ++e) {
    const host::MEdge& edge = mesh.medge[e];
    if (edge.v1 >= totvert || edge.v2 >= totvert) {
      out.add("edge " + std::to_string(e) + " joins " + std::to_string(edge.v1) + " and " +
              std::to_string(edge.v2) + ", totvert " + std::to_string(totvert));
    }
    if (edge.v1 == edge.v2) {
      out.add("edge " + std::to_string(e) + " joins vertex " + std::to_string(edge.v1) +
              " to itself");
    }
    // insert reports false when the key is already present, so edge (2, 5) after edge (5, 2)
    // counts as a repeat.
    if (!pairs.insert(unordered_pair_key(edge.v1, edge.v2)).second) {
      out.add("edge " + std::to_string(e) + " repeats the pair " + std::to_string(edge.v1) + ", " +
              std::to_string(edge.v2));
    }
  }

  std::vector<bool> edge_used(edge_count, false);
  // The loop index at which the next polygon must start. Polygons of 4 and 3 loops must start at 0
  // and 4 and leave this at 7.
  std::size_t next_start = 0;
  for (std::size_t p = 0; p < poly_count; ++p) {
    const host::MPoly& poly = mesh.mpoly[p];
    const std::string name = "polygon " + std::to_string(p);
    // The sign is tested before the cast, which would turn a negative start into a huge one.
    if (poly.loopstart < 0 || static_cast<std::size_t>(poly.loopstart) != next_start) {
      out.add(name + " starts at loop " + std::to_string(poly.loopstart) + ", expected " +
              std::to_string(next_start));
      return out.finish();  // later starts would be measured from a wrong place
    }
    if (poly.totloop < 3) out.add(name + " has " + std::to_string(poly.totloop) + " loops");
    // Must come before any loop of the polygon is read. One or two loops are reported above but
    // still walked; none, or a range past the end, stops the check.
    if (poly.totloop < 1 || next_start + static_cast<std::size_t>(poly.totloop) > loop_count) {
      out.add(name + " with " + std::to_string(poly.totloop) + " loops from " +
              std::to_string(next_start) + " leaves the " + std::to_string(loop_count) + " loops");
      return out.finish();
    }
    const auto corners = static_cast<std::size_t>(poly.totloop);
    // The corners' vertices, sorted, to find one named twice.
    std::vector<std::uint32_t> named;
    named.reserve(corners);
    for (std::size_t c = 0; c < corners; ++c) named.push_back(mesh.mloop[next_start + c].v);
    // Sorting puts equal vertices side by side, so one pass over neighbours finds a repeat; only
    // the first repeated vertex is named.
    std::sort(named.begin(), named.end());
    const auto twice = std::adjacent_find(named.begin(), named.end());
    if (twice != named.end()) {
      out.add(name + " names vertex " + std::to_string(*twice) + " twice");
    }
    for (std::size_t c = 0; c < corners; ++c) {
      const host::MLoop& loop = mesh.mloop[next_start + c];
      // The remainder closes the polygon: for 4 corners starting at loop 4, corner 3 is loop 7 and
      // its next is loop 4.
      const host::MLoop& next = mesh.mloop[next_start + (c + 1) % corners];
      const std::string where = name + " loop " + std::to_string(next_start + c);
      if (loop.v >= totvert) {
        out.add(where + " names vertex " + std::to_string(loop.v) + ", totvert " +
                std::to_string(totvert));
      }
      if (loop.e >= totedge) {
        out.add(where + " names edge " + std::to_string(loop.e) + ", totedge " +
                std::to_string(totedge));
        // The index is outside medge and edge_used, so the steps below cannot use it.
        continue;
      }
      edge_used[loop.e] = true;
      const host::MEdge& edge = mesh.medge[loop.e];
      // Compared without direction, since neighbouring polygons may run along a shared edge in
      // opposite directions.
      if (unordered_pair_key(edge.v1, edge.v2) != unordered_pair_key(loop.v, next.v)) {
        out.add(where + " goes from vertex " + std::to_string(loop.v) + " to " +
                std::to_string(next.v) + " along edge " + std::to_string(loop.e) + " (" +
                std::to_string(edge.v1) + ", " + std::to_string(edge.v2) + ")");
      }
    }
    next_start += corners;
  }
  // Each polygon was kept within the loops, so a difference here means loops left over after the
  // last polygon.
  if (next_start != loop_count) {
    out.add("the polygons cover " + std::to_string(next_start) + " loops of " +
            std::to_string(loop_count));
  }
  if (reported.uv && mesh.mloopuv != nullptr) {
    for (std::size_t l = 0; l < loop_count; ++l) {
      if (mesh.mloopuv[l].flag != 0) {
        out.add("loop " + std::to_string(l) + " has texture flag word " +
                std::to_string(mesh.mloopuv[l].flag) + ", not 0");
      }
    }
  }
  // An edge counts as used once a loop names it, even if that loop's vertices do not match the
  // edge.
  const auto unused = static_cast<std::size_t>(std::count(edge_used.begin(), edge_used.end(), false));
  if (unused > 0) {
    // The search finds an entry because unused is above 0.
    const auto first = static_cast<std::size_t>(
        std::find(edge_used.begin(), edge_used.end(), false) - edge_used.begin());
    out.add(std::to_string(unused) + " edges are used by no loop (first: edge " +
            std::to_string(first) + ")");
  }
  return out.finish();
}

std::string describe_violations(const std::vector<std::string>& violations) {
  std::string text;
  for (const std::string& line : violations) {
    text += line;
    text += '\n';
  }
  return text;
}

}  // namespace quill::testing
