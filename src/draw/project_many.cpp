// Runs of positions projected eight lanes at a time with AVX where the processor has it (chosen
// once at run time), else four at a time with SSE2, the remainder (and the whole run in the
// scalar build) through project(). The divisions dominate a projection's cost; a many-lane
// division costs about what one does, and IEEE division, multiplication and addition give the
// same bits in a lane as in a scalar register (no fused multiply-add is ever used).
#include "draw/project_many.h"

#include <cmath>
#include <limits>

#include "draw/project_point.h"

#if defined(__SSE2__) && !defined(QUILL_SCALAR)
#include <immintrin.h>
// Defining QUILL_SCALAR leaves this macro unset, which removes the SSE2 and the AVX code together,
// and each run then goes through the scalar functions.
#define QUILL_DRAW_SSE2 1
#endif

namespace quill::draw {

namespace {

// Finishes what the vector loops leave over, so its rules must stay equal to theirs: a position
// that is hidden, or whose x and y are both zero, gives the pair 0, 0 and still occupies its place
// in the output.
void scalar_points(const View& view, const float4* positions, std::size_t count, float* pairs) {
  for (std::size_t i = 0; i < count; ++i) {
    const Pixel pixel = project(view, positions[i]);
    const bool drawn = pixel.visible && !xy_zero(positions[i]);
    pairs[2 * i] = drawn ? pixel.x : 0.0F;
    pairs[2 * i + 1] = drawn ? pixel.y : 0.0F;
  }
}

// A NaN in xs is the only sign of a hidden position. Its ys entry is still written but carries no
// meaning, so callers have to test xs first.
void scalar_positions(const View& view, const float4* positions, std::size_t count, float* xs,
                      float* ys) {
  for (std::size_t i = 0; i < count; ++i) {
    const Pixel pixel = project(view, positions[i]);
    xs[i] = pixel.visible ? pixel.x : std::numeric_limits<float>::quiet_NaN();
    ys[i] = pixel.y;
  }
}

// An item is drawn whole or not at all: one hidden point, or equal first two points, zeroes its
// complete record. That is why the pixels are gathered before any is written. The shape must be 2
// to 4, since two points are compared and the buffer holds four.
void scalar_packed(const View& view, const float4* entries, std::size_t items, std::size_t shape,
                   float* records) {
  for (std::size_t i = 0; i < items; ++i) {
    const float4* item = entries + i * shape;
    float* record = records + 2 * shape * i;
    bool drawn = !same_position(item[0], item[1]);
    Pixel pixels[4] = {};
    for (std::size_t k = 0; k < shape; ++k) {
      pixels[k] = project(view, item[k]);
      drawn = drawn && pixels[k].visible;
    }
    for (std::size_t k = 0; k < shape; ++k) {
      record[2 * k] = drawn ? pixels[k].x : 0.0F;
      record[2 * k + 1] = drawn ? pixels[k].y : 0.0F;
    }
  }
}

// The colour slot after a record's `vertices` vertex slots: the entry's r, g, b and alpha 1.
void write_slot_colour(const float4& colour, std::size_t vertices, float* record) {
  // With three vertices the slot starts at float 12, the last four floats of a 16-float record.
  float* slot = record + 4 * vertices;
  slot[0] = colour.v[0];
  slot[1] = colour.v[1];
  slot[2] = colour.v[2];
  slot[3] = 1.0F;
}

// Each item spans `stride` entries with its colour at entry `vertices`, so the stride must exceed
// the vertex count. An item that is not drawn gets zero coordinates, while its colour slot keeps
// its earlier contents.
void scalar_slotted(const View& view, const float4* entries, std::size_t items, std::size_t stride,
                    std::size_t vertices, float* records) {
  for (std::size_t i = 0; i < items; ++i) {
    const float4* item = entries + stride * i;
    float* record = records + 4 * (vertices + 1) * i;
    bool drawn = !same_position(item[0], item[1]);
    Pixel pixels[4] = {};
    for (std::size_t k = 0; k < vertices; ++k) {
      pixels[k] = project(view, item[k]);
      drawn = drawn && pixels[k].visible;
    }
    for (std::size_t k = 0; k < vertices; ++k) {
      record[4 * k] = drawn ? pixels[k].x : 0.0F;
      record[4 * k + 1] = drawn ? pixels[k].y : 0.0F;
    }
    if (drawn) write_slot_colour(item[vertices], vertices, record);
  }
}

#if defined(QUILL_DRAW_SSE2)

// The pixel pairs of an item's first `vertices` (3 or 4) points (lanes of px and py) into its
// vertex slots, floats 2 and 3 of each slot untouched.
inline void store_slot_pairs(__m128 px, __m128 py, std::size_t vertices, float* record) {
  // Interleaving gives x0 y0 x1 y1 and x2 y2 x3 y3. Each pair is then stored as one 64-bit double,
  // which moves two floats and leaves the rest of the slot alone.
  const __m128d low = _mm_castps_pd(_mm_unpacklo_ps(px, py));   // pairs 0, 1
  const __m128d high = _mm_castps_pd(_mm_unpackhi_ps(px, py));  // pairs 2, 3
  _mm_storel_pd(reinterpret_cast<double*>(record), low);
  _mm_storeh_pd(reinterpret_cast<double*>(record + 4), low);
  _mm_storel_pd(reinterpret_cast<double*>(record + 8), high);
  // With three vertices, float 12 begins the colour slot, so storing a fourth pair would overwrite
  // it.
  if (vertices == 4) _mm_storeh_pd(reinterpret_cast<double*>(record + 12), high);
}

// The view broadcast into lanes.
struct Lanes {
  __m128 m[4][4];
  __m128 hx, hy;
};

// Done once per run, so that the loops need not broadcast the matrix again for each block. The
// first index is the column and the second the row, as in the view.
Lanes lanes_of(const View& view) {
  Lanes lanes;
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) lanes.m[c][r] = _mm_set1_ps(view.m[c][r]);
  }
  lanes.hx = _mm_set1_ps(view.hx);
  lanes.hy = _mm_set1_ps(view.hy);
  return lanes;
}

