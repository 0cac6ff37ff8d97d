// The projections of the point, line, polygon, list, marker, curve and circle sets: the walk every
// set shares and the record form of each kind. Built without floating-point contraction, so each
// pixel is the float32 result of the operations in their written order.
#include "draw/projection.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "draw/project_many.h"
#include "draw/project_point.h"
#include "draw/store.h"
#include "host/context_cache.h"

namespace quill::draw {

View current_view() {
  View view;
  const host::ARegion* region = host::regionG;
  const host::RegionView3D* region_view = host::rv3dG;
  if (region == nullptr || region_view == nullptr) return view;
  std::memcpy(view.m, region_view->persmat, sizeof view.m);
  view.hx = static_cast<float>(region->winx * 0.5);
  view.hy = static_cast<float>(region->winy * 0.5);
  view.usable = true;
  return view;
}

namespace {

void write_colour(float* out, const float4* colour) {
  if (out != nullptr && colour != nullptr) std::memcpy(out, colour->v, sizeof colour->v);
}

// A colour slot: the entry's r, g, b and the given alpha.
void write_colour_slot(float* slot, const float4& colour, float alpha) {
  slot[0] = colour.v[0];
  slot[1] = colour.v[1];
  slot[2] = colour.v[2];
  slot[3] = alpha;
}

// The steps around the walk of one set: the report of an undefined set, the skip of a set
// without records, and the count and colour after `walk(used)` drew the entries.
template <class Walk>
void draw_set(std::int32_t in_use, std::size_t length, const SetOutput& out, const float4* colour,
              Walk&& walk) {
  if (in_use <= -1) {
    if (out.count != nullptr) *out.count = in_use;
    write_colour(out.colour, colour);
    return;
  }
  if (out.records == nullptr) return;
  const std::size_t used = std::min(static_cast<std::size_t>(in_use), length);
  if (length > 0) walk(used);
  if (out.count != nullptr) *out.count = static_cast<std::int32_t>(used);
  write_colour(out.colour, colour);
}

// Flat points, 8-byte records of one pixel pair; x = y = 0 marks an empty point.
void draw_points(const Points& points, std::int32_t in_use, const float4& colour,
                 const SetOutput& out, const View& view) {
  draw_set(in_use, points.size(), out, &colour, [&](std::size_t used) {
    const float4* p = points.data();
    float* r = out.records;
    project_points(view, p, used, r);
    for (std::size_t i = used; i < points.size() && !xy_zero(p[i]); ++i) {
      r[2 * i] = 0.0F;
      r[2 * i + 1] = 0.0F;
    }
  });
}

// Walks items [0, used) with their entries projected in runs: the entries of consecutive items
// lie one after the other, so a run of items is projected in one go into stack buffers, and
// `draw(i, item, xs, ys)` gets item i with the pixels of its entries (xs NaN where one cannot be
// seen). Items of exactly the shape are found by their index alone; an item too large for the
// buffers has its first `shape` entries projected alone.
constexpr std::size_t run_entries = 240;  // a multiple of every shape's entry count

template <class Draw>
void walk_uniform(const View& view, const Items& items, std::size_t used, std::size_t shape,
                  Draw&& draw) {
  float xs[run_entries];
  float ys[run_entries];
  const float4* entries = items.entries();
  const std::size_t per_run = run_entries / shape;
  for (std::size_t first = 0; first < used; first += per_run) {
    const std::size_t count = std::min(per_run, used - first);
    project_positions(view, entries + first * shape, count * shape, xs, ys);
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t at = (first + k) * shape;
      draw(first + k, std::span<const float4>(entries + at, shape), xs + k * shape, ys + k * shape);
    }
  }
}

template <class Draw>
void walk_projected(const View& view, const Items& items, std::size_t used, std::size_t shape,
                    Draw&& draw) {
  if (items.uniform()) {
    walk_uniform(view, items, used, shape, draw);
    return;
  }
  float xs[run_entries];
  float ys[run_entries];
  std::size_t i = 0;
  while (i < used) {
    const float4* base = items.item(i).data();
    std::size_t end = i;
    std::size_t entries = 0;
    while (end < used && entries + items.item(end).size() <= run_entries) {
      entries += items.item(end++).size();
    }
    if (end == i) {  // item i alone is larger than the buffers
      project_positions(view, base, shape, xs, ys);
      draw(i, items.item(i), xs, ys);
      ++i;
      continue;
    }
    project_positions(view, base, entries, xs, ys);
    for (; i < end; ++i) {
      const std::span<const float4> item = items.item(i);
      draw(i, item, xs + (item.data() - base), ys + (item.data() - base));
    }
  }
}

// The record form of a kind of item: its shape, its vertices (the first entries), where they go
// (packed pixel pairs or 16-byte slots), the record's size, the colour entry that follows the
// vertices (none: -1) and the empty test.
enum class EmptyTest { first_two_same, first_xy_zero };

struct Form {
  std::size_t shape;
  std::size_t vertices;
  std::size_t vertex_floats;  // 2: packed pixel pairs; 4: a slot per vertex
  std::size_t record_floats;
  int colour_entry;
  EmptyTest empty;
};

constexpr Form segment_form{2, 2, 2, 4, -1, EmptyTest::first_two_same};
constexpr Form strip_form{4, 4, 2, 8, -1, EmptyTest::first_two_same};
constexpr Form triangle_form{4, 3, 4, 16, 3, EmptyTest::first_two_same};
constexpr Form quad_form{5, 4, 4, 20, 4, EmptyTest::first_two_same};
constexpr Form coloured_segment_form{3, 2, 4, 12, 2, EmptyTest::first_two_same};
constexpr Form coloured_point_form{2, 1, 4, 8, 1, EmptyTest::first_xy_zero};

template <Form F>
bool is_empty(std::span<const float4> item) {
  if constexpr (F.empty == EmptyTest::first_two_same) {
    return same_position(item[0], item[1]);
  } else {
    return xy_zero(item[0]);
  }
}

// Where the trailing clear stops: a short item, or one whose first entries hold nothing.
template <Form F>
bool stops(std::span<const float4> item) {
  if (item.size() < F.shape) return true;
  if constexpr (F.empty == EmptyTest::first_two_same) {
    return near_zero(item[0]) && near_zero(item[1]);
  } else {
    return xy_zero(item[0]);
  }
}

template <Form F>
void clear_vertices(float* record) {
  for (std::size_t k = 0; k < F.vertices; ++k) {
    record[k * F.vertex_floats] = 0.0F;
    record[k * F.vertex_floats + 1] = 0.0F;
  }
}

// Draws one in-use item from its projected entries; false (nothing written) when it is to be
// cleared.
template <Form F>
bool draw_item(std::span<const float4> item, const float* xs, const float* ys, float* record) {
  if (item.size() < F.shape || is_empty<F>(item)) return false;
  for (std::size_t k = 0; k < F.vertices; ++k) {
    if (std::isnan(xs[k])) return false;
  }
  for (std::size_t k = 0; k < F.vertices; ++k) {
    record[k * F.vertex_floats] = xs[k];
    record[k * F.vertex_floats + 1] = ys[k];
  }
  if constexpr (F.colour_entry >= 0) {
    write_colour_slot(record + 4 * F.vertices, item[static_cast<std::size_t>(F.colour_entry)],
                      1.0F);
  }
  return true;
}

template <Form F>
void draw_items(const Items& items, std::int32_t in_use, const float4* colour, const SetOutput& out,
                const View& view) {
  draw_set(in_use, items.size(), out, colour, [&](std::size_t used) {
    float* records = out.records;
    constexpr bool packed = F.vertex_floats == 2 && F.vertices == F.shape;
    // Points, then their colour, in records of vertex slots and a colour slot.
    constexpr bool slotted = F.vertex_floats == 4 && F.vertices >= 3 &&
                             F.colour_entry == static_cast<int>(F.vertices) &&
                             F.empty == EmptyTest::first_two_same;
    if (packed && items.uniform()) {
      // Segments and strips of exactly their shape: each record is its entries' pixel pairs.
      project_packed_items(view, items.entries(), used, F.shape, records);
    } else if (slotted && items.uniform()) {
      project_slotted_items(view, items.entries(), used, F.shape, F.vertices, records);
    } else {
      walk_projected(
          view, items, used, F.shape,
          [&](std::size_t i, std::span<const float4> item, const float* xs, const float* ys) {
            float* record = records + i * F.record_floats;
            if (!draw_item<F>(item, xs, ys, record)) clear_vertices<F>(record);
          });
    }
    for (std::size_t i = used; i < items.size() && !stops<F>(items.item(i)); ++i) {
      clear_vertices<F>(records + i * F.record_floats);
    }
  });
}

// ---- Triangles or quads (画厶囗G) ----------------------------------------------------------
// Items of five entries: a quad with its colour, or a triangle, its colour and a fifth entry near
// zero. 80-byte records whose colour slot follows the k vertices, with alpha 0.1.

constexpr std::size_t mixed_record_floats = 20;
constexpr float mixed_alpha = 0.1F;

std::size_t mixed_vertex_count(std::span<const float4> item) {
  return item.size() >= quad_shape && !near_zero(item[4]) ? 4 : 3;
}

void clear_slots(float* record, std::size_t vertices) {
  for (std::size_t k = 0; k < vertices; ++k) {
    record[4 * k] = 0.0F;
    record[4 * k + 1] = 0.0F;
  }
}

bool draw_mixed_item(std::span<const float4> item, std::size_t vertices, const float* xs,
                     const float* ys, float* record) {
  if (item.size() < quad_shape || (xy_zero(item[0]) && xy_zero(item[2]))) return false;
  for (std::size_t k = 0; k < vertices; ++k) {
    if (std::isnan(xs[k])) return false;
  }
  for (std::size_t k = 0; k < vertices; ++k) {
    record[4 * k] = xs[k];
    record[4 * k + 1] = ys[k];
  }
  write_colour_slot(record + 4 * vertices, item[vertices], mixed_alpha);
  return true;
}

void draw_mixed(const PolygonSet& set, const SetOutput& out, const View& view) {
  const Items& items = set.VVItems;
  draw_set(set.iItemsUsed, items.size(), out, nullptr, [&](std::size_t used) {
    float* records = out.records;
    walk_projected(
        view, items, used, quad_shape,
        [&](std::size_t i, std::span<const float4> item, const float* xs, const float* ys) {
          const std::size_t vertices = mixed_vertex_count(item);
          float* record = records + i * mixed_record_floats;
          if (!draw_mixed_item(item, vertices, xs, ys, record)) clear_slots(record, vertices);
        });
    // The trailing clear zeroes as many slots as the last in-use item has vertices.
    const std::size_t vertices = used > 0 ? mixed_vertex_count(items.item(used - 1)) : 0;
    for (std::size_t i = used; i < items.size(); ++i) {
      const std::span<const float4> item = items.item(i);
      if (item.size() < quad_shape || (xy_zero(item[0]) && xy_zero(item[1]))) break;
      clear_slots(records + i * mixed_record_floats, vertices);
    }
  });
}

// ---- Markers ------------------------------------------------------------------------------
// A marker (position, colour) becomes the triangle (px - w, py - h), (px + w, py - h),
// (px, py + w) in a 64-byte record, its colour in slot 3.

constexpr std::size_t marker_record_floats = 16;

bool draw_marker(std::span<const float4> marker, const float* xs, const float* ys, float w, float h,
                 float* record) {
  if (marker.size() < marker_shape || xy_zero(marker[0]) || std::isnan(xs[0])) return false;
  const float px = xs[0];
  const float py = ys[0];
  record[0] = px - w;
  record[1] = py - h;
  record[4] = px + w;
  record[5] = py - h;
  record[8] = px;
  record[9] = py + w;
  write_colour_slot(record + 12, marker[1], 1.0F);
  return true;
}

}  // namespace

