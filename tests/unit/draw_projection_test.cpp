// The projections: what a fresh library reports, null outputs skipped one by one, the in-use walk
// with its trailing clear and stop, pixels bit for bit in float32 order, every record form's
// slots and strides (records end against a guard page, untouched floats keep a sentinel), items
// short or long of their shape, in-use counts beyond the sequence, views that are missing or
// that see a point behind the eye, markers, and the curve and circle sets.
#include <bit>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <functional>
#include <optional>

#include "draw/definitions.h"
#include "draw/projection.h"
#include "draw_test.h"
#include "host/context_cache.h"

namespace quill::draw::testing {
namespace {

using Expected = std::vector<std::optional<float>>;  // nullopt: the sentinel stays

// The outputs of a set not looked at.
constexpr SetOutput none{nullptr, nullptr, nullptr};

// Comparing bit patterns tells -0.0 from 0.0, which == treats as equal, and lets a NaN equal
// itself.
std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// Compares floats bit for bit with what is expected, the sentinel where nothing is.
void expect_floats(const float* actual, const Expected& expected, const std::string& what) {
  // The length of the expected list decides how far the check goes; floats beyond it are not
  // looked at. An untouched float has to be listed as nullopt, or a stray write to it goes
  // unnoticed.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (expected[i].has_value()) {
      EXPECT_EQ(bits(actual[i]), bits(*expected[i])) << what << ", float " << i;
    } else {
      EXPECT_TRUE(is_sentinel(actual[i])) << what << ", float " << i << " = " << actual[i];
    }
  }
}

class DrawProjection : public DrawTest {
 protected:
  // Caches an 800 by 600 view that the draw calls then read, and returns the same view for
  // expected_pixel. A test that expects pixels has to call it before drawing.
  CachedView perspective() { return cache_view(builder, 800, 600, perspective_matrix()); }

  // Sentinel outputs for one set: a count, `floats` record floats and a colour.
  struct Outputs {
    std::int32_t* count;
    float* records;
    float* colour;
    SetOutput set() const { return {count, records, colour}; }
  };
  // `floats` should be the exact size of the records a test expects. The array ends at a guard
  // page, so one float too many faults instead of landing in spare memory.
  Outputs outputs(std::size_t floats) {
    return {sentinel_ints(builder, 1), sentinel_floats(builder, floats),
            sentinel_floats(builder, 4)};
  }
};

// The colour reported for a set whose colour was not assigned, undefined sets included.
void expect_default_colour(const float* colour) {
  expect_floats(colour, {0.0F, 1.0F, 1.0F, 1.0F}, "colour");
}

TEST_F(DrawProjection, FreshLibraryReportsUndefinedSetsWithoutAView) {
  // The results below hold only while no region has been found, so leftover state from another
  // test would make them meaningless.
  ASSERT_EQ(host::regionG, nullptr);
  std::vector<Outputs> sets;
  for (int i = 0; i < 6; ++i) sets.push_back(outputs(20));
  // The first three sets have a colour output. The other three carry colours inside their records,
  // so null is passed there.
  draw_main_sets(
      sets[0].set(), sets[1].set(), sets[2].set(), {sets[3].count, sets[3].records, nullptr},
      {sets[4].count, sets[4].records, nullptr}, {sets[5].count, sets[5].records, nullptr});
  for (int i = 0; i < 6; ++i) {
    // -1 means that the set was not defined at all. A defined set without items reports 0 instead,
    // as the clamping test further down shows.
    EXPECT_EQ(*sets[static_cast<std::size_t>(i)].count, -1) << i;
    EXPECT_EQ(changed(sets[static_cast<std::size_t>(i)].records, 20).size(), 0u) << i;
  }
  for (int i = 0; i < 3; ++i) expect_default_colour(sets[static_cast<std::size_t>(i)].colour);
  std::int32_t* counts = sentinel_ints(builder, 4);
  // One array serves all four calls, because none of them may write to it.
  float* records = sentinel_floats(builder, 20);
  draw_coloured_segments(&counts[0], records);
  draw_coloured_points(&counts[1], records);
  draw_coloured_strips(&counts[2], records);
  draw_markers(&counts[3], records);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(counts[i], -1);
  EXPECT_EQ(changed(records, 20).size(), 0u);
}

TEST_F(DrawProjection, FreshCurvesAndCirclesReportCountsAndColours) {
  std::vector<Outputs> sets;
  for (int i = 0; i < 10; ++i) sets.push_back(outputs(8));
  SetOutput curve_sets[10];
  for (std::size_t i = 0; i < 10; ++i) curve_sets[i] = sets[i].set();
  // One missing colour output must not stop the set from reporting its count, nor affect the nine
  // sets before it.
  curve_sets[9].colour = nullptr;
  draw_curves(curve_sets);
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(*sets[i].count, -1) << i;
    if (i < 9) expect_default_colour(sets[i].colour);
  }
  EXPECT_TRUE(is_sentinel(sets[9].colour[0]));
  SetOutput circle_sets[8];
  for (std::size_t i = 0; i < 8; ++i) circle_sets[i] = sets[i].set();
  *sets[0].count = 0;
  // Set 0 still held -1 from draw_curves. It was put to 0 just above, so the -1 read next has to
  // come from draw_circles.
  draw_circles(circle_sets);
  EXPECT_EQ(*sets[0].count, -1);
}