// Four positions: their x, y and z (for the empty tests), pixels and visibility mask.
struct Four {
  __m128 x, y, z, px, py, visible;
};

// The sum x*m[0][row] + y*m[1][row] + z*m[2][row] + m[3][row], from the first column on.
inline __m128 row_sum(const Lanes& l, __m128 x, __m128 y, __m128 z, int row) {
  // The order of the additions is part of the result: float addition is not associative, so
  // regrouping could change the last bits and make a pixel depend on which loop handled it.
  // row_sum8 adds in the same order.
  __m128 sum = _mm_add_ps(_mm_mul_ps(x, l.m[0][row]), _mm_mul_ps(y, l.m[1][row]));
  sum = _mm_add_ps(sum, _mm_mul_ps(z, l.m[2][row]));
  return _mm_add_ps(sum, l.m[3][row]);
}

// Clearing the sign bit gives the magnitude, and the comparison with infinity is false for both
// infinities and for NaN.
inline __m128 finite(__m128 value) {
  const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0F), value);
  return _mm_cmplt_ps(magnitude, _mm_set1_ps(std::numeric_limits<float>::infinity()));
}

// Reads four whole entries whatever the caller needs, so all four must exist. The transpose turns
// them into x, y and z lanes, and the fourth components are dropped. A row sum of 1 with w = 2 and
// hx = 400 gives 0.5 * 400 + 400 = 600.
inline Four project_four(const Lanes& l, const float4* p) {
  __m128 x = _mm_loadu_ps(p[0].v);
  __m128 y = _mm_loadu_ps(p[1].v);
  __m128 z = _mm_loadu_ps(p[2].v);
  __m128 unused = _mm_loadu_ps(p[3].v);
  _MM_TRANSPOSE4_PS(x, y, z, unused);
  const __m128 w = row_sum(l, x, y, z, 3);
  const __m128 px = _mm_add_ps(_mm_mul_ps(_mm_div_ps(row_sum(l, x, y, z, 0), w), l.hx), l.hx);
  const __m128 py = _mm_add_ps(_mm_mul_ps(_mm_div_ps(row_sum(l, x, y, z, 1), w), l.hy), l.hy);
  // The division has already run for each lane, including those with w zero or negative. Nothing
  // traps by default; this mask and the finite tests reject such lanes afterwards, and a NaN w
  // fails here too.
  const __m128 in_front = _mm_cmpgt_ps(w, _mm_setzero_ps());
  return {x, y, z, px, py, _mm_and_ps(in_front, _mm_and_ps(finite(px), finite(py)))};
}