void draw_main_sets(const SetOutput& points, const SetOutput& strips, const SetOutput& segments,
                    const SetOutput& triangles, const SetOutput& quads, const SetOutput& mixed) {
  const View view = current_view();
  draw_points(画点G.VPoints, 画点G.iPointsUsed, 画点G.f4Colour, points, view);
  draw_items<strip_form>(画线G.V段序V4乛画, 画线G.iStripsUsed, &画线G.f4StripColour, strips, view);
  draw_items<segment_form>(画线G.VVSegments, 画线G.iSegmentsUsed, &画线G.f4SegmentColour, segments,
                           view);
  draw_items<triangle_form>(画厶G.VVItems, 画厶G.iItemsUsed, nullptr, triangles, view);
  draw_items<quad_form>(画囗G.VVItems, 画囗G.iItemsUsed, nullptr, quads, view);
  draw_mixed(画厶囗G, mixed, view);
}

void draw_coloured_segments(std::int32_t* count, float* records) {
  draw_items<coloured_segment_form>(V段序V3一一画dbG, iSize一一dbG, nullptr,
                                    {count, records, nullptr}, current_view());
}

void draw_coloured_points(std::int32_t* count, float* records) {
  draw_items<coloured_point_form>(V丅, iSize丅dbG, nullptr, {count, records, nullptr},
                                  current_view());
}