TEST_F(DrawProjection, NullOutputsAreSkippedOneByOne) {
  perspective();
  画点G.VPoints = points_of({f4(1, 1, -5)});
  画点G.iPointsUsed = 1;
  画线G.VVSegments = items_of(segment_shape, {{f4(1, 1, -5), f4(2, 1, -5)}});
  画线G.iSegmentsUsed = 1;
  Outputs points = outputs(2);
  Outputs segments = outputs(4);
  Outputs strips = outputs(8);
  // Points without records: skipped whole; segments with neither count nor colour: drawn;
  // strips undefined without records: reported.
  draw_main_sets({points.count, nullptr, points.colour}, strips.set(),
                 {nullptr, segments.records, nullptr}, none, none, none);
  // A defined set needs its record array: without it, neither the count nor the colour is
  // reported, although both pointers are valid.
  EXPECT_EQ(*points.count, sentinel_int);
  EXPECT_TRUE(is_sentinel(points.colour[0]));
  // One segment is two pixel pairs, so four changed floats mean it was drawn in full without a
  // count or colour to report.
  EXPECT_EQ(changed(segments.records, 4).size(), 4u);
  // An undefined set has nothing to write to records, so the missing array does not matter and the
  // -1 and the default colour still come out.
  draw_main_sets(none, {strips.count, nullptr, strips.colour}, none, none, none, none);
  EXPECT_EQ(*strips.count, -1);
  expect_default_colour(strips.colour);
}

TEST_F(DrawProjection, InUseWalkThenTrailingClearUpToTheFirstEmptyPoint) {
  const CachedView view = perspective();
  // Two points are in use. The third lies beyond them and is cleared, the fourth has x = y = 0 and
  // stops the clear, and the fifth is therefore left alone although it is a real point.
  const Entries points{f4(1, 1, -5), f4(-2, 0.5F, -4), f4(3, 3, -3), f4(0, 0, 0), f4(4, 4, -4)};
  画点G.VPoints = points_of(points);
  画点G.iPointsUsed = 2;
  画点G.f4Colour = f4(0.5F, 0.25F, 0.125F, 0.75F);
  Outputs out = outputs(10);
  draw_main_sets(out.set(), none, none, none, none, none);
  const ExpectedPixel p0 = expected_pixel(view, points[0]);
  const ExpectedPixel p1 = expected_pixel(view, points[1]);
  // Floats 0 to 3 are pixels and 4 to 5 the cleared third point. Floats 6 to 9 belong to the stop
  // point and the one after it, so they keep the sentinel.
  expect_floats(out.records, {p0.x, p0.y, p1.x, p1.y, 0.0F, 0.0F, {}, {}, {}, {}}, "points");
  EXPECT_EQ(*out.count, 2);
  expect_floats(out.colour, {0.5F, 0.25F, 0.125F, 0.75F}, "colour");
}

TEST_F(DrawProjection, PixelsFollowTheFloat32OrderBitForBit) {
  const CachedView view = perspective();
  // A hand-checked case: x / W = 0.5 / 5, times 400, plus 400.
  画点G.VPoints = points_of({f4(0.5F, 0, -5), f4(0.1F, 0.7F, -3.3F), f4(-1.7F, 2.9F, -0.31F),
                             f4(123.456F, -7.89F, -1000.5F), f4(1e-3F, 3e-4F, -7e-3F)});
  画点G.iPointsUsed = 5;
  Outputs out = outputs(10);
  draw_main_sets(out.set(), none, none, none, none, none);
  EXPECT_EQ(out.records[0], 440.0F);
  // The points mix large and tiny coordinates, where another order of the float operations, or
  // doing them in double, may round differently. Equality within a tolerance would hide that.
  for (std::size_t i = 0; i < 5; ++i) {
    const ExpectedPixel p = expected_pixel(view, 画点G.VPoints[i]);
    EXPECT_EQ(bits(out.records[2 * i]), bits(p.x)) << i;
    EXPECT_EQ(bits(out.records[2 * i + 1]), bits(p.y)) << i;
  }
}

// ---- Every record form ------------------------------------------------------------------------

struct FormCase {
  const char* name;
  // Puts items and an in-use count into the form's global set. `run` then draws that set, so
  // install has to come first.
  std::function<void(std::vector<Entries>, std::int32_t)> install;
  std::function<void(std::int32_t*, float*)> run;
  // The number of entries in a full item, its colour entry included.
  std::size_t shape;
  std::size_t vertices;
  // The distance from one vertex slot to the next. It is 2 for bare pixel pairs and 4 where two
  // floats after each pair are left unwritten.
  std::size_t vertex_floats;
  // The stride between records: vertices times vertex_floats, plus four for a colour. Triangles
  // take 3 * 4 + 4 = 16 and plain segments 2 * 2 = 4.
  std::size_t record_floats;
  int colour_entry;  // -1: no colour slot
};

