// The node-editor overlay: region registration from the screen's node editors, the mark records
// of a registered region, and the conversions from view space to region pixels.
#include "draw/node_overlay.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "diag/diag.h"
#include "draw/store.h"

namespace quill::draw {

namespace {

// Serves both as the text to match and, through its size, as the number of bytes that
// names_tree_type compares.
constexpr char tree_type[] = "zorvik_nodes";

// The box's line number is fixed, not this source's __LINE__: users know the report by it.
constexpr int no_screen_report_line = 139;

// An exact, case-sensitive comparison that never reads past the 64-byte field (a field without a
// terminator within its bytes matches nothing).
bool names_tree_type(const char (&field)[64]) {
  static_assert(sizeof tree_type <= sizeof field);
  // The 13 bytes compared include the terminator, so a longer name that merely starts with this
  // text does not match.
  return std::memcmp(field, tree_type, sizeof tree_type) == 0;
}

// The space type is tested first because register_area casts every space of the area to SpaceNode;
// the node fields may be read only once that test has passed. The editor's tree type and the type
// of the tree it holds must both match.
bool shows_tree(const host::SpaceNode& space) {
  return space.link.spacetype == host::SPACE_NODE && names_tree_type(space.tree_idname) &&
         space.nodetree != nullptr && names_tree_type(space.nodetree->idname);
}

const host::ARegion* first_window_region(const host::ScrArea& area) {
  for (auto* region = static_cast<const host::ARegion*>(area.regionbase.first); region != nullptr;
       region = region->next) {
    if (region->regiontype == host::RGN_TYPE_WINDOW) return region;
  }
  return nullptr;
}

// The two globals take a region only while they are null, so later regions of the same pass get
// just their map entry. Registering a region again replaces its tree and drops its marks.
void register_region(const host::ARegion* region, host::bNodeTree* tree) {
  if (v2dRegionG == nullptr) v2dRegionG = region;
  if (v2dG == nullptr) v2dG = &v2dRegionG->v2d;
  NodeRegion& entry = nodeRegionsG[region];
  entry.tree = tree;
  entry.nodeMarks.clear();
}

// The cast relies on SpaceNode starting with its link. Matching spaces of one area share one
// region, so the last of them in the list supplies the tree.
void register_area(const host::ScrArea& area) {
  for (auto* link = static_cast<const host::SpaceLink*>(area.spacedata.first); link != nullptr;
       link = link->next) {
    const auto* space = reinterpret_cast<const host::SpaceNode*>(link);
    if (!shows_tree(*space)) continue;
    const host::ARegion* region = first_window_region(area);
    if (region != nullptr) register_region(region, space->nodetree);
  }
}

}  // namespace

void register_node_editors(const host::bContext* context, bool force) {
  if (!force && v2dRegionG != nullptr && v2dG != nullptr) return;
  nodeRegionsG.clear();
  const host::bScreen* screen = context != nullptr ? context->wm_screen : nullptr;
  if (screen == nullptr) {
    error_box("__", "◆", "screen 二二 NULL", no_screen_report_line, u8"Δ载入v2dLIB", __FILE__);
    return;
  }
  for (auto* area = static_cast<const host::ScrArea*>(screen->areabase.first); area != nullptr;
       area = area->next) {
    if (area->spacetype == host::SPACE_NODE) register_area(*area);
  }
}

// NaN is tested first because it fails both range comparisons and would reach the cast, which is
// undefined for it. The lower test is strict because -2147483648.0 is itself a valid int32.
std::int32_t saturated_int(float value) {
  constexpr float two_to_31 = 2147483648.0F;  // (float)INT32_MAX rounds up to this
  if (std::isnan(value)) return 0;
  if (value >= two_to_31) return std::numeric_limits<std::int32_t>::max();
  if (value < -two_to_31) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

// The mask's extents are subtracted in 64 bits because the difference of two int32 values can
// overflow. With cur 0 to 100 and mask 10 to 210, x = 25 gives 0.25 * 200 + 10 = 60. A cur of zero
// width yields an infinity or NaN, which saturated_int turns into a limit or 0.
MarkPixel map_to_region(const host::View2D& view, float x, float y) {
  const host::rctf& cur = view.cur;
  const host::rcti& mask = view.mask;
  const auto width = static_cast<float>(std::int64_t{mask.xmax} - mask.xmin);
  const auto height = static_cast<float>(std::int64_t{mask.ymax} - mask.ymin);
  const float fx = (x - cur.xmin) / (cur.xmax - cur.xmin) * width + static_cast<float>(mask.xmin);
  const float fy = (y - cur.ymin) / (cur.ymax - cur.ymin) * height + static_cast<float>(mask.ymin);
  return {saturated_int(fx), saturated_int(fy)};
}

void write_mark(std::int32_t* record, MarkPixel pixel) {
  constexpr std::int32_t line_length = 40;
  constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
  record[0] = pixel.x;
  record[1] = pixel.y;
  record[4] = pixel.x;
  // Comparing against top - 40 avoids overflowing the sum: y = 2147483620 lies above 2147483607
  // and becomes top.
  record[5] = pixel.y > top - line_length ? top : pixel.y + line_length;
  record[8] = 0;
  record[9] = 1;
  record[10] = 1;
  record[11] = 1;
}

void draw_node_marks(const host::bContext* context, std::int32_t* count, std::int32_t* records) {
  if (records == nullptr) return;
  const host::ARegion* region = context != nullptr ? context->wm_region : nullptr;
  std::int32_t k = 0;
  const auto found = nodeRegionsG.find(region);
  if (found != nodeRegionsG.end() && found->second.tree != nullptr) {
    for (const auto& entry : found->second.nodeMarks) {
      const std::array<float, 3>& mark = entry.second;
      std::int32_t* record = records + 12 * k;
      // The third component counts only in this test for an empty mark. An empty mark does not
      // advance k, yet its record is written, so the buffer needs room for as many records as
      // there are marks, even when the count comes out lower.
      if (mark[0] * mark[0] + mark[1] * mark[1] + mark[2] * mark[2] < 1e-7F) {
        record[0] = record[1] = record[4] = record[5] = 0;  // the next mark takes this record
        continue;
      }
      write_mark(record, map_to_region(region->v2d, mark[0], mark[1]));
      ++k;
    }
  }
  if (count != nullptr) *count = k;
}

void define_node_marks(std::int32_t n) {
  const char* name = utf8_to_ansi(u8"py_定义画数2d");
  // The fallback matters because printing a null pointer through %s is undefined.
  console_print("《《《  %s ,ciSize一一2d__=%d\n", name != nullptr ? name : "", n);
}

}  // namespace quill::draw
