// The clear of the temporary sets (curve sets 1 to 3, 画厶囗G, 画点G's markers) and the reset of
// their in-use counts. Every walk runs over the sequence that exists, bounded by its length first
// and by the in-use count or n second (compared in 64 bits, so no count is too large or too
// negative); an item lacking the entry a test reads has nothing to clear and stops no walk, and
// a scratch entry is cleared only where the scratch sequence reaches.
#include <algorithm>
#include <array>
#include <span>

#include "diag/diag.h"
#include "draw/definitions.h"

namespace quill::draw {

namespace {

bool xy_zero(const float4& p) { return p.v[0] == 0.0F && p.v[1] == 0.0F; }
bool x_or_y_zero(const float4& p) { return p.v[0] == 0.0F || p.v[1] == 0.0F; }

// Zeroes the first `count` entries of an item (at most those it has).
void zero_entries(std::span<float4> item, std::size_t count) {
  std::fill_n(item.begin(), std::min(count, item.size()), float4{});
}

void zero_point(Points& points, Points& scratch, std::size_t j) {
  points[j] = float4{};
  if (j < scratch.size()) scratch[j] = float4{};
}

// Whether index j is within the in-use range "j <= used".
bool within(std::size_t j, std::int32_t used) {
  return static_cast<std::int64_t>(j) <= static_cast<std::int64_t>(used);
}

// Strips: those of the in-use range whose second point is set lose all four points.
void clear_strips(Items& strips, std::int32_t used) {
  for (std::size_t j = 0; j < strips.size() && within(j, used); ++j) {
    std::span<float4> strip = strips.item(j);
    if (strip.size() >= 2 && !xy_zero(strip[1])) zero_entries(strip, strip_shape);
  }
}

void clear_points(PointSet& set, std::int32_t n) {
  Points& points = set.VPoints;
  for (std::size_t j = 0; j < points.size(); ++j) {
    if (n == -1) {
      if (!within(j, set.iPointsUsed)) break;
      if (points[j].v[0] != 0.0F && points[j].v[1] != 0.0F)
        zero_point(points, set.VPointsScreen, j);
    } else if (!within(j, n)) {
      if (x_or_y_zero(points[j])) break;
      zero_point(points, set.VPointsScreen, j);
    }
  }
  set.iPointsUsed = 0;
}

// Items of 画厶囗G: those whose second entry is set lose their first two entries.
void clear_polygons(PolygonSet& set, std::int32_t n) {
  Items& items = set.VVItems;
  for (std::size_t j = 0; j < items.size(); ++j) {
    if (n == -1 && !within(j, set.iItemsUsed)) break;
    if (n != -1 && within(j, n)) continue;
    std::span<float4> item = items.item(j);
    if (item.size() < 2) continue;
    if (xy_zero(item[1])) {
      if (n == -1) continue;
      break;
    }
    zero_entries(item, 2);
  }
}

// Markers of the range (the in-use range for n = -1, else those past n) whose position has
// neither coordinate 0 are zeroed with their scratch entry; the walk never stops early.
void clear_markers(PointSet& set, std::int32_t n) {
  Items& markers = set.VVMarkers;
  for (std::size_t j = 0; j < markers.size(); ++j) {
    const bool selected = n == -1 ? within(j, set.iMarkersUsed) : !within(j, n);
    std::span<float4> marker = markers.item(j);
    if (!selected || marker.empty() || x_or_y_zero(marker[0])) continue;
    zero_entries(marker, marker_shape);
    if (j < set.VMarkersScreen.size()) set.VMarkersScreen[j] = float4{};
  }
}

void print_name_line(const char* format, const char* utf8_name) {
  const char* name = utf8_to_ansi(utf8_name);
  console_print(format, name != nullptr ? name : "");
}

std::array<CurveSet*, 3> temporary_curves() {
  DrawState& s = draw_state();
  return {&s.曲线G1, &s.曲线G2, &s.曲线G3};
}

}  // namespace

void clear_temporary_sets(std::int32_t n) {
  print_name_line("《 《 《 %s \n", u8"〇画dr");
  for (CurveSet* curve : temporary_curves())
    clear_strips(curve->lines.V段序V4乛画, curve->lines.iStripsUsed);
  for (CurveSet* curve : temporary_curves()) clear_points(curve->points, n);
  clear_polygons(画厶囗G, n);
  clear_markers(画点G, n);
}

void reset_temporary_counts() {
  print_name_line("《《《 %s \n", u8"〇画艹dr");
  for (CurveSet* curve : temporary_curves()) {
    curve->points.iPointsUsed = -1;
    curve->lines.iStripsUsed = -1;
  }
  画线G.iSegmentsUsed = -1;
  画厶囗G.iItemsUsed = -1;
  画点G.iMarkersUsed = -1;
}

}  // namespace quill::draw