// The order matters to WithoutACachedViewEveryEntryIsEmpty, which takes the quads as element 3. A
// form inserted before them would shift that index.
std::vector<FormCase> form_cases() {
  return {
      {"strips",
       [](std::vector<Entries> items, std::int32_t u) {
         画线G.V段序V4乛画 = items_of(strip_shape, items);
         画线G.iStripsUsed = u;
       },
       [](std::int32_t* c, float* r) {
         draw_main_sets(none, {c, r, nullptr}, none, none, none, none);
       },
       4, 4, 2, 8, -1},
      {"segments",
       [](std::vector<Entries> items, std::int32_t u) {
         画线G.VVSegments = items_of(segment_shape, items);
         画线G.iSegmentsUsed = u;
       },
       [](std::int32_t* c, float* r) {
         draw_main_sets(none, none, {c, r, nullptr}, none, none, none);
       },
       2, 2, 2, 4, -1},
      {"triangles",
       [](std::vector<Entries> items, std::int32_t u) {
         画厶G.VVItems = items_of(triangle_shape, items);
         画厶G.iItemsUsed = u;
       },
       [](std::int32_t* c, float* r) {
         draw_main_sets(none, none, none, {c, r, nullptr}, none, none);
       },
       4, 3, 4, 16, 3},
      {"quads",
       [](std::vector<Entries> items, std::int32_t u) {
         画囗G.VVItems = items_of(quad_shape, items);
         画囗G.iItemsUsed = u;
       },
       [](std::int32_t* c, float* r) {
         draw_main_sets(none, none, none, none, {c, r, nullptr}, none);
       },
       5, 4, 4, 20, 4},
      {"coloured segments",
       [](std::vector<Entries> items, std::int32_t u) {
         V段序V3一一画dbG = items_of(3, items);
         iSize一一dbG = u;
       },
       draw_coloured_segments, 3, 2, 4, 12, 2},
      {"coloured points",
       [](std::vector<Entries> items, std::int32_t u) {
         V丅 = items_of(2, items);
         iSize丅dbG = u;
       },
       draw_coloured_points, 2, 1, 4, 8, 1},
      {"coloured strips",
       [](std::vector<Entries> items, std::int32_t u) {
         V条序V5乛画dbG = items_of(5, items);
         iSize乛dbG = u;
       },
       draw_coloured_strips, 5, 4, 4, 20, 4},
  };
}

// An item of the form: distinct points in front of the eye, then its colour.
Entries form_item(const FormCase& form, float base) {
  Entries item;
  for (std::size_t k = 0; k < form.shape; ++k) {
    // x grows by one per entry, so the first two entries differ and the item does not count as
    // empty. z runs from -2 downwards, which keeps the points in front of the perspective eye.
    item.push_back(f4(base + float(k), 0.5F * float(k + 1), -2.0F - float(k), 9.0F));
  }
  if (form.colour_entry >= 0) {
    // The alpha of 0.125 is there to be ignored: expected_record wants 1.0 in that slot.
    item[static_cast<std::size_t>(form.colour_entry)] = f4(0.25F, 0.5F, 0.75F, 0.125F);
  }
  return item;
}

Expected expected_record(const FormCase& form, const CachedView& view, const Entries& item) {
  // Slots not filled below stay nullopt, so the two spare floats after each pair in a four-float
  // vertex have to keep their sentinel.
  Expected record(form.record_floats);
  for (std::size_t k = 0; k < form.vertices; ++k) {
    const ExpectedPixel p = expected_pixel(view, item[k]);
    record[k * form.vertex_floats] = p.x;
    record[k * form.vertex_floats + 1] = p.y;
  }
  if (form.colour_entry >= 0) {
    const float4& colour = item[static_cast<std::size_t>(form.colour_entry)];
    // Forms with a colour use four floats per vertex, so this is the first float after the last
    // vertex: 8 for coloured segments, 16 for quads.
    const std::size_t slot = 4 * form.vertices;
    record[slot] = colour.v[0];
    record[slot + 1] = colour.v[1];
    record[slot + 2] = colour.v[2];
    record[slot + 3] = 1.0F;
  }
  return record;
}

// The record of an item that is cleared: zero pixel pairs, the rest untouched.
Expected cleared_record(const FormCase& form) {
  // A colour slot also stays nullopt: clearing a coloured point zeroes floats 0 and 1 and leaves 2
  // to 7 as they were.
  Expected record(form.record_floats);
  for (std::size_t k = 0; k < form.vertices; ++k) {
    record[k * form.vertex_floats] = 0.0F;
    record[k * form.vertex_floats + 1] = 0.0F;
  }
  return record;
}

TEST_F(DrawProjection, EveryRecordFormHasItsSlotsAndStride) {
  const CachedView view = perspective();
  for (const FormCase& form : form_cases()) {
    // Two items are the least that can show the stride, since a wrong one would put the second
    // record in the wrong place.
    const std::vector<Entries> items{form_item(form, 1.0F), form_item(form, -3.0F)};
    form.install(items, 2);
    std::int32_t count = 0;
    float* records = sentinel_floats(builder, 2 * form.record_floats);  // ends at a guard page
    form.run(&count, records);
    EXPECT_EQ(count, 2) << form.name;
    expect_floats(records, expected_record(form, view, items[0]), form.name);
    expect_floats(records + form.record_floats, expected_record(form, view, items[1]), form.name);
  }
}