// Whether the item in four lanes is drawn (first two points differ, its 3 or 4 points seen), in
// every lane.
inline __m128 drawn_slotted(const Four& f, std::size_t vertices) {
  // 0xB1 exchanges lanes 0 with 1 and 2 with 3, so each point is set against its partner and lane
  // 0 compares points 0 and 1.
  const auto swap_pairs = [](__m128 v) { return _mm_shuffle_ps(v, v, 0xB1); };
  const __m128 same =
      _mm_and_ps(_mm_and_ps(_mm_cmpeq_ps(f.x, swap_pairs(f.x)), _mm_cmpeq_ps(f.y, swap_pairs(f.y))),
                 _mm_cmpeq_ps(f.z, swap_pairs(f.z)));
  const __m128 first_two = _mm_and_ps(f.visible, swap_pairs(f.visible));
  // 0xAA copies lane 2 everywhere. For four vertices that lane of first_two already combines
  // points 2 and 3. For three, only point 2 may count, because lane 3 then holds the colour entry
  // projected as if it were a position.
  const __m128 rest = vertices == 4 ? _mm_shuffle_ps(first_two, first_two, 0xAA)
                                    : _mm_shuffle_ps(f.visible, f.visible, 0xAA);
  const __m128 drawn = _mm_andnot_ps(same, _mm_and_ps(first_two, rest));
  // Only lane 0 compared the first two points, so its answer is spread over the whole item.
  return _mm_shuffle_ps(drawn, drawn, 0x00);
}

// Lane masks of the items of four entries: every lane of an item true when the item is drawn.
inline __m128 drawn_items(const Four& f, std::size_t shape) {
  // The shape is taken to be 2 or 4. With 2, the lanes hold two independent items and the pair
  // swap already gives both lanes of each item the same answer.
  const auto swap_pairs = [](__m128 v) { return _mm_shuffle_ps(v, v, 0xB1); };
  const __m128 same =
      _mm_and_ps(_mm_and_ps(_mm_cmpeq_ps(f.x, swap_pairs(f.x)), _mm_cmpeq_ps(f.y, swap_pairs(f.y))),
                 _mm_cmpeq_ps(f.z, swap_pairs(f.z)));
  __m128 visible = _mm_and_ps(f.visible, swap_pairs(f.visible));
  if (shape == 2) return _mm_andnot_ps(same, visible);
  // For one item of four points, 0x4E exchanges the halves so that every lane requires all four
  // points to be visible. The equality is taken from lane 0 alone, since equal points 2 and 3 do
  // not hide an item.
  visible = _mm_and_ps(visible, _mm_shuffle_ps(visible, visible, 0x4E));
  return _mm_andnot_ps(_mm_shuffle_ps(same, same, 0x00), visible);
}

#endif

#if defined(QUILL_DRAW_SSE2) && defined(__GNUC__)
#define QUILL_DRAW_AVX 1
// Enables AVX for the marked functions only, so the rest of the file still runs on a processor
// without it. Code marked this way may be called only after has_avx() has returned true.
#define QUILL_AVX __attribute__((target("avx")))

// Eight positions, in the lanes 0-3 | 4-7 of each register.
struct Eight {
  __m256 x, y, z, px, py, visible;
};

