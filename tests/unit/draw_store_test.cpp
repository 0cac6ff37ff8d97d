// The draw store's definitions and copy-ins: the load state, the sizing rule and its scratch
// sequences, curve, circle and list sizing, deep copies that ignore later caller writes, copies
// from the store's own addresses, malformed records that leave the store whole, and the copy-out
// that hands fresh storage without touching the caller's old one.
#include <cstring>
#include <new>
#include <string>

#include "draw/definitions.h"
#include "draw_test.h"

namespace quill::draw::testing {
namespace {

using DrawDefinitions = DrawTest;
using DrawCopyIn = DrawTest;

// Point i, counted from 1, is (i, 10i, -i), so a value read back names the element it came from:
// index 2 holds (3, 30, -3). A count below one gives an empty sequence.
Entries numbered_points(int count) {
  Entries points;
  for (int i = 1; i <= count; ++i) points.push_back(f4(float(i), float(10 * i), float(-i)));
  return points;
}

// Taking the array by reference fixes its length at seven, one slot per output pointer. The slots
// follow the argument order of define_main_sets, so a test can compare both by index.
void report(std::int32_t (&v)[7]) {
  report_main_sets({&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]});
}

TEST_F(DrawDefinitions, FreshReportWritesMinusOneAndSizesNothing) {
  std::int32_t counts[7];
  report(counts);
  for (std::int32_t count : counts) EXPECT_EQ(count, -1);
  EXPECT_TRUE(画点G.VPoints.empty());
  EXPECT_TRUE(画点G.VVMarkers.empty());
  EXPECT_TRUE(画线G.VVSegments.empty());
  EXPECT_TRUE(画厶囗G.VVItems.empty());
  // The colour is compared byte for byte, which is stricter than a float comparison: -0.0 in place
  // of 0.0 would fail here.
  EXPECT_EQ(std::memcmp(&画点G.f4Colour, &default_colour, sizeof default_colour), 0);
}

TEST_F(DrawDefinitions, MainSetsAndTheirScratchTakeTheirCounts) {
  // Seven different counts make a swapped argument visible, because a count that reached the wrong
  // set would give that set a size belonging to another.
  define_main_sets(4, 5, 6, 7, 8, 9, 10);
  EXPECT_EQ(画点G.VPoints.size(), 4u);
  EXPECT_EQ(画点G.VPointsScreen.size(), 4u);
  EXPECT_EQ(画线G.VVSegments.size(), 5u);
  EXPECT_EQ(画线G.V段序V4乛画.size(), 6u);
  EXPECT_EQ(画点G.VVMarkers.size(), 7u);
  EXPECT_EQ(画点G.VMarkersScreen.size(), 7u);
  EXPECT_EQ(画厶G.VVItems.size(), 8u);
  EXPECT_EQ(画囗G.VVItems.size(), 9u);
  EXPECT_EQ(画厶囗G.VVItems.size(), 10u);
  // New items have their set's shape, every entry zero.
  EXPECT_EQ(画囗G.VVItems.item(8).size(), quad_shape);
  EXPECT_EQ(画线G.V段序V4乛画.item(0).size(), strip_shape);
  EXPECT_EQ(画厶G.VVItems.item(3)[2].v[1], 0.0F);
  // Sizing never sets an in-use count.
  EXPECT_EQ(画点G.iPointsUsed, -1);
  EXPECT_EQ(画厶囗G.iItemsUsed, -1);
  std::int32_t counts[7];
  report(counts);
  // Reporting after sizing must return the same seven counts in the same order. They are given
  // back as set and not as -1, which is what an unsized store reports.
  const std::int32_t expected[7] = {4, 5, 6, 7, 8, 9, 10};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(counts[i], expected[i]) << i;
}

TEST_F(DrawDefinitions, SizingTruncatesKeepsAndIgnoresCountsBelowOne) {
  画点 record{};
  record.iPoints = 5;
  record.iPointsUsed = 5;
  record.VPoints = points_record(builder, numbered_points(5));
  copy_in(画点G, &record, u8"二画点");
  // Only the points have a count above zero, so they are cut from 5 to 3 and the survivors keep
  // their values: index 2 still holds point 3.
  define_main_sets(3, 0, 0, 0, 0, 0, 0);
  ASSERT_EQ(画点G.VPoints.size(), 3u);
  EXPECT_EQ(画点G.VPoints[2].v[0], 3.0F);
  EXPECT_EQ(画点G.iPointsUsed, 5);  // stays, longer than the points now
  define_main_sets(0, -4, 0, 0, 0, 0, 0);
  EXPECT_EQ(画点G.VPoints.size(), 3u);
  EXPECT_EQ(画点G.iPoints, 0);  // the count is set even where nothing is sized
  // Growing from 3 to 6 keeps what is there and fills the rest with zeros. Index 1 still has 10 *
  // 2 = 20 as its second value, while index 5 is a new zero entry.
  define_main_sets(6, 0, 0, 0, 0, 0, 0);
  ASSERT_EQ(画点G.VPoints.size(), 6u);
  EXPECT_EQ(画点G.VPoints[1].v[1], 20.0F);
  EXPECT_EQ(画点G.VPoints[5].v[0], 0.0F);
}

TEST_F(DrawDefinitions, ReportResizesWithCopiedCountsAndResetsTheColour) {
  画点 record{};
  // The record carries counts but no sequences, so the copy-in brings no points or markers. It is
  // the report that then sizes them, to 2 and 1, from the copied counts.
  record.iPoints = 2;
  record.iMarkers = 1;
  record.f4Colour = f4(0.5F, 0.25F, 0.125F, 1.0F);
  copy_in(画点G, &record, u8"二画点");
  std::int32_t counts[7];
  report(counts);
  EXPECT_EQ(counts[0], 2);
  EXPECT_EQ(counts[3], 1);
  EXPECT_EQ(画点G.VPoints.size(), 2u);
  EXPECT_EQ(画点G.VVMarkers.size(), 1u);
  EXPECT_EQ(画点G.f4Colour.v[0], 0.0F);  // a report resets the copied-in colour
  EXPECT_EQ(画点G.f4Colour.v[1], 1.0F);
}

TEST_F(DrawDefinitions, CurveSizingReachesCurvesPointSetAndMixedItems) {
  画点G.iMarkers = 3;  // copied in earlier; the curve sets keep their own (-1: not sized)
  // This one curve set gets a marker count of its own, so the sizing below gives it 2 markers,
  // while the sets still at -1 keep an empty marker sequence.
  draw_state().曲线G2.points.iMarkers = 2;
  // The first three counts go to the curve sets as points, segments and strips. The fourth, 7,
  // sizes both points and markers of the main point set, replacing its marker count of 3, and the
  // fifth, 8, sizes the mixed items.
  define_curve_sets(4, 5, 6, 7, 8);
  EXPECT_EQ(draw_state().marker_half_width, 5);
  EXPECT_EQ(draw_state().print_counter, 5);
  for (const CurveSet* curve : {&draw_state().曲线G1, &draw_state().曲线G4}) {
    EXPECT_EQ(curve->points.VPoints.size(), 4u);
    EXPECT_EQ(curve->points.VPointsScreen.size(), 4u);
    EXPECT_EQ(curve->lines.VVSegments.size(), 5u);
    EXPECT_EQ(curve->lines.V段序V4乛画.size(), 6u);
    EXPECT_TRUE(curve->points.VVMarkers.empty());
    EXPECT_EQ(curve->points.iPoints, 4);
  }
  EXPECT_EQ(draw_state().曲线G2.points.VVMarkers.size(), 2u);
  EXPECT_EQ(draw_state().曲线G2.points.VMarkersScreen.size(), 2u);
  EXPECT_EQ(画点G.VPoints.size(), 7u);
  EXPECT_EQ(画点G.VPointsScreen.size(), 7u);
  EXPECT_EQ(画点G.VVMarkers.size(), 7u);
  EXPECT_EQ(画点G.VMarkersScreen.size(), 7u);
  EXPECT_EQ(画点G.iMarkers, 7);
  EXPECT_EQ(画厶囗G.VVItems.size(), 8u);
  EXPECT_EQ(print_count_flag(), 1);
}

TEST_F(DrawDefinitions, CircleSizingWritesTheOutputsThatExist) {
  std::int32_t first = 0;
  std::int32_t third = 0;
  // A null output is skipped without shifting the others: the third pointer still receives its own
  // value. The sets are sized whether or not every output is given.
  define_circle_sets(&first, nullptr, &third);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(third, 1);
  for (const CircleSet* circle :
       {&draw_state().圆, &draw_state().圆1, &draw_state().圆2, &draw_state().圆3}) {
    EXPECT_EQ(circle->points.VPoints.size(), 1u);
    EXPECT_EQ(circle->points.VVMarkers.size(), 1u);
    EXPECT_EQ(circle->lines.V段序V4乛画.size(), 200u);
    EXPECT_EQ(circle->lines.VVSegments.size(), 200u);
    EXPECT_EQ(circle->lines.iSegments, 200);
  }
  std::int32_t second = 0;
  // With only the middle output given, it receives 200, the same number as the segments and strips
  // in each circle set.
  define_circle_sets(nullptr, &second, nullptr);
  EXPECT_EQ(second, 200);
}

TEST_F(DrawDefinitions, ListSizingAndMarkerWidth) {
  // Each list takes its own count, and the zero leaves the third one empty. The in-use count stays
  // at -1, since sizing a list does not mark its items as used.
  define_lists(2, 3, 0);
  EXPECT_EQ(V丅.size(), 2u);
  EXPECT_EQ(V丅.item(1).size(), 2u);
  EXPECT_EQ(V段序V3一一画dbG.size(), 3u);
  EXPECT_EQ(V段序V3一一画dbG.item(0).size(), 3u);
  EXPECT_TRUE(V条序V5乛画dbG.empty());
  EXPECT_EQ(iSize丅dbG, -1);
  EXPECT_EQ(draw_state().marker_half_width, 3);
  define_marker_width();
  EXPECT_EQ(draw_state().marker_half_width, 5);
  EXPECT_EQ(draw_state().marker_half_height, 2);
  EXPECT_EQ(print_count_flag(), 1);
}

TEST_F(DrawCopyIn, PointSetIsCopiedWholeAndDeep) {
  画点 record{};
  // The tag is eight bytes with no terminator, so it is written and compared with memcpy and
  // memcmp; string functions would read past it.
  std::memcpy(record.tag, "tag-8byt", 8);
  record.iPoints = 3;
  record.iMarkers = 1;
  record.iPointsUsed = 2;
  record.iMarkersUsed = 1;
  record.VPoints = points_record(builder, numbered_points(3));
  // The screen sequence has one point against three in VPoints. Each sequence is copied at its own
  // length, and none is stretched or cut to match another or the counts.
  record.VPointsScreen = points_record(builder, numbered_points(1));
  record.VVMarkers = items_record(builder, {{f4(1, 2, 3), f4(0.5F, 0.5F, 0.5F, 1)}});
  record.f4Colour = f4(0.1F, 0.2F, 0.3F, 0.4F);
  copy_in(画点G, &record, u8"二画点");
  // The caller's storage changes afterwards: the store holds its own copy.
  static_cast<float4*>(record.VPoints.first)[0] = f4(9, 9, 9);
  static_cast<float4*>(static_cast<VectorRecord*>(record.VVMarkers.first)[0].first)[0] =
      f4(9, 9, 9);
  EXPECT_EQ(std::memcmp(画点G.tag, "tag-8byt", 8), 0);
  EXPECT_EQ(画点G.iPointsUsed, 2);
  EXPECT_EQ(画点G.iMarkersUsed, 1);
  ASSERT_EQ(画点G.VPoints.size(), 3u);
  EXPECT_EQ(画点G.VPoints[0].v[0], 1.0F);
  EXPECT_EQ(画点G.VPointsScreen.size(), 1u);
  EXPECT_TRUE(画点G.VMarkersScreen.empty());
  EXPECT_EQ(画点G.VVMarkers.item(0)[0].v[2], 3.0F);
  EXPECT_EQ(画点G.f4Colour.v[3], 0.4F);
  EXPECT_EQ(console.out, "");
}

TEST_F(DrawCopyIn, ItemsKeepTheEntryCountsTheyArriveWith) {
  画厶 record{};
  record.iItemsUsed = 3;
  // Items of 0, 1 and 6 entries arrive and none is padded or trimmed to the set's shape of 4. An
  // item with surplus entries still counts as complete; one with too few does not.
  record.VVItems = items_record(builder, {{}, {f4(1, 1, 1)}, Entries(6, f4(2, 2, 2))});
  copy_in(画厶G, &record, u8"二画厶");
  ASSERT_EQ(画厶G.VVItems.size(), 3u);
  EXPECT_EQ(画厶G.VVItems.item(0).size(), 0u);
  EXPECT_EQ(画厶G.VVItems.item(1).size(), 1u);
  EXPECT_EQ(画厶G.VVItems.item(2).size(), 6u);
  EXPECT_FALSE(画厶G.VVItems.complete(1));
  EXPECT_TRUE(画厶G.VVItems.complete(2));
}

TEST_F(DrawCopyIn, CopyFromStorageTheStoreItselfHoldsReadsBeforeItFrees) {
  画点 first{};
  first.VPoints = points_record(builder, numbered_points(4));
  copy_in(画点G, &first, u8"二画点");
  // A record whose sequence is a part of the store's own points.
  画点 second{};
  // The range covers points 2 and 3 of the four held. Its null end pointer is accepted, because
  // the length comes from first and last alone.
  second.VPoints = VectorRecord{画点G.VPoints.data() + 1, 画点G.VPoints.data() + 3, nullptr};
  copy_in(画点G, &second, u8"二画点");
  ASSERT_EQ(画点G.VPoints.size(), 2u);
  EXPECT_EQ(画点G.VPoints[0].v[0], 2.0F);
  EXPECT_EQ(画点G.VPoints[1].v[0], 3.0F);
}

TEST_F(DrawCopyIn, TheStoresOwnAddressesLeaveItAlone) {
  define_lists(2, 0, 0);
  画点 record{};
  record.iPointsUsed = 4;
  record.VPoints = points_record(builder, numbered_points(2));
  copy_in(画点G, &record, u8"二画点");
  const std::string before = draw_store_dump();
  // The store's set is not laid out as a caller's record, hence the cast. The copy has to
  // recognise the address before reading any field, or it would take the store's own members for
  // record pointers.
  copy_in(画点G, reinterpret_cast<const 画点*>(&画点G), u8"二画点");
  EXPECT_EQ(draw_store_dump(), before);
  // A list record at the list's own address: the list stays, the count is taken.
  const std::int32_t in_use = 1;
  copy_in_list(V丅, iSize丅dbG, &in_use, reinterpret_cast<const VectorRecord*>(&V丅), u8"x");
  EXPECT_EQ(V丅.size(), 2u);
  EXPECT_EQ(iSize丅dbG, 1);
  std::int32_t out_count = 0;
  // Copying out to the list's own address still writes the count, but must not replace the list
  // with a fresh copy of itself.
  copy_out_points_list(&out_count, reinterpret_cast<VectorRecord*>(&V丅));
  EXPECT_EQ(out_count, 1);
  EXPECT_EQ(V丅.size(), 2u);
}

TEST_F(DrawCopyIn, MalformedRecordsLeaveTheStoreWhole) {
  画点 good{};
  good.iPointsUsed = 2;
  good.VPoints = points_record(builder, numbered_points(2));
  good.VVMarkers = items_record(builder, {{f4(1, 1, 1), f4(1, 0, 0)}});
  copy_in(画点G, &good, u8"二画点");
  const std::string before = draw_store_dump();
  float4* storage = builder.guarded_array<float4>(2);
  auto* bytes = reinterpret_cast<unsigned char*>(storage);
  VectorRecord* bad_items = builder.guarded_array<VectorRecord>(2);
  // The first item is well formed and only the second is bad, so a copy that stored items as it
  // went would already have changed the store when it met the fault.
  bad_items[0] = points_record(builder, numbered_points(2));
  bad_items[1] = VectorRecord{storage + 1, storage, nullptr};
  // Each case spoils one sequence and leaves the other empty, which is valid. The partial lengths
  // are not whole elements: 20 bytes is one 16-byte float4 and 4 more, and 30 bytes is one
  // VectorRecord of three 8-byte pointers and 6 more.
  const struct {
    const char* what;
    VectorRecord points;
    VectorRecord markers;
  } cases[] = {
      {"last before first", {storage + 1, storage, storage + 2}, {}},
      {"first null, last set", {nullptr, storage + 1, nullptr}, {}},
      {"first set, last null", {storage, nullptr, nullptr}, {}},
      {"partial element", {storage, bytes + 20, nullptr}, {}},
      {"partial item record",
       {},
       {bad_items, reinterpret_cast<unsigned char*>(bad_items) + 30, nullptr}},
      {"malformed inner item", {}, {bad_items, bad_items + 2, bad_items + 2}},
  };
  for (const auto& c : cases) {
    console.out.clear();
    画点 record{};
    // A value the store does not hold, so the dump would differ if the plain fields were copied
    // before the sequences had been checked.
    record.iPointsUsed = 77;
    record.VPoints = c.points;
    record.VVMarkers = c.markers;
    copy_in(画点G, &record, u8"二画点");
    EXPECT_EQ(draw_store_dump(), before) << c.what;
    EXPECT_EQ(console.out,
              name_line("★★★ ", u8"二画点", ": malformed sequence record, nothing copied\n"))
        << c.what;
  }
}

TEST_F(DrawCopyIn, NullInputsChangeNothing) {
  // With every main set holding one element, a null input that cleared or resized a set would show
  // in the dump.
  define_main_sets(1, 1, 1, 1, 1, 1, 1);
  const std::string before = draw_store_dump();
  // The casts give the null a record type, which a bare nullptr lacks, so that the matching
  // copy-in is chosen. The quad set takes the same record type as the triangle set.
  copy_in(画点G, static_cast<const 画点*>(nullptr), u8"二画点");
  copy_in(画线G, static_cast<const 画线*>(nullptr), u8"二画线");
  copy_in(画囗G, static_cast<const 画厶*>(nullptr), u8"二画囗");
  const VectorRecord list = items_record(builder, {{f4(1, 1, 1), f4(1, 1, 1)}});
  const std::int32_t in_use = 1;
  // A list copy needs both the count and the list. If either is null, the other is ignored too, so
  // count and items cannot come from different calls.
  copy_in_list(V丅, iSize丅dbG, nullptr, &list, u8"三VV2丅画db");
  copy_in_list(V丅, iSize丅dbG, &in_use, nullptr, u8"三VV2丅画db");
  copy_out_points_list(nullptr, nullptr);
  EXPECT_EQ(draw_store_dump(), before);
  EXPECT_EQ(console.out, "");
}

TEST_F(DrawCopyIn, ListsTakeCountAndItems) {
  const std::int32_t in_use = 5;  // more than the items: kept, the projections clamp it
  const VectorRecord list = items_record(builder, {{f4(1, 2, 3), f4(4, 5, 6), f4(7, 8, 9)}});
  copy_in_list(V段序V3一一画dbG, iSize一一dbG, &in_use, &list, u8"三V段序V3一一画db");
  EXPECT_EQ(iSize一一dbG, 5);
  ASSERT_EQ(V段序V3一一画dbG.size(), 1u);
  EXPECT_EQ(V段序V3一一画dbG.item(0)[2].v[1], 8.0F);
  // The same record feeds a second list, which works because the first copy took nothing away from
  // the caller's storage.
  copy_in_list(V段序V2一一卅彡画G, iSize卅彡G, &in_use, &list, u8"三V段序V2一一卅彡画G");
  EXPECT_EQ(iSize卅彡G, 5);
  EXPECT_EQ(V段序V2一一卅彡画G.item(0).size(), 3u);
}

TEST_F(DrawCopyIn, CopyOutHandsFreshStorageAndNeverTouchesTheOldOne) {
  const std::int32_t in_use = 2;
  // Items of 2, 0 and 1 entries cover the empty item in the middle. The in-use count of 2 is
  // passed on separately and does not limit the copy-out: all three items are handed over.
  const VectorRecord list =
      items_record(builder, {{f4(1, 2, 3), f4(0, 1, 0, 1)}, {}, {f4(4, 5, 6)}});
  copy_in_list(V丅, iSize丅dbG, &in_use, &list, u8"三VV2丅画db");
  // The caller's vector holds storage of another heap: a guarded block, read-only from here on.
  float4* foreign = builder.guarded_array<float4>(1);
  foreign[0] = f4(7, 7, 7);
  VectorRecord out{foreign, foreign + 1, foreign + 1};
  std::int32_t count = 0;
  copy_out_points_list(&count, &out);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(foreign[0].v[0], 7.0F);
  ASSERT_NE(out.first, static_cast<void*>(foreign));
  const auto outer = elements_of<VectorRecord>(&out);
  ASSERT_EQ(outer.size(), 3u);
  EXPECT_EQ(elements_of<float4>(&outer[0]).size(), 2u);
  EXPECT_EQ(elements_of<float4>(&outer[0])[1].v[1], 1.0F);
  // An empty item goes out as a record of null pointers, with no block allocated for it.
  EXPECT_EQ(outer[1].first, nullptr);
  EXPECT_EQ(outer[1].end, nullptr);
  EXPECT_EQ(elements_of<float4>(&outer[2])[0].v[2], 6.0F);
  // The caller owns the handed-out blocks and frees them with the global operator delete. Inner
  // blocks go first, because their addresses are stored in the outer block; deleting the empty
  // item's null pointer does nothing.
  for (const VectorRecord& item : outer) ::operator delete(item.first);
  ::operator delete(out.first);
}

}  // namespace
}  // namespace quill::draw::testing

namespace quill::draw::testing {
namespace {

TEST_F(DrawCopyIn, TheStoreCheckSeesASequenceOfTheWrongShape) {
  EXPECT_TRUE(draw_store_violations().empty());
  画厶G.VVItems = items_of(quad_shape, {Entries(5, f4(1, 1, 1))});  // triangles hold items of 4
  // The result is saved before the reset clears the bad item, and the reset comes before the
  // assertions. A failing ASSERT returns at once, and the fixture's TearDown would then report the
  // same violation again.
  const std::vector<std::string> violations = draw_store_violations();
  reset_draw_state();  // the check after the test finds the store whole again
  ASSERT_EQ(violations.size(), 1u);
  EXPECT_NE(violations[0].find("画厶G"), std::string::npos) << violations[0];
}

}  // namespace
}  // namespace quill::draw::testing