TEST_F(DrawProjection, ItemsShortOrLongOfTheirShape) {
  const CachedView view = perspective();
  for (const FormCase& form : form_cases()) {
    Entries longer = form_item(form, 1.0F);
    longer.push_back(f4(7, 7, 7));  // an extra entry: ignored
    Entries shorter = form_item(form, 2.0F);
    // Removes the colour in forms that have one and the last vertex in the others. Either way the
    // item is too short to draw and is cleared as a whole.
    shorter.pop_back();
    const std::vector<Entries> items{shorter, longer, {}, {f4(1, 1, 1)}};
    form.install(items, 4);
    std::int32_t count = 0;
    float* records = sentinel_floats(builder, 4 * form.record_floats);
    form.run(&count, records);
    // Items that are cleared still count: the number reported is that of the items in use, not of
    // those drawn.
    EXPECT_EQ(count, 4) << form.name;
    expect_floats(records, cleared_record(form), std::string(form.name) + " short");
    expect_floats(records + form.record_floats, expected_record(form, view, longer), form.name);
    expect_floats(records + 2 * form.record_floats, cleared_record(form),
                  std::string(form.name) + " none");
    expect_floats(records + 3 * form.record_floats, cleared_record(form),
                  std::string(form.name) + " one");
  }
}

TEST_F(DrawProjection, AColouredItemWithoutEntriesWritesNothingBeforeItsRecord) {
  perspective();
  // The item exists but holds no entries, so there is neither a position nor a colour to read. An
  // index taken back from its end would point before the data.
  V丅 = items_of(2, {{}});
  iSize丅dbG = 1;
  float* records = builder.front_guarded_array<float>(8);  // a write before it faults
  for (int i = 0; i < 8; ++i) records[i] = sentinel();
  std::int32_t count = 0;
  draw_coloured_points(&count, records);
  expect_floats(records, {0.0F, 0.0F, {}, {}, {}, {}, {}, {}}, "empty item");
}

TEST_F(DrawProjection, EmptyItemsAndTheTrailingClearWithItsStop) {
  for (const FormCase& form : form_cases()) {
    const CachedView view = perspective();
    Entries empty = form_item(form, 1.0F);
    // Coloured points have a single vertex, so for them equal entries mean nothing; x = y = 0
    // marks them empty instead, even with z = 3.
    empty[1] = empty[0];  // equal first entries, or x = y = 0 for coloured points
    if (form.vertices == 1) empty[0] = f4(0, 0, 3);
    Entries stop(form.shape, f4(0, 0, 1e-4F));
    // With two items in use, item 0 is drawn and item 1 is cleared as empty. Item 2 is cleared by
    // the trailing clear, which ends at the stop item, so items 3 and 4 keep their sentinels.
    const std::vector<Entries> items{form_item(form, 1.0F), empty, form_item(form, 2.0F), stop,
                                     form_item(form, 3.0F)};
    form.install(items, 2);
    std::int32_t count = 0;
    float* records = sentinel_floats(builder, 5 * form.record_floats);
    form.run(&count, records);
    // The count covers the items in use only; the trailing clear of item 2 does not add to it.
    EXPECT_EQ(count, 2);
    expect_floats(records, expected_record(form, view, items[0]), form.name);
    expect_floats(records + form.record_floats, cleared_record(form),
                  std::string(form.name) + " empty");
    expect_floats(records + 2 * form.record_floats, cleared_record(form),
                  std::string(form.name) + " trailing");
    EXPECT_EQ(changed(records + 3 * form.record_floats, 2 * form.record_floats).size(), 0u)
        << form.name;
  }
}

// ---- Triangles or quads ---------------------------------------------------------------------

TEST_F(DrawProjection, TrianglesOrQuadsPutTheColourAfterTheirVerticesWithAlphaOneTenth) {
  const CachedView view = perspective();
  const float4 colour = f4(0.2F, 0.4F, 0.6F, 0.8F);
  // Both kinds share one five-entry shape. The quad has its colour in entry 4, while the triangle
  // has it in entry 3 and a zero fifth entry.
  const Entries quad{f4(1, 1, -2), f4(2, 1, -2), f4(2, 2, -2), f4(1, 2, -2), colour};
  const Entries triangle{f4(-1, 1, -3), f4(-2, 1, -3), f4(-2, 2, -3), colour, f4(0, 0, 0)};
  画厶囗G.VVItems = items_of(quad_shape, {triangle, quad});
  画厶囗G.iItemsUsed = 2;
  std::int32_t count = 0;
  float* records = sentinel_floats(builder, 40);
  draw_main_sets(none, none, none, none, none, {&count, records, nullptr});
  EXPECT_EQ(count, 2);
  Expected first(20);
  Expected second(20);
  for (std::size_t k = 0; k < 4; ++k) {
    const ExpectedPixel q = expected_pixel(view, quad[k]);
    second[4 * k] = q.x;
    second[4 * k + 1] = q.y;
    // Entry 3 of the triangle is its colour, so projecting it as a fourth vertex would put pixels
    // where the colour belongs.
    if (k == 3) continue;
    const ExpectedPixel t = expected_pixel(view, triangle[k]);
    first[4 * k] = t.x;
    first[4 * k + 1] = t.y;
  }
  // The bits of the float nearest to 0.1. This alpha replaces the 0.8 of the input colour.
  const float alpha = std::bit_cast<float>(0x3DCCCCCDu);
  for (Expected* record : {&first, &second}) {
    // The colour follows the last vertex: 4 * 3 = 12 for the triangle and 4 * 4 = 16 for the quad.
    // Both records are still 20 floats long, so the triangle's floats 16 to 19 stay untouched.
    const std::size_t slot = record == &first ? 12 : 16;
    (*record)[slot] = 0.2F;
    (*record)[slot + 1] = 0.4F;
    (*record)[slot + 2] = 0.6F;
    (*record)[slot + 3] = alpha;
  }
  expect_floats(records, first, "triangle");
  expect_floats(records + 20, second, "quad");
}