// Keeps row_sum's order of operations, so that a position gets the same bits in either width.
QUILL_AVX inline __m256 row_sum8(const View& view, __m256 x, __m256 y, __m256 z, int row) {
  const auto& m = view.m;
  __m256 sum = _mm256_add_ps(_mm256_mul_ps(x, _mm256_set1_ps(m[0][row])),
                             _mm256_mul_ps(y, _mm256_set1_ps(m[1][row])));
  sum = _mm256_add_ps(sum, _mm256_mul_ps(z, _mm256_set1_ps(m[2][row])));
  return _mm256_add_ps(sum, _mm256_set1_ps(m[3][row]));
}

QUILL_AVX inline __m256 finite8(__m256 value) {
  const __m256 magnitude = _mm256_andnot_ps(_mm256_set1_ps(-0.0F), value);
  // The ordered comparison is false for NaN, as in the four-lane test.
  return _mm256_cmp_ps(magnitude, _mm256_set1_ps(std::numeric_limits<float>::infinity()),
                       _CMP_LT_OQ);
}

// Positions low[0..3] and high[0..3]: registers holding low[k] | high[k], transposed within each
// half.
QUILL_AVX inline Eight project_eight(const View& view, const float4* low, const float4* high) {
  // The halves come from separate pointers because avx_slotted projects two items that lie
  // `stride` entries apart, while the other loops pass eight consecutive entries.
  __m256 r[4];
  for (int k = 0; k < 4; ++k) {
    r[k] = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(low[k].v)),
                                _mm_loadu_ps(high[k].v), 1);
  }
  // The low unpacks hold the x and y parts, the high ones z and the fourth component. Selector
  // 0x44 joins the first pairs of two registers and 0xEE the second pairs, so t0 and t1 give x0 x1
  // x2 x3, then y0 y1 y2 y3, in each half.
  const __m256 t0 = _mm256_unpacklo_ps(r[0], r[1]);
  const __m256 t1 = _mm256_unpacklo_ps(r[2], r[3]);
  const __m256 t2 = _mm256_unpackhi_ps(r[0], r[1]);
  const __m256 t3 = _mm256_unpackhi_ps(r[2], r[3]);
  const __m256 x = _mm256_shuffle_ps(t0, t1, 0x44);
  const __m256 y = _mm256_shuffle_ps(t0, t1, 0xEE);
  const __m256 z = _mm256_shuffle_ps(t2, t3, 0x44);
  const __m256 w = row_sum8(view, x, y, z, 3);
  const __m256 hx = _mm256_set1_ps(view.hx);
  const __m256 hy = _mm256_set1_ps(view.hy);
  const __m256 px =
      _mm256_add_ps(_mm256_mul_ps(_mm256_div_ps(row_sum8(view, x, y, z, 0), w), hx), hx);
  const __m256 py =
      _mm256_add_ps(_mm256_mul_ps(_mm256_div_ps(row_sum8(view, x, y, z, 1), w), hy), hy);
  const __m256 in_front = _mm256_cmp_ps(w, _mm256_setzero_ps(), _CMP_GT_OQ);
  return {x, y, z, px, py, _mm256_and_ps(in_front, _mm256_and_ps(finite8(px), finite8(py)))};
}

// This permute works within each 128-bit half, so lanes 3 and 4, which may belong to different
// items, never mix.
QUILL_AVX inline __m256 swap_pairs8(__m256 v) { return _mm256_permute_ps(v, 0xB1); }

// As drawn_items, for eight entries (each half of the registers holds whole items).
QUILL_AVX inline __m256 drawn_items8(const Eight& e, std::size_t shape) {
  const __m256 same = _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(e.x, swap_pairs8(e.x), _CMP_EQ_OQ),
                                                  _mm256_cmp_ps(e.y, swap_pairs8(e.y), _CMP_EQ_OQ)),
                                    _mm256_cmp_ps(e.z, swap_pairs8(e.z), _CMP_EQ_OQ));
  __m256 visible = _mm256_and_ps(e.visible, swap_pairs8(e.visible));
  if (shape == 2) return _mm256_andnot_ps(same, visible);
  // As in drawn_items, a shape of 4 needs all four points of its half visible, and only the
  // comparison of its first two points counts.
  visible = _mm256_and_ps(visible, _mm256_permute_ps(visible, 0x4E));
  return _mm256_andnot_ps(_mm256_permute_ps(same, 0x00), visible);
}

