// The operations that shape the draw store: the definitions (allocation counts and sizing), the
// copy-ins that replace a set or list with a caller's record, the copy-out of one list, the clear
// of the temporary sets and the reset of their in-use counts.
//
// Sizing a sequence to n makes its length exactly n when n > 0 (new elements all zero, new items
// of the sequence's shape with zero entries, elements beyond n dropped, the first ones kept) and
// leaves it alone when n <= 0; it never touches in-use counts or colours. Every operation here
// builds all it needs before it changes anything, so a failed allocation leaves the store as it
// was; a copy-in checks every vector record of the caller's record first and changes nothing when
// one is malformed (reported on the console with `utf8_export`, the export's name).
#pragma once

#include <cstdint>

#include "base/boundary.h"
#include "draw/store.h"

namespace quill::draw {

// Allocation counts of the main sets, then their sizing: points of 画点G (a1) with their scratch,
// segments (a2) and strips (a3) of 画线G, markers of 画点G (a4) with their scratch, items of
// 画厶G, 画囗G and 画厶囗G (a5, a6, a7). 画点G's colour becomes the default colour.
void define_main_sets(std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a4,
                      std::int32_t a5, std::int32_t a6, std::int32_t a7);

// Writes the current allocation counts (those of define_main_sets, in its order) to the outputs
// that are not null, resets 画点G's colour and sizes the main sets again with those counts.
void report_main_sets(std::int32_t* const (&outputs)[7]);

// Sizes V丅, V段序V3一一画dbG and V条序V5乛画dbG.
void define_lists(std::int32_t n丅, std::int32_t n一一, std::int32_t n乛);

// Marker half-width 5; every curve set gets a points, b segments and c strips (markers sized to
// its own allocation count); 画点G gets `size` points and markers; 画厶囗G gets e items; print
// counter 5.
void define_curve_sets(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t size,
                       std::int32_t e);

// Marker half-width 5 and print counter 5.
void define_marker_width();

// Every circle set: 1 point and 1 marker, 200 strips and 200 segments; then 1, 200, 1 to the
// outputs that are not null.
void define_circle_sets(std::int32_t* p1, std::int32_t* p2, std::int32_t* p3);

// Replaces a set with a deep copy of `record` (null: nothing changes; the set's own address, or a
// sequence record at the address of the set's own sequence: that part stays).
void copy_in(PointSet& set, const 画点* record, const char* utf8_export);
void copy_in(LineSet& set, const 画线* record, const char* utf8_export);
void copy_in(PolygonSet& set, const 画厶* record, const char* utf8_export);

// Replaces a list and its in-use count with a copy of `record` and *in_use; with either null
// nothing changes. A record at the list's own address leaves the list, and sets only the count.
void copy_in_list(Items& list, std::int32_t& in_use_count, const std::int32_t* in_use,
                  const VectorRecord* record, const char* utf8_export);

// Writes V丅 to `out` as fresh library storage (unless `out` is V丅's own address) and
// iSize丅dbG to *in_use; null outputs are skipped.
void copy_out_points_list(std::int32_t* in_use, VectorRecord* out);

// Clears the temporary sets (strips, points, items and markers of the curve sets 1 to 3,
// 画厶囗G and 画点G) as the export 〇画dr does, keeping indices up to n (n = -1: clearing the
// in-use range instead), and sets the point in-use counts of curve sets 1 to 3 to 0.
void clear_temporary_sets(std::int32_t n);

// Sets the in-use counts of the temporary sets to -1.
void reset_temporary_counts();

// 1 while the print counter is above zero, else 0.
std::int32_t print_count_flag();

}  // namespace quill::draw