void draw_coloured_strips(std::int32_t* count, float* records) {
  draw_items<quad_form>(V条序V5乛画dbG, iSize乛dbG, nullptr, {count, records, nullptr},
                        current_view());
}

void draw_markers(std::int32_t* count, float* records) {
  const View view = current_view();
  const float w = static_cast<float>(draw_state().marker_half_width);
  const float h = static_cast<float>(draw_state().marker_half_height);
  const Items& markers = 画点G.VVMarkers;
  const SetOutput out{count, records, nullptr};
  draw_set(画点G.iMarkersUsed, markers.size(), out, nullptr, [&](std::size_t used) {
    walk_projected(
        view, markers, used, marker_shape,
        [&](std::size_t i, std::span<const float4> marker, const float* xs, const float* ys) {
          float* record = records + i * marker_record_floats;
          if (!draw_marker(marker, xs, ys, w, h, record)) clear_slots(record, 3);
        });
    for (std::size_t i = used; i < markers.size(); ++i) {
      const std::span<const float4> marker = markers.item(i);
      if (marker.size() < marker_shape || xy_zero(marker[0])) break;
      clear_slots(records + i * marker_record_floats, 3);
    }
  });
}

void draw_curves(const SetOutput (&sets)[10]) {
  const View view = current_view();
  DrawState& s = draw_state();
  CurveSet* const curves[] = {&s.曲线G1, &s.曲线G2, &s.曲线G3, &s.曲线G4};
  for (std::size_t c = 0; c < 4; ++c) {
    const PointSet& points = curves[c]->points;
    draw_points(points.VPoints, points.iPointsUsed, points.f4Colour, sets[c], view);
  }
  draw_items<segment_form>(画线G.VVSegments, 画线G.iSegmentsUsed, &画线G.f4SegmentColour, sets[4],
                           view);
  for (std::size_t c = 0; c < 4; ++c) {
    const LineSet& lines = curves[c]->lines;
    draw_items<strip_form>(lines.V段序V4乛画, lines.iStripsUsed, &lines.f4StripColour, sets[5 + c],
                           view);
  }
  draw_mixed(画厶囗G, sets[9], view);
}

void draw_circles(const SetOutput (&sets)[8]) {
  const View view = current_view();
  DrawState& s = draw_state();
  const CircleSet* const circles[] = {&s.圆, &s.圆1, &s.圆2, &s.圆3};
  for (std::size_t c = 0; c < 4; ++c) {
    const PointSet& points = circles[c]->points;
    const LineSet& lines = circles[c]->lines;
    draw_points(points.VPoints, points.iPointsUsed, points.f4Colour, sets[2 * c], view);
    draw_items<segment_form>(lines.VVSegments, lines.iSegmentsUsed, &lines.f4SegmentColour,
                             sets[2 * c + 1], view);
  }
}

}  // namespace quill::draw
