// The projections: every in-use entry of a draw set mapped from world space to pixels of the
// cached 3D viewport region, written with counts and colours into caller-owned arrays. They
// read the store, regionG and rv3dG and write only the caller's arrays; they keep no state and
// allocate nothing.
//
// One set is drawn in steps: an in-use count u <= -1 is reported (with the set's colour) and
// nothing else is done; a null record array skips the set; otherwise the first min(u, length)
// entries are drawn (an empty entry, an item short of its shape, or an entry that cannot be seen
// gets zero pixel pairs, its colour slot untouched), the trailing clear zeroes the pixel pairs of
// the following records up to the first empty one, and min(u, length) and the colour are
// reported. Records never reach past the sequence's length, at the stride of the set's record.
//
// "Cannot be seen": with no region or no view cached, every entry; in a perspective view, an
// entry with a vertex at or behind the eye (W <= 0) or with a pixel value that is not finite.
#pragma once

#include <cstdint>

#include "base/boundary.h"

namespace quill::draw {

// The view one projection call uses, read once from the context cache.
struct View {
  float m[4][4] = {};  // persmat, m[column][row]
  float hx = 0.0F;     // half the region's width and height, in pixels
  float hy = 0.0F;
  bool usable = false;  // a region and its view data are cached
};

View current_view();

// The outputs of one set: count, records and colour (any may be null; a set without a colour of
// its own has none).
struct SetOutput {
  std::int32_t* count;
  float* records;
  float* colour;
};

// 下上画bl: 画点G points, 画线G strips, 画线G segments, 画厶G, 画囗G, 画厶囗G, in this order.
void draw_main_sets(const SetOutput& points, const SetOutput& strips, const SetOutput& segments,
                    const SetOutput& triangles, const SetOutput& quads, const SetOutput& mixed);

// The lists: V段序V3一一画dbG (segments with colour), V丅 (coloured points), V条序V5乛画dbG
// (strips of four with colour).
void draw_coloured_segments(std::int32_t* count, float* records);
void draw_coloured_points(std::int32_t* count, float* records);
void draw_coloured_strips(std::int32_t* count, float* records);

// 画点G's markers, a triangle each, sized by the marker half-width and half-height.
void draw_markers(std::int32_t* count, float* records);

// 下上曲线画: points of curve sets 1-4, 画线G segments, strips of curve sets 1-4, 画厶囗G.
void draw_curves(const SetOutput (&sets)[10]);

// 下上圆画: for each circle set in order, its points, then its segments.
void draw_circles(const SetOutput (&sets)[8]);

// Labels: text labels (with their texts, at most 63 bytes and a terminator in each 64-byte
// slot; `texts` may be null) and number labels, projected or as world coordinates.
void draw_text_labels(std::int32_t* count, float* records, char* texts, bool world);
void draw_number_labels(std::int32_t* count, float* records, bool world);

}  // namespace quill::draw
