// The export table of the overlay drawing: the draw-set definitions and copy-ins, the
// projections, the curve and circle projections, the labels and pixel reads, and the node-editor
// overlay. Each export is a thin shim over the draw layer.
#include "abi/export.h"
#include "draw/definitions.h"
#include "draw/node_overlay.h"
#include "draw/pixels.h"
#include "draw/projection.h"

using quill::guarded;
using quill::abi::host_record;
namespace draw = quill::draw;
namespace host = quill::host;

// ---- Drawing: definitions and copy-in -----------------------------------------------------------

extern "C" QUILL_API void py_定义画数(int32_t points, int32_t segments, int32_t strips,
                                      int32_t markers, int32_t triangles, int32_t quads,
                                      int32_t triangles_or_quads) {
  // The seven counts are all int32_t, so the compiler cannot catch a swapped pair. Keep this order
  // the same in the C signature, in define_main_sets and in 定义画数_py.
  guarded(u8"py_定义画数", [&] {
    draw::define_main_sets(points, segments, strips, markers, triangles, quads, triangles_or_quads);
  });
}

extern "C" QUILL_API void 定义画数_py(int32_t* points, int32_t* segments, int32_t* strips,
                                      int32_t* markers, int32_t* triangles, int32_t* quads,
                                      int32_t* triangles_or_quads) {
  guarded(u8"定义画数_py", [&] {
    // The braces gather the seven pointers into one argument, matched purely by position: points
    // first, triangles_or_quads last, as in py_定义画数.
    draw::report_main_sets(
        {points, segments, strips, markers, triangles, quads, triangles_or_quads});
  });
}

extern "C" QUILL_API void py_定义画数db(int32_t coloured_points, int32_t coloured_segments,
                                        int32_t coloured_strips) {
  guarded(u8"py_定义画数db",
          [&] { draw::define_lists(coloured_points, coloured_segments, coloured_strips); });
}

extern "C" QUILL_API void py_定义曲线画数(int32_t points, int32_t segments, int32_t strips,
                                          int32_t size, int32_t triangles_or_quads) {
  // The fourth value, size, sits between strips and triangles_or_quads, so this list does not line
  // up with the one in py_定义画数.
  guarded(u8"py_定义曲线画数",
          [&] { draw::define_curve_sets(points, segments, strips, size, triangles_or_quads); });
}

extern "C" QUILL_API void py_定义V曲线画数(void) {
  guarded(u8"py_定义V曲线画数", [&] { draw::define_marker_width(); });
}

extern "C" QUILL_API void py_定义画数test(void) {}

// Takes pointers where the other definition exports take plain counts, so the caller's three
// integers must stay valid for the length of the call.
extern "C" QUILL_API void Δ定义画圆数(int32_t* points, int32_t* lines, int32_t* markers) {
  guarded(u8"Δ定义画圆数", [&] { draw::define_circle_sets(points, lines, markers); });
}

extern "C" QUILL_API void 二画点(const QuillPointSet* record) {
  // The first argument picks the destination set. The export name is passed twice, once to the
  // guard and once to copy_in, so a rename has to change both literals.
  guarded(u8"二画点", [&] { draw::copy_in(draw::画点G, record, u8"二画点"); });
}

extern "C" QUILL_API void 二画线(const QuillLineSet* record) {
  guarded(u8"二画线", [&] { draw::copy_in(draw::画线G, record, u8"二画线"); });
}

extern "C" QUILL_API void 二画厶(const QuillPolygonSet* record) {
  guarded(u8"二画厶", [&] { draw::copy_in(draw::画厶G, record, u8"二画厶"); });
}

// Takes the same record type as 二画厶. Only the destination, 画囗G here and 画厶G there, separates the
// two, so a mix-up in the caller would still compile.
extern "C" QUILL_API void 二画囗(const QuillPolygonSet* record) {
  guarded(u8"二画囗", [&] { draw::copy_in(draw::画囗G, record, u8"二画囗"); });
}

// The allocation count is accepted and ignored; in_use is the count handed on. The parameter has
// to stay first so that in_use and list keep their positions.
extern "C" QUILL_API void 三VV2丅画db(const int32_t* allocation, const int32_t* in_use,
                                      const QuillVector* list) {
  (void)allocation;
  guarded(u8"三VV2丅画db",
          [&] { draw::copy_in_list(draw::V丅, draw::iSize丅dbG, in_use, list, u8"三VV2丅画db"); });
}

// Runs opposite to the copy-in exports: both pointers are non-const because the library hands the
// points list out to the caller. There is no allocation slot here, so in_use comes first.
extern "C" QUILL_API void 三VV丅画G(int32_t* in_use, QuillVector* list) {
  guarded(u8"三VV丅画G", [&] { draw::copy_out_points_list(in_use, list); });
}