TEST_F(DrawProjection, EmptyTriangleKeepsItsColourAndTheClearTakesTheLastItemsVertexCount) {
  perspective();
  const Entries empty_triangle{f4(0, 0, 1), f4(1, 1, 1), f4(0, 0, 2), f4(1, 0, 0, 1), f4(0, 0, 0)};
  // The last item in use, and so the one that sets how many vertex slots the trailing clear
  // zeroes: four.
  const Entries quad{f4(1, 1, -2), f4(2, 1, -2), f4(2, 2, -2), f4(1, 2, -2), f4(1, 0, 0, 1)};
  // Its zero fifth entry makes it a triangle. Its first point is not at x = y = 0, so it is
  // cleared rather than taken as the stop.
  const Entries following{f4(3, 3, 3), f4(3, 3, 3), f4(3, 3, 3), f4(3, 3, 3), f4(0, 0, 0)};
  // Its first two points have x = y = 0 and differ only in z, and still the clear ends here.
  const Entries stop{f4(0, 0, 5), f4(0, 0, 6), f4(1, 1, 1), f4(1, 1, 1), f4(1, 1, 1)};
  画厶囗G.VVItems = items_of(quad_shape, {empty_triangle, quad, following, stop, following});
  画厶囗G.iItemsUsed = 2;
  std::int32_t count = 0;
  float* records = sentinel_floats(builder, 100);
  draw_main_sets(none, none, none, none, none, {&count, records, nullptr});
  // The empty triangle: three vertex slots zeroed, its colour slot (3) untouched.
  expect_floats(records, {0.0F, 0.0F, {}, {}, 0.0F, 0.0F, {}, {}, 0.0F, 0.0F,
                          {},   {},   {}, {}, {},   {},   {}, {}, {},   {}},
                "empty triangle");
  // The trailing clear zeroes the four slots of the last in-use item (a quad), though the item it
  // clears is a triangle; the stop item and the one after stay.
  expect_floats(records + 40, {0.0F, 0.0F, {},   {},   0.0F, 0.0F, {}, {}, 0.0F, 0.0F,
                               {},   {},   0.0F, 0.0F, {},   {},   {}, {}, {},   {}},
                "trailing");
  // The records are 20 floats each, so 60 to 99 are those of the stop item and of the item after
  // it.
  EXPECT_EQ(changed(records + 60, 40).size(), 0u);
}

// ---- Counts beyond the sequence, missing views, points behind the eye ----------------------

TEST_F(DrawProjection, InUseCountsBeyondTheSequenceAreClampedAndReported) {
  perspective();
  画点 record{};
  record.iPointsUsed = 5;
  record.VPoints = points_record(
      builder, {f4(1, 1, -2), f4(2, 2, -2), f4(3, 3, -2), f4(4, 4, -2), f4(5, 5, -2)});
  copy_in(画点G, &record, u8"二画点");
  // Only the sequence is cut; the draw has to take the smaller of 5 and 3. Going by the stored
  // count would read past the points and write a fourth record into the guard page.
  define_main_sets(3, 0, 0, 0, 0, 0, 0);  // truncates the points; the in-use count stays 5
  Outputs out = outputs(6);               // three records, then the guard page
  draw_main_sets(out.set(), none, none, none, none, none);
  EXPECT_EQ(*out.count, 3);
  // Three points of two floats each, all in front of the eye, so every one of the six floats gets
  // a pixel value.
  EXPECT_EQ(changed(out.records, 6).size(), 6u);
  iSize一一dbG = 7;
  V段序V3一一画dbG = items_of(3, {});
  std::int32_t count = 0;
  // An array of no floats starts right at the guard page, so writing even one record faults. Seven
  // items are claimed in use and none exist, which gives a count of 0.
  draw_coloured_segments(&count, sentinel_floats(builder, 0));
  EXPECT_EQ(count, 0);
}

