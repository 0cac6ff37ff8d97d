// The clear of the temporary sets and the reset of their counts: which entries each walk zeroes
// (the in-use range including its last index, or those after n up to the first empty one), what
// stays (curve set 4, entries on an axis plane), walks bounded by what exists (short scratch,
// short items, extreme n), and the console lines.
#include <climits>

#include "draw/definitions.h"
#include "draw_test.h"

namespace quill::draw::testing {
namespace {

class DrawClear : public DrawTest {
 protected:
  // Five points in each curve set (none on an axis plane), the in-use count 2.
  void fill_curves() {
    for (CurveSet* curve : curves()) {
      curve->points.VPoints = points_of(five_points);
      curve->points.VPointsScreen = points_of(five_points);
      curve->points.iPointsUsed = 2;
    }
  }

  static std::vector<CurveSet*> curves() {
    DrawState& s = draw_state();
    return {&s.曲线G1, &s.曲线G2, &s.曲线G3, &s.曲线G4};
  }

  // Which of a set's points are zero now.
  static std::vector<bool> zeroed(const Points& points) {
    std::vector<bool> result;
    for (std::size_t i = 0; i < points.size(); ++i) {
      result.push_back(points[i].v[0] == 0.0F && points[i].v[1] == 0.0F && points[i].v[2] == 0.0F);
    }
    return result;
  }