extern "C" QUILL_API void 三V段序V3一一画db(const int32_t* allocation, const int32_t* in_use,
                                            const QuillVector* list) {
  (void)allocation;
  guarded(u8"三V段序V3一一画db", [&] {
    // Each list travels with its own count variable, here iSize一一dbG. Pairing a list with the
    // count of another would leave its length wrong, so change the two together.
    draw::copy_in_list(draw::V段序V3一一画dbG, draw::iSize一一dbG, in_use, list,
                       u8"三V段序V3一一画db");
  });
}

extern "C" QUILL_API void 三V条序V5乛画db(const int32_t* allocation, const int32_t* in_use,
                                          const QuillVector* list) {
  (void)allocation;
  guarded(u8"三V条序V5乛画db", [&] {
    draw::copy_in_list(draw::V条序V5乛画dbG, draw::iSize乛dbG, in_use, list, u8"三V条序V5乛画db");
  });
}

// Unlike the copy-in exports ending in db, this one has no allocation slot. A caller passing three
// arguments in their style would have its first taken as in_use.
extern "C" QUILL_API void 三V段序V2一一卅彡画G(const int32_t* in_use, const QuillVector* list) {
  guarded(u8"三V段序V2一一卅彡画G", [&] {
    draw::copy_in_list(draw::V段序V2一一卅彡画G, draw::iSize卅彡G, in_use, list,
                       u8"三V段序V2一一卅彡画G");
  });
}

extern "C" QUILL_API void 〇画dr(int32_t keep) {
  // keep is passed on as a plain integer, not reduced to a flag, so its exact value reaches
  // clear_temporary_sets. 〇画艹dr calls a separate routine that takes no such argument.
  guarded(u8"〇画dr", [&] { draw::clear_temporary_sets(keep); });
}

extern "C" QUILL_API void 〇画艹dr(void) {
  guarded(u8"〇画艹dr", [&] { draw::reset_temporary_counts(); });
}

extern "C" QUILL_API int32_t iΔ打印次数(void) {
  return guarded(u8"iΔ打印次数", 0, [&] { return draw::print_count_flag(); });
}

// ---- Drawing: projections -----------------------------------------------------------------------

extern "C" QUILL_API void 下上画bl(int32_t* point_count, float* points, float* point_colour,
                                   int32_t* segment_count, float* segments, float* segment_colour,
                                   int32_t* strip_count, float* strips, float* strip_colour,
                                   int32_t* triangle_count, float* triangles, int32_t* quad_count,
                                   float* quads, int32_t* mixed_count, float* mixed) {
  guarded(u8"下上画bl", [&] {
    // The order changes here: the C signature lists segments before strips, while draw_main_sets
    // takes strips second and segments third. C arguments 4 to 6 therefore form the third group
    // and 7 to 9 the second. Triangles, quads and the mixed set have no colour parameter, so their
    // colour pointer is null.
    draw::draw_main_sets({point_count, points, point_colour}, {strip_count, strips, strip_colour},
                         {segment_count, segments, segment_colour},
                         {triangle_count, triangles, nullptr}, {quad_count, quads, nullptr},
                         {mixed_count, mixed, nullptr});
  });
}

// Unlike the sets of 下上画bl, which have their own colour pointers, each coloured list arrives as
// one count and one float array, so colour has to travel inside the records.
extern "C" QUILL_API void 下上一一画db(int32_t* count, float* records) {
  guarded(u8"下上一一画db", [&] { draw::draw_coloured_segments(count, records); });
}

extern "C" QUILL_API void 下上丅画db(int32_t* count, float* records) {
  guarded(u8"下上丅画db", [&] { draw::draw_coloured_points(count, records); });
}

extern "C" QUILL_API void 下上乛画db(int32_t* count, float* records) {
  guarded(u8"下上乛画db", [&] { draw::draw_coloured_strips(count, records); });
}

extern "C" QUILL_API void 下上点厶画(int32_t* count, float* records) {
  guarded(u8"下上点厶画", [&] { draw::draw_markers(count, records); });
}

// ---- Drawing: curves and circles ----------------------------------------------------------------