TEST_F(DrawProjection, WithoutACachedViewEveryEntryIsEmpty) {
  // Two points are in use and the third falls to the trailing clear, so all six floats become zero
  // even though none of the points is at x = y = 0.
  画点G.VPoints = points_of({f4(1, 1, -2), f4(2, 2, -2), f4(3, 3, -2)});
  画点G.iPointsUsed = 2;
  画囗G.VVItems = items_of(quad_shape, {Entries(5, f4(1, 2, -3))});
  画囗G.iItemsUsed = 1;
  // Run once for each way of having no view. The outputs are made anew inside, so zeros from the
  // first round cannot pass for those of the second.
  auto run = [&] {
    Outputs points = outputs(6);
    float* quads = sentinel_floats(builder, 20);
    std::int32_t quad_count = 0;
    draw_main_sets(points.set(), none, none, none, {&quad_count, quads, nullptr}, none);
    expect_floats(points.records, {0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F}, "points");
    // A missing view changes the pixels and not the bookkeeping: counts and colours are reported
    // as usual.
    EXPECT_EQ(*points.count, 2);
    expect_default_colour(points.colour);
    expect_floats(quads, cleared_record(form_cases()[3]), "quad");
    EXPECT_EQ(quad_count, 1);
  };
  run();  // nothing cached at all
  // A region search that finds a viewport region without view data.
  host::bScreen* screen = builder.screen();
  // The region is found but carries no view data, which leaves regionG set and rv3dG null. A draw
  // that tested only the region would then read through a null view.
  builder.viewport(screen).region->regiondata = nullptr;
  host::region_search(builder.context(nullptr, nullptr, nullptr, screen), true);
  ASSERT_NE(host::regionG, nullptr);
  ASSERT_EQ(host::rv3dG, nullptr);
  run();
}

TEST_F(DrawProjection, EntriesAtOrBehindThePerspectiveEyeAreEmpty) {
  const CachedView view = perspective();
  // In this view W equals -z, so z = 5 gives a negative W and the two points with z = 0 give W =
  // 0. Dividing by those would mirror the point or yield an infinity. Each has a non-zero x or y,
  // so only W can make it empty.
  const Entries points{f4(0.5F, 0, -5), f4(0.5F, 0, 5), f4(0.5F, 0, 0), f4(0, 0.5F, 0),
                       f4(1, 1, -1)};
  画点G.VPoints = points_of(points);
  画点G.iPointsUsed = 5;
  // The first segment has one end in front of the eye and one behind. It is not clipped: both ends
  // are cleared.
  画线G.VVSegments =
      items_of(segment_shape, {{f4(1, 1, -2), f4(1, 1, 2)}, {f4(1, 1, -2), f4(2, 1, -2)}});
  画线G.iSegmentsUsed = 2;
  Outputs out = outputs(10);
  Outputs segments = outputs(8);
  draw_main_sets(out.set(), none, segments.set(), none, none, none);
  const ExpectedPixel front = expected_pixel(view, points[0]);
  const ExpectedPixel last = expected_pixel(view, points[4]);
  expect_floats(out.records, {front.x, front.y, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F, last.x, last.y},
                "perspective");
  const ExpectedPixel s0 = expected_pixel(view, f4(1, 1, -2));
  const ExpectedPixel s1 = expected_pixel(view, f4(2, 1, -2));
  expect_floats(segments.records, {0.0F, 0.0F, 0.0F, 0.0F, s0.x, s0.y, s1.x, s1.y},
                "segment half behind");
  // An orthographic view (W = 1) draws the same points where they are.
  const CachedView ortho = cache_view(builder, 640, 480, orthographic_matrix(0.5F));
  Outputs flat = outputs(10);
  draw_main_sets(flat.set(), none, none, none, none, none);
  for (std::size_t i = 0; i < 5; ++i) {
    const ExpectedPixel p = expected_pixel(ortho, points[i]);
    EXPECT_EQ(bits(flat.records[2 * i]), bits(p.x)) << i;
    EXPECT_EQ(bits(flat.records[2 * i + 1]), bits(p.y)) << i;
  }
}

// ---- Runs long enough for every lane width -------------------------------------------------

// A scatter of positions with, at positions that move through the lanes, an empty one, one
// behind the eye and one in the eye's plane (W = 0).
Entries scatter(std::size_t count) {
  Entries points;
  for (std::size_t i = 0; i < count; ++i) {
    // The steps of 0.37 and 0.29 miss zero for both a and b, so x = y = 0 occurs only where it is
    // placed on purpose.
    const float a = float((i * 37) % 19) * 0.37F - 3.1F;
    const float b = float((i * 53) % 23) * 0.29F - 2.7F;
    float z = -1.5F - float(i % 5) * 0.7F;
    // The periods 7, 11 and 13 share no factor with lane widths that are powers of two, so the
    // special points drift through the lanes. Where two rules meet, the later one wins: at i = 38
    // both z rules apply and z ends as 0.
    if (i % 7 == 3) z = 2.0F;   // behind the eye
    if (i % 11 == 5) z = 0.0F;  // W = 0
    points.push_back(i % 13 == 6 ? f4(0, 0, z) : f4(a, b, z));
  }
  return points;
}

bool drawable(const ExpectedPixel& p) {
  // A positive W is not enough, since a very small one can overflow the division. isfinite rejects
  // both infinity and NaN.
  return p.w > 0.0F && std::isfinite(p.x) && std::isfinite(p.y);
}