// The pixel pairs of eight entries where `drawn`, zero elsewhere, in entry order.
QUILL_AVX inline void store_pairs8(const Eight& e, __m256 drawn, float* pairs) {
  const __m256 px = _mm256_and_ps(drawn, e.px);
  const __m256 py = _mm256_and_ps(drawn, e.py);
  const __m256 low = _mm256_unpacklo_ps(px, py);   // pairs 0, 1 | 4, 5
  const __m256 high = _mm256_unpackhi_ps(px, py);  // pairs 2, 3 | 6, 7
  // Unpacking works per half and leaves the pairs ordered 0, 1, 4, 5 and 2, 3, 6, 7. Selector 0x20
  // joins the two lower halves into pairs 0 to 3, and 0x31 the upper halves into pairs 4 to 7.
  _mm256_storeu_ps(pairs, _mm256_permute2f128_ps(low, high, 0x20));
  _mm256_storeu_ps(pairs + 8, _mm256_permute2f128_ps(low, high, 0x31));
}

// The eight-lane loops; each returns how many positions it did (a multiple of 8).
QUILL_AVX std::size_t avx_points(const View& view, const float4* positions, std::size_t count,
                                 float* pairs) {
  std::size_t i = 0;
  const __m256 zero = _mm256_setzero_ps();
  // Written as i + 8 <= count because count - 8 would wrap around for a run shorter than eight.
  for (; i + 8 <= count; i += 8) {
    const Eight e = project_eight(view, positions + i, positions + i + 4);
    // Only x and y decide emptiness, whatever z is, and -0.0 compares equal to zero.
    const __m256 empty =
        _mm256_and_ps(_mm256_cmp_ps(e.x, zero, _CMP_EQ_OQ), _mm256_cmp_ps(e.y, zero, _CMP_EQ_OQ));
    store_pairs8(e, _mm256_andnot_ps(empty, e.visible), pairs + 2 * i);
  }
  return i;
}

// Whole items in blocks of eight entries; returns how many items it did.
QUILL_AVX std::size_t avx_packed(const View& view, const float4* entries, std::size_t items,
                                 std::size_t shape, float* records) {
  // Four items of shape 2 or two of shape 4 fill the eight lanes exactly, so no item straddles two
  // blocks and each block writes 16 floats.
  const std::size_t per_block = 8 / shape;
  std::size_t i = 0;
  for (; i + per_block <= items; i += per_block) {
    const Eight e = project_eight(view, entries + i * shape, entries + i * shape + 4);
    store_pairs8(e, drawn_items8(e, shape), records + 2 * shape * i);
  }
  return i;
}

QUILL_AVX std::size_t avx_positions(const View& view, const float4* positions, std::size_t count,
                                    float* xs, float* ys) {
  std::size_t i = 0;
  const __m256 nan = _mm256_set1_ps(std::numeric_limits<float>::quiet_NaN());
  for (; i + 8 <= count; i += 8) {
    const Eight e = project_eight(view, positions + i, positions + i + 4);
    // The mask selects per lane: the pixel where visible, NaN elsewhere. The y values are stored
    // unmasked, as in the scalar version.
    _mm256_storeu_ps(
        xs + i, _mm256_or_ps(_mm256_and_ps(e.visible, e.px), _mm256_andnot_ps(e.visible, nan)));
    _mm256_storeu_ps(ys + i, e.py);
  }
  return i;
}

