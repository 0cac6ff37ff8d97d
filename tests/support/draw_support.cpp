// The overlay drawing tests' bench: sentinel arrays, caller-side records, store sequences, the
// cached view, expected pixels and the store's invariant check.
#include "support/draw_support.h"

#include <bit>

#include "host/context_cache.h"

namespace quill::draw::testing {

// Supplies the overlay drawing tests with inputs and judges what comes out. Output arrays start
// full of a sentinel and are scanned afterwards for changed slots; caller records and store
// sequences are built from the same plain entry lists. A cached view carries the region size and
// matrix from which the reference pixel is computed. The dump and the violation check both read
// the one store behind draw_state(), the first to compare it before and after a call, the second
// to test its structure.
float sentinel() { return std::bit_cast<float>(sentinel_bits); }

// Compares bits, because the sentinel is a NaN and a float comparison with == would be false even
// for an untouched slot.
bool is_sentinel(float value) { return std::bit_cast<std::uint32_t>(value) == sentinel_bits; }

float* sentinel_floats(HostBuilder& builder, std::size_t count) {
  float* floats = builder.guarded_array<float>(count);
  for (std::size_t i = 0; i < count; ++i) floats[i] = sentinel();
  return floats;
}

std::int32_t* sentinel_ints(HostBuilder& builder, std::size_t count) {
  std::int32_t* ints = builder.guarded_array<std::int32_t>(count);
  for (std::size_t i = 0; i < count; ++i) ints[i] = sentinel_int;
  return ints;
}

// Indices come back in ascending order: writes to slots 0 and 2 of four give {0, 2}. A slot
// rewritten with the sentinel's own bits counts as unchanged.
std::vector<std::size_t> changed(const float* floats, std::size_t count) {
  std::vector<std::size_t> indices;
  for (std::size_t i = 0; i < count; ++i) {
    if (!is_sentinel(floats[i])) indices.push_back(i);
  }
  return indices;
}

VectorRecord points_record(HostBuilder& builder, const Entries& points) {
  if (points.empty()) return VectorRecord{nullptr, nullptr, nullptr};
  float4* storage = builder.guarded_array<float4>(points.size());
  std::memcpy(storage, points.data(), points.size() * sizeof(float4));
  // The last two pointers are equal, so the record shows no spare capacity. Three points put both
  // 48 bytes after the start.
  return VectorRecord{storage, storage + points.size(), storage + points.size()};
}

VectorRecord items_record(HostBuilder& builder, const std::vector<Entries>& items) {
  if (items.empty()) return VectorRecord{nullptr, nullptr, nullptr};
  VectorRecord* outer = builder.guarded_array<VectorRecord>(items.size());
  // Each item gets a guarded array of its own, and an empty item becomes an all-null record inside
  // the outer array. Item lengths are taken as given, so uneven ones can be built.
  for (std::size_t i = 0; i < items.size(); ++i) outer[i] = points_record(builder, items[i]);
  return VectorRecord{outer, outer + items.size(), outer + items.size()};
}

Points points_of(const Entries& points) {
  Points table;
  for (const float4& p : points) table.push_back(p);
  return table;
}

// The shape goes only to the constructor; item lengths are not compared with it here.
Items items_of(std::size_t shape, const std::vector<Entries>& items) {
  Items sequence(shape);
  for (const Entries& item : items) sequence.push_item(item);
  return sequence;
}

Matrix perspective_matrix() {
  Matrix p{};
  p.m[0][0] = 1.0F;
  p.m[1][1] = 1.0F;
  p.m[2][2] = -1.0F;
  p.m[2][3] = -1.0F;  // W = -z: points in front of the eye (z < 0) have W > 0
  p.m[3][2] = -0.2F;
  p.m[3][3] = 0.0F;
  return p;
}

// With scale 0.5 the point (1, 1, z) lands on x 0.75 and y 0.375. The two offsets differ in size
// and sign, so swapped axes change the result.
Matrix orthographic_matrix(float scale) {
  Matrix o{};
  o.m[0][0] = scale;
  o.m[1][1] = scale;
  o.m[2][2] = -scale;
  o.m[3][0] = 0.25F;
  o.m[3][1] = -0.125F;
  o.m[3][3] = 1.0F;
  return o;
}

CachedView cache_view(HostBuilder& builder, std::int16_t winx, std::int16_t winy,
                      const Matrix& persmat) {
  host::bScreen* screen = builder.screen();
  const HostBuilder::Viewport viewport = builder.viewport(screen);
  viewport.region->winx = winx;
  viewport.region->winy = winy;
  std::memcpy(viewport.view->persmat, persmat.m, sizeof persmat.m);
  // Runs after the size and matrix are written, so the search meets the finished viewport. The
  // result points at the live structures: a later change to persmat also changes what
  // expected_pixel computes.
  host::region_search(builder.context(nullptr, nullptr, nullptr, screen), true);
  return {viewport.region, viewport.view};
}

ExpectedPixel expected_pixel(const CachedView& view, const float4& p) {
  const auto& m = view.view->persmat;
  float sum[3];
  // Row 2, the depth, is not needed for a pixel; row 3, the W sum, goes into slot 2. The point's
  // own fourth component is ignored and column 3 is added as if it were 1.
  for (int row : {0, 1, 3}) {
    // One operation per statement fixes the order of the roundings. Float addition is not
    // associative, so regrouping the sums could change the last bits.
    float s = p.v[0] * m[0][row];
    s = s + p.v[1] * m[1][row];
    s = s + p.v[2] * m[2][row];
    s = s + m[3][row];
    sum[row == 3 ? 2 : row] = s;
  }
  // Half of an odd size keeps its fraction: 101 pixels give 50.5.
  const float hx = static_cast<float>(static_cast<double>(view.region->winx) * 0.5);
  const float hy = static_cast<float>(static_cast<double>(view.region->winy) * 0.5);
  // With x 1, W 4 and a width of 200 this runs 0.25, 25, 125. A W of zero is not caught and yields
  // an infinity or NaN; W is returned beside the pixel.
  float x = sum[0] / sum[2];
  x = x * hx;
  x = x + hx;
  float y = sum[1] / sum[2];
  y = y * hy;
  y = y + hy;
  return {x, y, sum[2]};
}

namespace {

void check_items(const char* name, const Items& items, std::size_t shape,
                 std::vector<std::string>& violations) {
  if (items.shape() != shape) violations.push_back(std::string(name) + ": shape changed");
  std::size_t entries = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto item = items.item(i);
    // Checked in one direction only: a sequence that does not claim to be uniform may hold items
    // of any length.
    if (items.uniform() && item.size() != items.shape()) {
      violations.push_back(std::string(name) + ": uniform, yet item " + std::to_string(i) +
                           " has " + std::to_string(item.size()) + " entries");
    }
    // Each item must begin where the one before it ended, so after an item of three entries at b
    // the next begins at b + 3.
    if (i > 0 && item.data() != items.item(i - 1).data() + items.item(i - 1).size()) {
      violations.push_back(std::string(name) + ": item " + std::to_string(i) + " not in order");
    }
    entries += item.size();
  }
  // Adjacency alone would miss entries left over after the last item. Items of 3 and 2 entries
  // need a total of 5.
  if (entries != items.entry_total()) {
    violations.push_back(std::string(name) + ": items do not cover the entries");
  }
}

void check_point_set(const char* name, const PointSet& set, std::vector<std::string>& out) {
  // The temporary string lives until the end of the full expression, so the pointer stays valid
  // throughout the call.
  check_items((std::string(name) + " markers").c_str(), set.VVMarkers, marker_shape, out);
}

void check_line_set(const char* name, const LineSet& set, std::vector<std::string>& out) {
  check_items((std::string(name) + " strips").c_str(), set.V段序V4乛画, strip_shape, out);
  check_items((std::string(name) + " segments").c_str(), set.VVSegments, segment_shape, out);
}

void dump(std::string& out, const float4& value) {
  // Writing the bits as integers keeps 0 and -0 apart, as well as NaNs with different payloads,
  // which decimal text could merge.
  for (float f : value.v) out += std::to_string(std::bit_cast<std::uint32_t>(f)) + ",";
  out += ";";
}

void dump(std::string& out, const Points& points) {
  out += "[" + std::to_string(points.size()) + ":";
  for (std::size_t i = 0; i < points.size(); ++i) dump(out, points[i]);
  out += "]";
}

// The parentheses record where items split, so three entries grouped as 1 + 2 read differently
// from 2 + 1.
void dump(std::string& out, const Items& items) {
  out += "{" + std::to_string(items.size()) + ":";
  for (std::size_t i = 0; i < items.size(); ++i) {
    out += "(";
    for (const float4& entry : items.item(i)) dump(out, entry);
    out += ")";
  }
  out += "}";
}

void dump_counts(std::string& out, std::initializer_list<std::int32_t> counts) {
  for (std::int32_t count : counts) out += std::to_string(count) + " ";
}

// Taking the array by reference keeps its length, so all eight bytes are written even when one of
// them is zero.
void dump(std::string& out, const unsigned char (&tag)[8]) {
  for (unsigned char byte : tag) out += std::to_string(byte) + ".";
}

void dump(std::string& out, const PointSet& set) {
  dump(out, set.tag);
  dump_counts(out, {set.iPoints, set.iMarkers, set.iPointsUsed, set.iMarkersUsed});
  dump(out, set.VPoints);
  dump(out, set.VPointsScreen);
  dump(out, set.VMarkersScreen);
  dump(out, set.VVMarkers);
  dump(out, set.f4Colour);
  out += "\n";
}

void dump(std::string& out, const LineSet& set) {
  dump(out, set.tag);
  dump_counts(out, {set.iStrips, set.iSegments, set.iStripsUsed, set.iSegmentsUsed});
  dump(out, set.V段序V4乛画);
  dump(out, set.VVSegments);
  dump(out, set.f4StripColour);
  dump(out, set.f4SegmentColour);
  out += "\n";
}

void dump(std::string& out, const PolygonSet& set) {
  dump(out, set.tag);
  dump_counts(out, {set.iItems, set.iItemsUsed});
  dump(out, set.VVItems);
  out += "\n";
}

}  // namespace