TEST_F(DrawProjection, RunsOfEveryLengthGiveTheBitsOfTheOneAtATimeOrder) {
  const CachedView view = perspective();
  // The range covers runs shorter than a vector as well as full blocks with a remainder. With
  // eight lanes, 27 is three blocks and three points left over.
  for (std::size_t count = 1; count <= 27; ++count) {
    const Entries points = scatter(count);
    画点G.VPoints = points_of(points);
    画点G.iPointsUsed = static_cast<std::int32_t>(count);
    // Sized exactly for this count, so a vector store that runs over the remainder hits the guard
    // page.
    Outputs out = outputs(2 * count);
    draw_main_sets(out.set(), none, none, none, none, none);
    Expected expected;
    for (const float4& p : points) {
      const ExpectedPixel pixel = expected_pixel(view, p);
      // The two reasons for a zero pair are kept apart: x = y = 0 is empty whatever the view says,
      // the rest depends on the projected point.
      const bool drawn = !(p.v[0] == 0.0F && p.v[1] == 0.0F) && drawable(pixel);
      expected.push_back(drawn ? pixel.x : 0.0F);
      expected.push_back(drawn ? pixel.y : 0.0F);
    }
    expect_floats(out.records, expected, "points, count " + std::to_string(count));
  }
}

TEST_F(DrawProjection, ItemRunsOfEveryLengthMatchItemByItemInEveryForm) {
  const CachedView view = perspective();
  for (const FormCase& form : form_cases()) {
    for (std::size_t count = 1; count <= 9; ++count) {
      const Entries entries = scatter(count * form.shape);
      std::vector<Entries> items;
      Expected expected;
      for (std::size_t i = 0; i < count; ++i) {
        Entries item(entries.begin() + static_cast<std::ptrdiff_t>(i * form.shape),
                     entries.begin() + static_cast<std::ptrdiff_t>((i + 1) * form.shape));
        if (form.colour_entry >= 0) {
          // Blue carries the item number, so a colour taken from a neighbouring item shows. The
          // alpha of 0 must come out as 1.
          item[static_cast<std::size_t>(form.colour_entry)] = f4(0.25F, 0.5F, float(i), 0.0F);
        }
        // Items 2 and 6 are made empty, in runs of at least three and seven items. The
        // single-vertex form gets z = -1, in front of the eye, so that x = y = 0 is the only
        // reason to clear it.
        if (i % 4 == 2) {  // empty: the first two the same, or a point at x = y = 0
          if (form.vertices == 1)
            item[0] = f4(0, 0, -1);
          else
            item[1] = item[0];
        }
        // Only the first two entries are compared, and only in x, y and z; the fourth component
        // plays no part.
        bool drawn = form.vertices == 1
                         ? !(item[0].v[0] == 0.0F && item[0].v[1] == 0.0F)
                         : !(item[0].v[0] == item[1].v[0] && item[0].v[1] == item[1].v[1] &&
                             item[0].v[2] == item[1].v[2]);
        for (std::size_t k = 0; k < form.vertices; ++k) {
          // One vertex that cannot be drawn clears the whole item, not just its own slot.
          drawn = drawn && drawable(expected_pixel(view, item[k]));
        }
        const Expected record = drawn ? expected_record(form, view, item) : cleared_record(form);
        expected.insert(expected.end(), record.begin(), record.end());
        items.push_back(item);
      }
      form.install(items, static_cast<std::int32_t>(count));
      std::int32_t count_out = 0;
      float* records = sentinel_floats(builder, form.record_floats * count);
      form.run(&count_out, records);
      expect_floats(records, expected, std::string(form.name) + ", count " + std::to_string(count));
    }
  }
}

TEST_F(DrawProjection, ItemsOfMixedEntryCountsDrawAsUniformOnes) {
  perspective();
  // The same triangles, once as copied in with exact shapes, once after one item grew an extra
  // entry (its pixels come from a run found through the item starts).
  std::vector<Entries> items;
  // Four entries per triangle for 300 triangles. Some fall behind the eye or are empty, so both
  // drawn and cleared records are compared.
  const Entries entries = scatter(4 * 300);
  for (std::size_t i = 0; i < 300; ++i) {
    items.emplace_back(entries.begin() + static_cast<std::ptrdiff_t>(4 * i),
                       entries.begin() + static_cast<std::ptrdiff_t>(4 * i + 4));
  }
  画厶G.VVItems = items_of(triangle_shape, items);
  画厶G.iItemsUsed = 300;
  float* uniform = sentinel_floats(builder, 16 * 300);
  std::int32_t count = 0;
  draw_main_sets(none, none, none, {&count, uniform, nullptr}, none, none);
  // From here on the item starts shift by one entry: item 151 begins at entry 605 instead of 604.
  // Finding it as index times four would use the extra entry as its first vertex.
  items[150].push_back(f4(1, 1, 1));
  画厶G.VVItems = items_of(triangle_shape, items);
  // Without this the second draw could take the same path as the first, and equal results would
  // prove nothing.
  ASSERT_FALSE(画厶G.VVItems.uniform());
  float* mixed = sentinel_floats(builder, 16 * 300);
  draw_main_sets(none, none, none, {&count, mixed, nullptr}, none, none);
  // Comparing raw bytes takes in the floats that stay unwritten as well: both arrays start with
  // the same sentinels, so a stray write in one of them shows.
  EXPECT_EQ(std::memcmp(uniform, mixed, 16 * 300 * sizeof(float)), 0);
}