// Items two at a time (one in each half of the registers); returns how many it did.
QUILL_AVX std::size_t avx_slotted(const View& view, const float4* entries, std::size_t items,
                                  std::size_t stride, std::size_t vertices, float* records) {
  const std::size_t record_floats = 4 * (vertices + 1);
  std::size_t i = 0;
  for (; i + 2 <= items; i += 2) {
    const float4* first = entries + stride * i;
    // Four entries are read from each item even when it has three vertices. The fourth lane then
    // holds the projected colour entry, which neither `rest` nor store_slot_pairs uses.
    const Eight e = project_eight(view, first, first + stride);
    const __m256 same =
        _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(e.x, swap_pairs8(e.x), _CMP_EQ_OQ),
                                    _mm256_cmp_ps(e.y, swap_pairs8(e.y), _CMP_EQ_OQ)),
                      _mm256_cmp_ps(e.z, swap_pairs8(e.z), _CMP_EQ_OQ));
    const __m256 first_two = _mm256_and_ps(e.visible, swap_pairs8(e.visible));
    const __m256 rest =
        vertices == 4 ? _mm256_permute_ps(first_two, 0xAA) : _mm256_permute_ps(e.visible, 0xAA);
    const __m256 drawn =
        _mm256_permute_ps(_mm256_andnot_ps(same, _mm256_and_ps(first_two, rest)), 0x00);
    const __m256 px = _mm256_and_ps(drawn, e.px);
    const __m256 py = _mm256_and_ps(drawn, e.py);
    // All four lanes of a half agree after the broadcast, so one bit per item is enough: bit 0 for
    // the first and bit 4 for the second. Coordinates are stored either way, as zeros when not
    // drawn, but colours only for drawn items.
    const int drawn_bits = _mm256_movemask_ps(drawn);
    float* record = records + record_floats * i;
    store_slot_pairs(_mm256_castps256_ps128(px), _mm256_castps256_ps128(py), vertices, record);
    store_slot_pairs(_mm256_extractf128_ps(px, 1), _mm256_extractf128_ps(py, 1), vertices,
                     record + record_floats);
    if ((drawn_bits & 0x01) != 0) write_slot_colour(first[vertices], vertices, record);
    if ((drawn_bits & 0x10) != 0) {
      write_slot_colour(first[stride + vertices], vertices, record + record_floats);
    }
  }
  return i;
}

// The static makes the processor query run once, on the first call, and its initialisation is
// thread-safe. __builtin_cpu_init prepares the data that __builtin_cpu_supports reads.
bool has_avx() {
  static const bool available = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
  }();
  return available;
}

#endif

}  // namespace

// The stages share i, each continuing where the previous one stopped. With AVX, 23 positions go as
// 16 in eights, 4 in a four and 3 through project(). A view that is not usable skips both vector
// stages, and the scalar code takes the whole run.
void project_points(const View& view, const float4* positions, std::size_t count, float* pairs) {
  std::size_t i = 0;
#if defined(QUILL_DRAW_AVX)
  if (view.usable && has_avx()) i = avx_points(view, positions, count, pairs);
#endif
#if defined(QUILL_DRAW_SSE2)
  if (view.usable) {
    const Lanes lanes = lanes_of(view);
    const __m128 zero = _mm_setzero_ps();
    for (; i + 4 <= count; i += 4) {
      const Four f = project_four(lanes, positions + i);
      const __m128 empty = _mm_and_ps(_mm_cmpeq_ps(f.x, zero), _mm_cmpeq_ps(f.y, zero));
      const __m128 drawn = _mm_andnot_ps(empty, f.visible);
      const __m128 px = _mm_and_ps(drawn, f.px);
      const __m128 py = _mm_and_ps(drawn, f.py);
      _mm_storeu_ps(pairs + 2 * i, _mm_unpacklo_ps(px, py));
      _mm_storeu_ps(pairs + 2 * i + 4, _mm_unpackhi_ps(px, py));
    }
  }
#endif
  scalar_points(view, positions + i, count - i, pairs + 2 * i);
}

