// The node-editor overlay: the registration of the main regions of the node editors that show the
// add-on's own tree ("zorvik_nodes"), and the marks registered for a region mapped into its pixels
// through its View2D. Reads the context it is handed (wm.screen, wm.region), never the context
// cache, and writes no host memory.
#pragma once

#include <cstdint>

#include "host/layout.h"

namespace quill::draw {

// Rebuilds nodeRegionsG from the context's screen: every space of a node-editor area that shows a
// "zorvik_nodes" tree registers the area's first window region. Without `force`, once a first
// region was registered, returns at once without reading `context`. A context without a screen
// (or none) gets the "screen 二二 NULL" box and leaves nodeRegionsG empty.
void register_node_editors(const host::bContext* context, bool force);

// Writes the marks registered for the context's wm.region (12 int32 a mark) and their number;
// nothing at all when `records` is null, only the count when no mark applies.
void draw_node_marks(const host::bContext* context, std::int32_t* count, std::int32_t* records);

// The console line of the overlay's definition export; n has no other effect.
void define_node_marks(std::int32_t n);

// float32 -> int32 by truncation toward zero, saturating at the int32 limits; NaN gives 0.
std::int32_t saturated_int(float value);

// A mark's view-space (x, y) in the pixels of a region's View2D (cur -> mask), truncated and
// saturated.
struct MarkPixel {
  std::int32_t x;
  std::int32_t y;
};
MarkPixel map_to_region(const host::View2D& view, float x, float y);

// The 12 ints of one mark record: x, y, 2 ints untouched, x, y + 40 (saturated), 2 untouched, the
// colour 0, 1, 1, 1.
void write_mark(std::int32_t* record, MarkPixel pixel);

}  // namespace quill::draw