extern "C" QUILL_API void 下上曲线画(
    int32_t* c1_count, float* c1_points, float* c1_colour, int32_t* c2_count, float* c2_points,
    float* c2_colour, int32_t* c3_count, float* c3_points, float* c3_colour, int32_t* c4_count,
    float* c4_points, float* c4_colour, int32_t* segment_count, float* segments,
    float* segment_colour, int32_t* s1_count, float* s1_strips, float* s1_colour, int32_t* s2_count,
    float* s2_strips, float* s2_colour, int32_t* s3_count, float* s3_strips, float* s3_colour,
    int32_t* s4_count, float* s4_strips, float* s4_colour, int32_t* mixed_count, float* mixed) {
  guarded(u8"下上曲线画", [&] {
    // Ten groups are matched by position: four point sets, the segments, four strip sets, then the
    // mixed set, which gets a null colour because the signature has none. Counting from zero, s1
    // is group 5, and its count is C argument 16, after twelve for the points and three for the
    // segments.
    draw::draw_curves({{c1_count, c1_points, c1_colour},
                       {c2_count, c2_points, c2_colour},
                       {c3_count, c3_points, c3_colour},
                       {c4_count, c4_points, c4_colour},
                       {segment_count, segments, segment_colour},
                       {s1_count, s1_strips, s1_colour},
                       {s2_count, s2_strips, s2_colour},
                       {s3_count, s3_strips, s3_colour},
                       {s4_count, s4_strips, s4_colour},
                       {mixed_count, mixed, nullptr}});
  });
}

extern "C" QUILL_API void 下上圆画(int32_t* p0_count, float* p0_points, float* p0_colour,
                                   int32_t* l0_count, float* l0_segments, float* l0_colour,
                                   int32_t* p1_count, float* p1_points, float* p1_colour,
                                   int32_t* l1_count, float* l1_segments, float* l1_colour,
                                   int32_t* p2_count, float* p2_points, float* p2_colour,
                                   int32_t* l2_count, float* l2_segments, float* l2_colour,
                                   int32_t* p3_count, float* p3_points, float* p3_colour,
                                   int32_t* l3_count, float* l3_segments, float* l3_colour) {
  guarded(u8"下上圆画", [&] {
    // Points and lines alternate, so circle i owns groups 2i and 2i+1. For i = 2 these are groups
    // 4 and 5, starting at C argument 13. All the groups have the same shape, so a swapped pair
    // would compile and draw with the wrong data.
    draw::draw_circles({{p0_count, p0_points, p0_colour},
                        {l0_count, l0_segments, l0_colour},
                        {p1_count, p1_points, p1_colour},
                        {l1_count, l1_segments, l1_colour},
                        {p2_count, p2_points, p2_colour},
                        {l2_count, l2_segments, l2_colour},
                        {p3_count, p3_points, p3_colour},
                        {l3_count, l3_segments, l3_colour}});
  });
}

// ---- Drawing: labels and pixels -----------------------------------------------------------------

extern "C" QUILL_API void 下上字画(int32_t* count, float* records, char* texts, int32_t raw) {
  // Any non-zero raw counts as true, so 1 and 2 behave alike.
  guarded(u8"下上字画", [&] { draw::draw_text_labels(count, records, texts, raw != 0); });
}

extern "C" QUILL_API void 下上数画(int32_t* count, float* records, int32_t project) {
  // The flag is inverted on the way in: project = 0 passes true and project = 1 passes false. This
  // is the opposite sense to raw in 下上字画, so the two calls must not be made uniform.
  guarded(u8"下上数画", [&] { draw::draw_number_labels(count, records, project == 0); });
}

extern "C" QUILL_API void 图点值(const float* pixels, const int32_t* width, const int32_t* position,
                                 float* out) {
  // Width and position are passed by pointer and read inside the call. No height is passed, so the
  // caller must keep the position within the image.
  guarded(u8"图点值", [&] { draw::pixel_value(pixels, width, position, out); });
}

extern "C" QUILL_API float f图点灰(const float* pixel, bool invert) {
  return guarded(u8"f图点灰", 0.0F, [&] { return draw::pixel_grey(pixel, invert); });
}

// ---- Drawing: node editor -----------------------------------------------------------------------

extern "C" QUILL_API void Δ载入v2dLIB(bContext* context, bool force) {
  guarded(u8"Δ载入v2dLIB",
          [&] { draw::register_node_editors(host_record<host::bContext>(context), force); });
}

// The node marks come as int32_t records, not the float records of the other coloured lists, and
// the call also needs the context. The count precedes the records as elsewhere.
extern "C" QUILL_API void 下上一一画2d(bContext* context, int32_t* count, int32_t* records) {
  guarded(u8"下上一一画2d",
          [&] { draw::draw_node_marks(host_record<host::bContext>(context), count, records); });
}

extern "C" QUILL_API void py_定义画数2d(int32_t n) {
  guarded(u8"py_定义画数2d", [&] { draw::define_node_marks(n); });
}