// Here i counts items, so entries advance by the shape and records by twice the shape. Seven items
// of shape 2 go as four with AVX, two with SSE2 and one through the scalar code.
void project_packed_items(const View& view, const float4* entries, std::size_t items,
                          std::size_t shape, float* records) {
  std::size_t i = 0;
#if defined(QUILL_DRAW_AVX)
  if (view.usable && has_avx()) i = avx_packed(view, entries, items, shape, records);
#endif
#if defined(QUILL_DRAW_SSE2)
  if (view.usable) {
    const Lanes lanes = lanes_of(view);
    // One block is two items of shape 2 or one of shape 4. Both make eight floats of output, which
    // is why the two stores below serve either shape.
    const std::size_t per_block = 4 / shape;
    for (; i + per_block <= items; i += per_block) {
      const Four f = project_four(lanes, entries + i * shape);
      const __m128 drawn = drawn_items(f, shape);
      const __m128 px = _mm_and_ps(drawn, f.px);
      const __m128 py = _mm_and_ps(drawn, f.py);
      float* pairs = records + 2 * shape * i;
      _mm_storeu_ps(pairs, _mm_unpacklo_ps(px, py));
      _mm_storeu_ps(pairs + 4, _mm_unpackhi_ps(px, py));
    }
  }
#endif
  scalar_packed(view, entries + i * shape, items - i, shape, records + 2 * shape * i);
}

// For a usable view the vector code reads four entries from each item, so the stride must be at
// least 4 even for items of three vertices.
void project_slotted_items(const View& view, const float4* entries, std::size_t items,
                           std::size_t stride, std::size_t vertices, float* records) {
  const std::size_t record_floats = 4 * (vertices + 1);
  std::size_t i = 0;
#if defined(QUILL_DRAW_AVX)
  if (view.usable && has_avx()) i = avx_slotted(view, entries, items, stride, vertices, records);
#endif
#if defined(QUILL_DRAW_SSE2)
  if (view.usable) {
    const Lanes lanes = lanes_of(view);
    // Takes one item per pass and therefore has no remainder: of five items, AVX does four and
    // this loop the fifth. The scalar call below then gets a count of zero and only has work when
    // the view is not usable or the build is scalar.
    for (; i < items; ++i) {
      const float4* item = entries + stride * i;
      const Four f = project_four(lanes, item);
      const __m128 drawn = drawn_slotted(f, vertices);
      float* record = records + record_floats * i;
      store_slot_pairs(_mm_and_ps(drawn, f.px), _mm_and_ps(drawn, f.py), vertices, record);
      if ((_mm_movemask_ps(drawn) & 1) != 0) write_slot_colour(item[vertices], vertices, record);
    }
  }
#endif
  scalar_slotted(view, entries + stride * i, items - i, stride, vertices,
                 records + record_floats * i);
}

// Writes x and y to separate arrays, so both advance by i rather than by 2 * i as the pairs of
// project_points do. Each array needs room for `count` floats.
void project_positions(const View& view, const float4* positions, std::size_t count, float* xs,
                       float* ys) {
  std::size_t i = 0;
#if defined(QUILL_DRAW_AVX)
  if (view.usable && has_avx()) i = avx_positions(view, positions, count, xs, ys);
#endif
#if defined(QUILL_DRAW_SSE2)
  if (view.usable) {
    const Lanes lanes = lanes_of(view);
    const __m128 nan = _mm_set1_ps(std::numeric_limits<float>::quiet_NaN());
    for (; i + 4 <= count; i += 4) {
      const Four f = project_four(lanes, positions + i);
      // Hidden lanes get NaN in x, matching the other two versions, so a reader of xs cannot tell
      // which loop filled an entry.
      _mm_storeu_ps(xs + i, _mm_or_ps(_mm_and_ps(f.visible, f.px), _mm_andnot_ps(f.visible, nan)));
      _mm_storeu_ps(ys + i, f.py);
    }
  }
#endif
  scalar_positions(view, positions + i, count - i, xs + i, ys + i);
}

}  // namespace quill::draw
