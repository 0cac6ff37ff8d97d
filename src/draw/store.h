// The overlay drawing subsystem's process-wide state, one record: the draw-set store (point, line
// and polygon sets, circle and curve sets, the four lists with their in-use counts, the marker
// size and the print counter), the label store and the node-editor overlay's registrations. The
// names the system gives these globals are references into the record. Only the definition and
// copy-in operations write the draw sets; the projections read them.
//
// Invariants the readers rely on (checked by the test bench's store check): every sequence is in
// the store's own storage; scratch sequences may be shorter than what they go with; in-use
// counts may exceed their sequence's length (the readers clamp them) and items may have fewer
// entries than their shape (the readers treat them as holding nothing).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "draw/sequences.h"
#include "host/layout.h"

namespace quill::draw {

inline constexpr float4 default_colour{{0.0F, 1.0F, 1.0F, 1.0F}};

// Item shapes: the entry count of every item a definition creates.
inline constexpr std::size_t marker_shape = 2;    // position, colour
inline constexpr std::size_t segment_shape = 2;   // point, point
inline constexpr std::size_t strip_shape = 4;     // four points
inline constexpr std::size_t triangle_shape = 4;  // three points, colour
inline constexpr std::size_t quad_shape = 5;      // four points, colour
inline constexpr std::size_t label_shape = 2;     // position, colour

// Allocation counts are -1 until a definition or copy-in sets them; in-use counts are -1 (nothing
// defined) until a copy-in, the clear or the reset sets them.
struct PointSet {
  unsigned char tag[8] = {};
  std::int32_t iPoints = -1;
  std::int32_t iMarkers = -1;
  std::int32_t iPointsUsed = -1;
  std::int32_t iMarkersUsed = -1;
  Points VPoints;
  Points VPointsScreen;
  Points VMarkersScreen;
  Items VVMarkers{marker_shape};
  float4 f4Colour = default_colour;
};

struct LineSet {
  unsigned char tag[8] = {};
  std::int32_t iStrips = -1;
  std::int32_t iSegments = -1;
  std::int32_t iStripsUsed = -1;
  std::int32_t iSegmentsUsed = -1;
  Items V段序V4乛画{strip_shape};
  Items VVSegments{segment_shape};
  float4 f4StripColour = default_colour;
  float4 f4SegmentColour = default_colour;
};

struct PolygonSet {
  explicit PolygonSet(std::size_t shape) : VVItems(shape) {}
  unsigned char tag[8] = {};
  std::int32_t iItems = -1;
  std::int32_t iItemsUsed = -1;
  Items VVItems;
};

struct CircleSet {
  const char* name;  // UTF-8
  PointSet points;
  LineSet lines;
};

struct CurveSet {
  PointSet points;
  LineSet lines;
};

// A node editor's main region as registered: the tree it shows and the marks drawn over it (keyed
// by an int32 no operation assigns yet; a mark is x, y, z in the editor's view space).
struct NodeRegion {
  host::bNodeTree* tree = nullptr;
  std::unordered_map<std::int32_t, std::array<float, 3>> nodeMarks;
};

struct DrawState {
  PointSet 画点G;
  LineSet 画线G;
  PolygonSet 画厶G{triangle_shape};
  PolygonSet 画囗G{quad_shape};
  PolygonSet 画厶囗G{quad_shape};
  CircleSet 圆{u8"圆", {}, {}};
  CircleSet 圆1{u8"圆1", {}, {}};
  CircleSet 圆2{u8"圆2", {}, {}};
  CircleSet 圆3{u8"圆3", {}, {}};
  CurveSet 曲线G1, 曲线G2, 曲线G3, 曲线G4;

  Items V丅{2};
  Items V段序V3一一画dbG{3};
  Items V条序V5乛画dbG{5};
  Items V段序V2一一卅彡画G{2};
  std::int32_t iSize丅dbG = -1;
  std::int32_t iSize一一dbG = -1;
  std::int32_t iSize乛dbG = -1;
  std::int32_t iSize卅彡G = -1;

  std::int32_t marker_half_width = 3;
  std::int32_t marker_half_height = 2;
  std::int32_t print_counter = 5;

  // Labels: no operation fills them yet; the projections draw whatever they hold.
  Items V字画G{label_shape};
  std::int32_t iSize字画G = -1;
  std::vector<std::string> V字G;
  Items V数画G{label_shape};
  std::int32_t iSize数画G = -1;

  // Node editors showing the add-on's tree, by main region. v2dRegionG and v2dG record the first
  // registration only; they are tested for null, never read through (they go stale).
  std::unordered_map<const host::ARegion*, NodeRegion> nodeRegionsG;
  const host::ARegion* v2dRegionG = nullptr;
  const host::View2D* v2dG = nullptr;
};

DrawState& draw_state();

// Returns the whole subsystem to its state at load (defaults included).
void reset_draw_state();

// The store under its names.
inline PointSet& 画点G = draw_state().画点G;
inline LineSet& 画线G = draw_state().画线G;
inline PolygonSet& 画厶G = draw_state().画厶G;
inline PolygonSet& 画囗G = draw_state().画囗G;
inline PolygonSet& 画厶囗G = draw_state().画厶囗G;
inline CircleSet& 圆 = draw_state().圆;
inline CircleSet& 圆1 = draw_state().圆1;
inline CircleSet& 圆2 = draw_state().圆2;
inline CircleSet& 圆3 = draw_state().圆3;
inline CurveSet& 曲线G1 = draw_state().曲线G1;
inline CurveSet& 曲线G2 = draw_state().曲线G2;
inline CurveSet& 曲线G3 = draw_state().曲线G3;
inline CurveSet& 曲线G4 = draw_state().曲线G4;
inline Items& V丅 = draw_state().V丅;
inline Items& V段序V3一一画dbG = draw_state().V段序V3一一画dbG;
inline Items& V条序V5乛画dbG = draw_state().V条序V5乛画dbG;
inline Items& V段序V2一一卅彡画G = draw_state().V段序V2一一卅彡画G;
inline std::int32_t& iSize丅dbG = draw_state().iSize丅dbG;
inline std::int32_t& iSize一一dbG = draw_state().iSize一一dbG;
inline std::int32_t& iSize乛dbG = draw_state().iSize乛dbG;
inline std::int32_t& iSize卅彡G = draw_state().iSize卅彡G;
inline auto& V字画G = draw_state().V字画G;
inline auto& iSize字画G = draw_state().iSize字画G;
inline auto& V字G = draw_state().V字G;
inline auto& V数画G = draw_state().V数画G;
inline auto& iSize数画G = draw_state().iSize数画G;
inline auto& nodeRegionsG = draw_state().nodeRegionsG;
inline auto& v2dRegionG = draw_state().v2dRegionG;
inline auto& v2dG = draw_state().v2dG;

}  // namespace quill::draw