  const Entries five_points{f4(1, 1, 1), f4(2, 2, 2), f4(3, 3, 3), f4(4, 4, 4), f4(5, 5, 5)};
};

TEST_F(DrawClear, InUseRangeOfCurvePointsIncludingItsLastIndex) {
  fill_curves();
  clear_temporary_sets(-1);
  const std::vector<bool> expected{true, true, true, false, false};
  for (CurveSet* curve : {curves()[0], curves()[1], curves()[2]}) {
    EXPECT_EQ(zeroed(curve->points.VPoints), expected);
    EXPECT_EQ(zeroed(curve->points.VPointsScreen), expected);
    EXPECT_EQ(curve->points.iPointsUsed, 0);
  }
  EXPECT_EQ(zeroed(curves()[3]->points.VPoints), std::vector<bool>(5, false));
  EXPECT_EQ(curves()[3]->points.iPointsUsed, 2);
}

TEST_F(DrawClear, PointsAfterNUpToTheFirstOnAnAxisPlane) {
  fill_curves();
  curves()[0]->points.VPoints[4] = f4(0, 6, 6);  // x = 0 stops the walk
  clear_temporary_sets(2);
  EXPECT_EQ(zeroed(curves()[0]->points.VPoints),
            (std::vector<bool>{false, false, false, true, false}));
  EXPECT_EQ(curves()[0]->points.VPoints[4].v[1], 6.0F);
  EXPECT_EQ(zeroed(curves()[1]->points.VPoints),
            (std::vector<bool>{false, false, false, true, true}));
}

TEST_F(DrawClear, PointsOnAnAxisPlaneStayInTheInUseRange) {
  fill_curves();
  curves()[0]->points.VPoints[1] = f4(0, 2, 2);
  curves()[0]->points.VPoints[2] = f4(3, 0, 3);
  clear_temporary_sets(-1);
  EXPECT_EQ(zeroed(curves()[0]->points.VPoints),
            (std::vector<bool>{true, false, false, false, false}));
}

TEST_F(DrawClear, ExtremeKeepCountsAndInUseCountsStayInsideTheSequences) {
  const struct {
    std::int32_t n;
    std::int32_t in_use;
    std::vector<bool> expected;
  } cases[] = {
      {-5, 2, {true, true, true, true, true}},  // nothing kept: every point up to the end
      {INT_MAX, 2, {false, false, false, false, false}},
      {INT_MIN, 2, {true, true, true, true, true}},
      {-1, INT_MAX, {true, true, true, true, true}},  // the range ends with the sequence
      {-1, INT_MIN, {false, false, false, false, false}},
  };
  for (const auto& c : cases) {
    fill_curves();
    curves()[0]->points.VPointsScreen = points_of({f4(1, 1, 1)});  // shorter than the points
    curves()[0]->points.iPointsUsed = c.in_use;
    clear_temporary_sets(c.n);
    EXPECT_EQ(zeroed(curves()[0]->points.VPoints), c.expected) << c.n << " " << c.in_use;
    EXPECT_EQ(curves()[0]->points.VPointsScreen.size(), 1u);
  }
}

TEST_F(DrawClear, StripsOfTheInUseRangeWhoseSecondPointIsSet) {
  CurveSet& curve = *curves()[1];
  curve.lines.V段序V4乛画 =
      items_of(strip_shape, {Entries(4, f4(1, 1, 1)),
                             {f4(2, 2, 2), f4(0, 0, 5), f4(2, 2, 2), f4(2, 2, 2)},
                             {f4(3, 3, 3)},  // short: nothing to clear
                             Entries(4, f4(4, 4, 4))});
  curve.lines.iStripsUsed = 2;
  clear_temporary_sets(-1);
  const Items& strips = curve.lines.V段序V4乛画;
  EXPECT_EQ(strips.item(0)[3].v[0], 0.0F);
  EXPECT_EQ(strips.item(1)[0].v[0], 2.0F);  // second point at x = y = 0: kept
  EXPECT_EQ(strips.item(2)[0].v[0], 3.0F);
  EXPECT_EQ(strips.item(3)[0].v[0], 4.0F);  // past the in-use range
}

TEST_F(DrawClear, MixedItemsLoseTheirFirstTwoEntries) {
  画厶囗G.VVItems = items_of(quad_shape, {Entries(5, f4(1, 1, 1)),
                                          Entries(5, f4(2, 2, 2)),
                                          {f4(3, 3, 3)},  // lacks the second entry: passed over
                                          Entries(5, f4(4, 4, 4)),
                                          {f4(5, 5, 5), f4(0, 0, 1), f4(5, 5, 5)},
                                          Entries(5, f4(6, 6, 6))});
  clear_temporary_sets(0);
  const Items& items = 画厶囗G.VVItems;
  EXPECT_EQ(items.item(0)[0].v[0], 1.0F);
  EXPECT_EQ(items.item(1)[1].v[0], 0.0F);
  EXPECT_EQ(items.item(1)[2].v[0], 2.0F);
  EXPECT_EQ(items.item(2)[0].v[0], 3.0F);
  EXPECT_EQ(items.item(3)[0].v[0], 0.0F);
  EXPECT_EQ(items.item(5)[0].v[0], 6.0F);  // the walk stopped at item 4
}

TEST_F(DrawClear, MarkersWithShortScratchAndShortItems) {
  画点G.VVMarkers = items_of(marker_shape, {{f4(1, 1, 1), f4(1, 0, 0, 1)},
                                            {f4(0, 2, 2), f4(1, 0, 0, 1)},  // on an axis plane
                                            {f4(3, 3, 3)},                  // position only
                                            {},                             // nothing at all
                                            {f4(5, 5, 5), f4(1, 0, 0, 1)},
                                            {f4(6, 6, 6), f4(1, 0, 0, 1)}});
  画点G.iMarkersUsed = 4;
  // VMarkersScreen stays empty, as a copy-in may leave it.
  clear_temporary_sets(-1);
  const Items& markers = 画点G.VVMarkers;
  EXPECT_EQ(markers.item(0)[1].v[0], 0.0F);
  EXPECT_EQ(markers.item(1)[0].v[1], 2.0F);
  EXPECT_EQ(markers.item(2)[0].v[0], 0.0F);
  EXPECT_EQ(markers.item(4)[0].v[0], 0.0F);  // index 4 = the in-use count: cleared
  EXPECT_EQ(markers.item(5)[0].v[0], 6.0F);
  EXPECT_TRUE(画点G.VMarkersScreen.empty());
  // With n, every marker after it, the walk never stopping early.
  画点G.VVMarkers.item(5)[0] = f4(6, 6, 6);
  画点G.VMarkersScreen = points_of(Entries(6, f4(9, 9, 9)));
  clear_temporary_sets(4);
  EXPECT_EQ(markers.item(5)[0].v[0], 0.0F);
  EXPECT_EQ(画点G.VMarkersScreen[5].v[0], 0.0F);
  EXPECT_EQ(画点G.VMarkersScreen[4].v[0], 9.0F);
}

TEST_F(DrawClear, ConsoleLines) {
  clear_temporary_sets(-1);
  EXPECT_EQ(console.out, name_line("《 《 《 ", u8"〇画dr", " \n"));
  console.out.clear();
  reset_temporary_counts();
  EXPECT_EQ(console.out, name_line("《《《 ", u8"〇画艹dr", " \n"));
}

TEST_F(DrawClear, ResetSetsExactlyTheTemporaryCounts) {
  for (CurveSet* curve : curves()) {
    curve->points.iPointsUsed = 1;
    curve->lines.iStripsUsed = 1;
    curve->lines.iSegmentsUsed = 1;
  }
  画点G.iPointsUsed = 3;
  画点G.iMarkersUsed = 3;
  画线G.iStripsUsed = 3;
  画线G.iSegmentsUsed = 3;
  画厶G.iItemsUsed = 3;
  画囗G.iItemsUsed = 3;
  画厶囗G.iItemsUsed = 3;
  reset_temporary_counts();
  for (CurveSet* curve : {curves()[0], curves()[1], curves()[2]}) {
    EXPECT_EQ(curve->points.iPointsUsed, -1);
    EXPECT_EQ(curve->lines.iStripsUsed, -1);
    EXPECT_EQ(curve->lines.iSegmentsUsed, 1);
  }
  EXPECT_EQ(curves()[3]->points.iPointsUsed, 1);
  EXPECT_EQ(画线G.iSegmentsUsed, -1);
  EXPECT_EQ(画厶囗G.iItemsUsed, -1);
  EXPECT_EQ(画点G.iMarkersUsed, -1);
  EXPECT_EQ(画点G.iPointsUsed, 3);
  EXPECT_EQ(画线G.iStripsUsed, 3);
  EXPECT_EQ(画厶G.iItemsUsed, 3);
  EXPECT_EQ(画囗G.iItemsUsed, 3);
}

}  // namespace
}  // namespace quill::draw::testing
