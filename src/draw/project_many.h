// Projections of runs of positions, four at a time where the processor offers SSE2 (every x86-64
// processor), one at a time in the scalar build: each lane computes exactly what project() does,
// in the same float32 operations and order, so both builds give the same bits.
#pragma once

#include <cstddef>

#include "draw/projection.h"

namespace quill::draw {

// Pixel pairs of positions[0, count) into `pairs` (x, y each); a pair is zero where its position
// is empty (x = y = 0) or cannot be seen.
void project_points(const View& view, const float4* positions, std::size_t count, float* pairs);

// Pixels of positions[0, count) into xs and ys; xs is NaN where a position cannot be seen.
void project_positions(const View& view, const float4* positions, std::size_t count, float* xs,
                       float* ys);

// Items of `shape` entries (2: segments, 4: strips) laid one after the other from `entries`, into
// packed records of `shape` pixel pairs; a record is zero where its item is empty (first two
// entries equal in x, y and z) or has an entry that cannot be seen.
void project_packed_items(const View& view, const float4* entries, std::size_t items,
                          std::size_t shape, float* records);

// Items of `stride` entries laid one after the other from `entries`, whose first `vertices` (3
// or 4) entries are points and the next their colour (triangles: 4 and 3; quads and strips of
// four with colour: 5 and 4), into records of `vertices` slots and a colour slot: only the pixel
// pair of a vertex slot is written, the colour slot gets r, g, b and alpha 1. An item that is
// empty (first two points equal) or has a point that cannot be seen gets zero pairs and an
// untouched colour slot.
void project_slotted_items(const View& view, const float4* entries, std::size_t items,
                           std::size_t stride, std::size_t vertices, float* records);

}  // namespace quill::draw