std::string draw_store_dump() {
  std::string out;
  const DrawState& s = draw_state();
  dump(out, s.画点G);
  dump(out, s.画线G);
  // The list holds pointers because an initializer list of the sets themselves would copy them.
  for (const PolygonSet* set : {&s.画厶G, &s.画囗G, &s.画厶囗G}) dump(out, *set);
  for (const CircleSet* circle : {&s.圆, &s.圆1, &s.圆2, &s.圆3}) {
    dump(out, circle->points);
    dump(out, circle->lines);
  }
  for (const CurveSet* curve : {&s.曲线G1, &s.曲线G2, &s.曲线G3, &s.曲线G4}) {
    dump(out, curve->points);
    dump(out, curve->lines);
  }
  for (const Items* list :
       {&s.V丅, &s.V段序V3一一画dbG, &s.V条序V5乛画dbG, &s.V段序V2一一卅彡画G}) {
    dump(out, *list);
  }
  dump_counts(out, {s.iSize丅dbG, s.iSize一一dbG, s.iSize乛dbG, s.iSize卅彡G, s.marker_half_width,
                    s.marker_half_height, s.print_counter});
  return out;
}

std::vector<std::string> draw_store_violations() {
  std::vector<std::string> out;
  DrawState& s = draw_state();
  check_point_set("画点G", s.画点G, out);
  check_line_set("画线G", s.画线G, out);
  check_items("画厶G", s.画厶G.VVItems, triangle_shape, out);
  check_items("画囗G", s.画囗G.VVItems, quad_shape, out);
  check_items("画厶囗G", s.画厶囗G.VVItems, quad_shape, out);
  for (const CircleSet* circle : {&s.圆, &s.圆1, &s.圆2, &s.圆3}) {
    check_point_set(circle->name, circle->points, out);
    check_line_set(circle->name, circle->lines, out);
  }
  for (const CurveSet* curve : {&s.曲线G1, &s.曲线G2, &s.曲线G3, &s.曲线G4}) {
    check_point_set("curve", curve->points, out);
    check_line_set("curve", curve->lines, out);
  }
  check_items("V丅", s.V丅, 2, out);
  check_items("V段序V3一一画dbG", s.V段序V3一一画dbG, 3, out);
  check_items("V条序V5乛画dbG", s.V条序V5乛画dbG, 5, out);
  check_items("V段序V2一一卅彡画G", s.V段序V2一一卅彡画G, 2, out);
  check_items("V字画G", s.V字画G, label_shape, out);
  check_items("V数画G", s.V数画G, label_shape, out);
  // Both pointers must be null or both set, and when set the view must be the one embedded in that
  // same region.
  if ((s.v2dRegionG == nullptr) != (s.v2dG == nullptr) ||
      (s.v2dRegionG != nullptr && s.v2dG != &s.v2dRegionG->v2d)) {
    out.push_back("v2dG is not the first registered region's View2D");
  }
  for (const auto& entry : s.nodeRegionsG) {
    if (entry.first == nullptr) out.push_back("nodeRegionsG: a null region");
  }
  return out;
}

}  // namespace quill::draw::testing
