// Walking a host mesh's polygons and fan triangles in place, corner by corner, for the queries.
// Polygon p has max(0, totloop) corners from loopstart; a corner whose loop lies outside the
// mesh's loop array names no vertex (outside_vertex), which the active coordinates read as
// (0, 0, 0). Fan triangle j >= 2 of a polygon is (corner 0, corner j - 1, corner j), so a polygon
// of n corners has max(0, n - 2) of them.
#pragma once

#include <algorithm>
#include <cstdint>

#include "host/layout.h"

namespace quill::mesh {

inline constexpr std::uint32_t outside_vertex = 0xFFFFFFFFU;

class Polygons {
 public:
  explicit Polygons(const host::Mesh& mesh)
      : polys_(mesh.mpoly),
        loops_(mesh.mloop),
        poly_count_(mesh.mpoly != nullptr ? std::max(mesh.totpoly, 0) : 0),
        loop_count_(mesh.mloop != nullptr ? std::max(mesh.totloop, 0) : 0) {}

  std::int32_t count() const { return poly_count_; }
  std::int32_t corner_count(std::int32_t p) const { return std::max(polys_[p].totloop, 0); }
  std::int64_t fan_count(std::int32_t p) const { return std::max(corner_count(p) - 2, 0); }

  // Vertex index of corner j of polygon p.
  std::uint32_t vertex(std::int32_t p, std::int32_t j) const {
    const std::int64_t loop = static_cast<std::int64_t>(polys_[p].loopstart) + j;
    return loop >= 0 && loop < loop_count_ ? loops_[loop].v : outside_vertex;
  }

  // Fan triangles over all polygons.
  std::int64_t fan_total() const {
    std::int64_t total = 0;
    for (std::int32_t p = 0; p < poly_count_; ++p) total += fan_count(p);
    return total;
  }

 private:
  const host::MPoly* polys_;
  const host::MLoop* loops_;
  std::int32_t poly_count_;
  std::int32_t loop_count_;
};

}  // namespace quill::mesh
