// The copy-ins, which replace a draw set or list with a deep copy of a caller's record, and the
// copy-out of V丅. Each checks every vector record it will read, builds every new sequence, and
// only then changes the store, so a malformed record or a failed allocation leaves it whole, and
// caller storage that overlaps the store's own is read before anything of the store is freed.
#include <cstring>
#include <optional>
#include <utility>

#include "diag/diag.h"
#include "draw/definitions.h"

namespace quill::draw {

namespace {

// A caller's sequence record that is the store's own sequence (the same address) stays as it is.
bool is_own(const VectorRecord& record, const void* own_sequence) {
  return static_cast<const void*>(&record) == own_sequence;
}

// One sequence of a copy-in: its new contents, or none when it stays.
template <class Sequence>
struct Part {
  Sequence* target;
  std::optional<Sequence> copy;
  void commit() noexcept {
    if (copy.has_value()) std::swap(*target, *copy);
  }
};

Part<Points> points_part(Points& target, const VectorRecord& record) {
  if (is_own(record, &target)) return {&target, std::nullopt};
  return {&target, copy_of(record)};
}

Part<Items> items_part(Items& target, const VectorRecord& record) {
  if (is_own(record, &target)) return {&target, std::nullopt};
  return {&target, Items::copy_of(target.shape(), record)};
}

// Whether a caller's sequence can be read: the store's own, or well formed.
bool readable(const VectorRecord& record, const Points& own) {
  return is_own(record, &own) || points_well_formed(record);
}
bool readable(const VectorRecord& record, const Items& own) {
  return is_own(record, &own) || items_well_formed(record);
}

void report_malformed(const char* utf8_export) {
  const char* name = utf8_to_ansi(utf8_export);
  console_print("★★★ %s: malformed sequence record, nothing copied\n", name != nullptr ? name : "");
}

}  // namespace

void copy_in(PointSet& set, const 画点* record, const char* utf8_export) {
  if (record == nullptr || static_cast<const void*>(record) == &set) return;
  if (!readable(record->VPoints, set.VPoints) ||
      !readable(record->VPointsScreen, set.VPointsScreen) ||
      !readable(record->VMarkersScreen, set.VMarkersScreen) ||
      !readable(record->VVMarkers, set.VVMarkers)) {
    report_malformed(utf8_export);
    return;
  }
  Part<Points> points = points_part(set.VPoints, record->VPoints);
  Part<Points> points_screen = points_part(set.VPointsScreen, record->VPointsScreen);
  Part<Points> markers_screen = points_part(set.VMarkersScreen, record->VMarkersScreen);
  Part<Items> markers = items_part(set.VVMarkers, record->VVMarkers);
  std::memcpy(set.tag, record->tag, sizeof set.tag);
  set.iPoints = record->iPoints;
  set.iMarkers = record->iMarkers;
  set.iPointsUsed = record->iPointsUsed;
  set.iMarkersUsed = record->iMarkersUsed;
  set.f4Colour = record->f4Colour;
  points.commit();
  points_screen.commit();
  markers_screen.commit();
  markers.commit();
}

void copy_in(LineSet& set, const 画线* record, const char* utf8_export) {
  if (record == nullptr || static_cast<const void*>(record) == &set) return;
  if (!readable(record->V段序V4乛画, set.V段序V4乛画) ||
      !readable(record->VVSegments, set.VVSegments)) {
    report_malformed(utf8_export);
    return;
  }
  Part<Items> strips = items_part(set.V段序V4乛画, record->V段序V4乛画);
  Part<Items> segments = items_part(set.VVSegments, record->VVSegments);
  std::memcpy(set.tag, record->tag, sizeof set.tag);
  set.iStrips = record->iStrips;
  set.iSegments = record->iSegments;
  set.iStripsUsed = record->iStripsUsed;
  set.iSegmentsUsed = record->iSegmentsUsed;
  set.f4StripColour = record->f4StripColour;
  set.f4SegmentColour = record->f4SegmentColour;
  strips.commit();
  segments.commit();
}

void copy_in(PolygonSet& set, const 画厶* record, const char* utf8_export) {
  if (record == nullptr || static_cast<const void*>(record) == &set) return;
  if (!readable(record->VVItems, set.VVItems)) {
    report_malformed(utf8_export);
    return;
  }
  Part<Items> items = items_part(set.VVItems, record->VVItems);
  std::memcpy(set.tag, record->tag, sizeof set.tag);
  set.iItems = record->iItems;
  set.iItemsUsed = record->iItemsUsed;
  items.commit();
}

void copy_in_list(Items& list, std::int32_t& in_use_count, const std::int32_t* in_use,
                  const VectorRecord* record, const char* utf8_export) {
  if (in_use == nullptr || record == nullptr) return;
  if (!readable(*record, list)) {
    report_malformed(utf8_export);
    return;
  }
  Part<Items> items = items_part(list, *record);
  in_use_count = *in_use;
  items.commit();
}

void copy_out_points_list(std::int32_t* in_use, VectorRecord* out) {
  if (out != nullptr && !is_own(*out, &V丅)) copy_out(V丅, *out);
  if (in_use != nullptr) *in_use = iSize丅dbG;
}

}  // namespace quill::draw
