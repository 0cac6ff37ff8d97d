// What the overlay drawing tests share: output arrays filled with a sentinel and ending against a
// guard page (so "untouched" is checkable and a write one record too far faults in every build),
// caller-side sequence records whose storage lives in guarded arrays (malformed ones too), store
// sequences built directly for the sets no export fills, a cached 3D view with a chosen persmat,
// an independent float32 computation of the expected pixels, and the invariant check of the draw
// store that every test runs after its operations.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/boundary.h"
#include "draw/store.h"
#include "support/host_builder.h"

namespace quill::draw::testing {

using quill::testing::HostBuilder;
using Entries = std::vector<float4>;

inline float4 f4(float x, float y, float z, float w = 0.0F) { return float4{{x, y, z, w}}; }

// A signalling-NaN bit pattern no operation of the library produces.
inline constexpr std::uint32_t sentinel_bits = 0x7FA05A5Au;
inline constexpr std::int32_t sentinel_int = -555555;
float sentinel();
bool is_sentinel(float value);

// `count` floats (ints) ending at a guard page, each the sentinel.
float* sentinel_floats(HostBuilder& builder, std::size_t count);
std::int32_t* sentinel_ints(HostBuilder& builder, std::size_t count);

// The indices of the floats among the first `count` that no longer hold the sentinel.
std::vector<std::size_t> changed(const float* floats, std::size_t count);

// Caller-side vector records whose elements live in guarded arrays owned by the builder.
VectorRecord points_record(HostBuilder& builder, const Entries& points);
VectorRecord items_record(HostBuilder& builder, const std::vector<Entries>& items);

// Store sequences, as a copy-in would leave them (for the sets no export fills).
Points points_of(const Entries& points);
Items items_of(std::size_t shape, const std::vector<Entries>& items);

// Column-major persmat (m[column][row]) of a view looking down -z: a perspective one whose W is
// -z (a 90-degree field of view), and an orthographic one (W = 1) scaled by `scale`.
struct Matrix {
  float m[4][4];
};
Matrix perspective_matrix();
Matrix orthographic_matrix(float scale);

// A screen with one 3D viewport whose window region is winx x winy pixels and whose view has the
// given persmat, cached by a forced region search.
struct CachedView {
  host::ARegion* region;
  host::RegionView3D* view;
};
CachedView cache_view(HostBuilder& builder, std::int16_t winx, std::int16_t winy,
                      const Matrix& persmat);

// The pixel the projection must produce, computed step by step in float32 (sums from the first
// column on, then divide, multiply, add).
struct ExpectedPixel {
  float x;
  float y;
  float w;
};
ExpectedPixel expected_pixel(const CachedView& view, const float4& p);

// The whole draw store as text (every count, colour, tag and entry, floats by their bits), to
// tell "unchanged" exactly.
std::string draw_store_dump();

// The draw store's invariants: every nested sequence has its kind's shape, its items lie one
// after the other over exactly its entries, and one that says it is uniform has only items of
// exactly its shape (the projections' fast paths rely on it); the node overlay's first registration
// is whole. Empty when they hold.
std::vector<std::string> draw_store_violations();

}  // namespace quill::draw::testing