// ---- Markers, curves, circles ----------------------------------------------------------------

TEST_F(DrawProjection, MarkersAreTrianglesWhoseApexUsesTheHalfWidth) {
  const CachedView view = perspective();
  // The first entry is the position and the second the colour. Its alpha of 0.5 is replaced by 1
  // in the record.
  const Entries marker{f4(1, 2, -4), f4(0.5F, 0.25F, 1, 0.5F)};
  画点G.VVMarkers = items_of(marker_shape, {marker, {f4(0, 0, 7), f4(1, 1, 1)}});
  画点G.iMarkersUsed = 2;
  const ExpectedPixel p = expected_pixel(view, marker[0]);
  // The width starts at 3 and define_marker_width makes it 5, so the narrow case has to run first.
  // For a point at pixel (400, 300), 3 gives (397, 298), (403, 298) and (400, 303), and 5 gives
  // (395, 298), (405, 298) and (400, 305). The base stays 2 below the point in both.
  for (const float w : {3.0F, 5.0F}) {
    if (w == 5.0F) define_marker_width();
    std::int32_t count = 0;
    float* records = sentinel_floats(builder, 32);
    draw_markers(&count, records);
    EXPECT_EQ(count, 2);
    expect_floats(records,
                  {p.x - w,
                   p.y - 2.0F,
                   {},
                   {},
                   p.x + w,
                   p.y - 2.0F,
                   {},
                   {},
                   p.x,
                   p.y + w,
                   {},
                   {},
                   0.5F,
                   0.25F,
                   1.0F,
                   1.0F},
                  "marker");
    // The second marker is empty through x = y = 0, although z is 7. Its three vertex pairs are
    // zeroed, while its colour slot is not written.
    expect_floats(records + 16,
                  {0.0F, 0.0F, {}, {}, 0.0F, 0.0F, {}, {}, 0.0F, 0.0F, {}, {}, {}, {}, {}, {}},
                  "empty marker");
  }
}

TEST_F(DrawProjection, CurveAndCircleSetsDrawIntoTheirOwnOutputs) {
  const CachedView view = perspective();
  DrawState& s = draw_state();
  // Three sets are filled, each in another group and of another kind: points come out in curve
  // output 1, strips in curve output 7 and segments in circle output 3. Output sent to the wrong
  // slot shows as a wrong count.
  s.曲线G2.points.VPoints = points_of({f4(1, 1, -2)});
  s.曲线G2.points.iPointsUsed = 1;
  s.曲线G3.lines.V段序V4乛画 =
      items_of(strip_shape, {Entries{f4(1, 1, -2), f4(2, 1, -2), f4(2, 2, -2), f4(1, 2, -2)}});
  s.曲线G3.lines.iStripsUsed = 1;
  s.曲线G3.lines.f4StripColour = f4(0.5F, 0.5F, 0.5F, 0.5F);
  s.圆1.lines.VVSegments = items_of(segment_shape, {{f4(1, 1, -2), f4(3, 1, -2)}});
  s.圆1.lines.iSegmentsUsed = 1;
  std::vector<Outputs> sets;
  for (int i = 0; i < 10; ++i) sets.push_back(outputs(8));
  SetOutput curve_sets[10];
  for (std::size_t i = 0; i < 10; ++i) curve_sets[i] = sets[i].set();
  draw_curves(curve_sets);
  const ExpectedPixel p = expected_pixel(view, f4(1, 1, -2));
  for (std::size_t i = 0; i < 10; ++i) {
    const bool drawn = i == 1 || i == 7;
    EXPECT_EQ(*sets[i].count, drawn ? 1 : -1) << i;
    // One point changes two floats and one strip of four vertices eight. The sets that report -1
    // leave their records alone.
    EXPECT_EQ(changed(sets[i].records, 8).size(), i == 1 ? 2u : i == 7 ? 8u : 0u) << i;
  }
  EXPECT_EQ(bits(sets[1].records[0]), bits(p.x));
  // The alpha of a set colour is passed on as given, unlike the alpha inside coloured records,
  // which is forced to 1.
  EXPECT_EQ(sets[7].colour[3], 0.5F);
  std::vector<Outputs> circles;
  // Four floats hold exactly one segment record, which is as much as the one filled circle set
  // needs.
  for (int i = 0; i < 8; ++i) circles.push_back(outputs(4));
  SetOutput circle_sets[8];
  for (std::size_t i = 0; i < 8; ++i) circle_sets[i] = circles[i].set();
  draw_circles(circle_sets);
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(*circles[i].count, i == 3 ? 1 : -1) << i;
  EXPECT_EQ(bits(circles[3].records[0]), bits(p.x));
}

}  // namespace
}  // namespace quill::draw::testing
