// The definition operations: allocation counts of the draw sets and the all-or-nothing sizing of
// their sequences.
#include "draw/definitions.h"

#include <array>

#include "draw/resizing.h"

namespace quill::draw {

// Sizes the sequences of the draw sets in two phases. Each operation first queues resized copies
// in a Resizing batch, which leaves the live sequences untouched, then records the new counts, and
// finally commits, swapping the copies in without throwing. An allocation that throws while the
// batch is being filled therefore leaves both sequences and counts as they were. A size of zero or
// below, or equal to the present one, queues nothing.
void Resizing::size(Points& target, std::int32_t n) {
  if (n <= 0 || static_cast<std::size_t>(n) == target.size()) return;
  points_.reserve(points_.size() + 1);
  points_.emplace_back(&target, sized_copy(target, static_cast<std::size_t>(n)));
}

void Resizing::size(Items& target, std::int32_t n) {
  if (n <= 0 || static_cast<std::size_t>(n) == target.size()) return;
  items_.reserve(items_.size() + 1);
  items_.emplace_back(&target, target.sized_copy(static_cast<std::size_t>(n)));
}

void Resizing::commit() noexcept {
  // After the swap the batch holds the previous sequences, so their storage lives until the batch
  // goes.
  for (auto& [target, sized] : points_) std::swap(*target, sized);
  for (auto& [target, sized] : items_) std::swap(*target, sized);
}

namespace {

// Points and their scratch to `points`, markers and their scratch to `markers`.
void size_point_set(Resizing& batch, PointSet& set, std::int32_t points, std::int32_t markers) {
  batch.size(set.VPoints, points);
  batch.size(set.VPointsScreen, points);
  batch.size(set.VVMarkers, markers);
  batch.size(set.VMarkersScreen, markers);
}

// Takes its sizes from the counts stored in the set, so these must already hold the wanted values.
void size_line_set(Resizing& batch, LineSet& set) {
  batch.size(set.V段序V4乛画, set.iStrips);
  batch.size(set.VVSegments, set.iSegments);
}

// The sizing of the main sets from their current allocation counts.
void size_main_sets(Resizing& batch) {
  size_point_set(batch, 画点G, 画点G.iPoints, 画点G.iMarkers);
  size_line_set(batch, 画线G);
  for (PolygonSet* set : {&画厶G, &画囗G, &画厶囗G}) batch.size(set->VVItems, set->iItems);
}

std::array<CurveSet*, 4> curve_sets() {
  DrawState& s = draw_state();
  return {&s.曲线G1, &s.曲线G2, &s.曲线G3, &s.曲线G4};
}

}  // namespace

// The arguments are not grouped by set: a1 and a4 are the points and markers of 画点G, a2 the
// segments and a3 the strips of 画线G.
void define_main_sets(std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a4,
                      std::int32_t a5, std::int32_t a6, std::int32_t a7) {
  Resizing batch;
  size_point_set(batch, 画点G, a1, a4);
  batch.size(画线G.V段序V4乛画, a3);
  batch.size(画线G.VVSegments, a2);
  batch.size(画厶G.VVItems, a5);
  batch.size(画囗G.VVItems, a6);
  batch.size(画厶囗G.VVItems, a7);
  // Counts are stored as given, even when a value of zero or below left the sequence at its old
  // size.
  画点G.iPoints = a1;
  画点G.iMarkers = a4;
  画点G.f4Colour = default_colour;
  画线G.iSegments = a2;
  画线G.iStrips = a3;
  画厶G.iItems = a5;
  画囗G.iItems = a6;
  画厶囗G.iItems = a7;
  batch.commit();
}

// The outputs follow the argument order of define_main_sets, and any of them may be null. They are
// filled before the sizing, which then brings each sequence to its stored count where that is
// positive.
void report_main_sets(std::int32_t* const (&outputs)[7]) {
  const std::int32_t counts[7] = {画点G.iPoints, 画线G.iSegments, 画线G.iStrips, 画点G.iMarkers,
                                  画厶G.iItems,  画囗G.iItems,    画厶囗G.iItems};
  for (int i = 0; i < 7; ++i) {
    if (outputs[i] != nullptr) *outputs[i] = counts[i];
  }
  Resizing batch;
  size_main_sets(batch);
  画点G.f4Colour = default_colour;
  batch.commit();
}

void define_lists(std::int32_t n丅, std::int32_t n一一, std::int32_t n乛) {
  Resizing batch;
  batch.size(V丅, n丅);
  batch.size(V段序V3一一画dbG, n一一);
  batch.size(V条序V5乛画dbG, n乛);
  batch.commit();
}

void define_curve_sets(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t size,
                       std::int32_t e) {
  Resizing batch;
  for (CurveSet* curve : curve_sets()) {
    // No argument gives the marker count of a curve set, so its markers are sized to the count it
    // already has.
    size_point_set(batch, curve->points, a, curve->points.iMarkers);
    batch.size(curve->lines.V段序V4乛画, c);
    batch.size(curve->lines.VVSegments, b);
  }
  size_point_set(batch, 画点G, size, size);
  batch.size(画厶囗G.VVItems, e);
  // A second loop, because storing counts in the first would leave some sets changed if sizing a
  // later one threw.
  for (CurveSet* curve : curve_sets()) {
    curve->points.iPoints = a;
    curve->lines.iSegments = b;
    curve->lines.iStrips = c;
  }
  画点G.iPoints = size;
  画点G.iMarkers = size;
  画厶囗G.iItems = e;
  draw_state().marker_half_width = 5;
  draw_state().print_counter = 5;
  batch.commit();
}

void define_marker_width() {
  draw_state().marker_half_width = 5;
  draw_state().print_counter = 5;
}

// Gives the four circle sets one point, one marker, 200 strips and 200 segments each. The outputs
// receive 1, 200 and 1 after the commit, so they stay unwritten if the sizing throws.
void define_circle_sets(std::int32_t* p1, std::int32_t* p2, std::int32_t* p3) {
  Resizing batch;
  DrawState& s = draw_state();
  const std::array<CircleSet*, 4> circles = {&s.圆, &s.圆1, &s.圆2, &s.圆3};
  for (CircleSet* circle : circles) {
    size_point_set(batch, circle->points, 1, 1);
    batch.size(circle->lines.V段序V4乛画, 200);
    batch.size(circle->lines.VVSegments, 200);
  }
  for (CircleSet* circle : circles) {
    circle->points.iPoints = 1;
    circle->points.iMarkers = 1;
    circle->lines.iStrips = 200;
    circle->lines.iSegments = 200;
  }
  batch.commit();
  if (p1 != nullptr) *p1 = 1;
  if (p2 != nullptr) *p2 = 200;
  if (p3 != nullptr) *p3 = 1;
}

// Reads 1 after either definition that sets the counter to 5, and 0 once the counter is zero or
// negative.
std::int32_t print_count_flag() { return draw_state().print_counter > 0 ? 1 : 0; }

}  // namespace quill::draw
