// iΔobj点数: the counting scan. Reads the file once, keeps no geometry, and leaves per object the
// counts of "v", "vt" and "f" lines and the corner count of every face, so that the reading pass
// can size every table before it parses a number. Also finds the file's layout flags, the
// corner format of each object's first face and the "o" and "g" names.
#include <algorithm>
#include <bit>
#include <climits>
#include <cstdio>
#include <memory>

#include "diag/diag.h"
#include "diag/dump.h"
#include "obj/chunk_marks.h"
#include "obj/file_totals.h"
#include "obj/import.h"
#include "obj/line_reader.h"
#include "obj/read_blocks.h"
#include "obj/statements.h"
#include "obj/import_state.h"
#include "obj/report_lines.h"

namespace quill::obj {
namespace {

constexpr const char* export_name = u8"iΔobj点数";

// The corner format of an object's first face: texture indices (v/vt, v/vt/vn) and normal
// indices (v//vn, v/vt/vn). Looks along the line up to the first texture reference.
struct CornerMarks {
  bool texture = false;
  bool normal = false;
};

CornerMarks probe_corner_format(const char* p) {
  CornerMarks marks;
  for (; !is_stop(*p); ++p) {
    if (*p != '/') continue;
    if (p[1] == '/') {
      marks.normal = true;
      ++p;
      continue;
    }
    marks.texture = true;
    p = skip_corner_part(p + 1);
    if (*p == '/') marks.normal = true;
    break;
  }
  return marks;
}

// What the scan gathers per object besides the tables it fills directly.
struct ObjectNotes {
  std::vector<std::uint8_t> texture;
  std::vector<std::uint8_t> normal;
  std::vector<std::string> groups;
};

// Statements before the first "v" line have no object yet. Texture coordinates and faces met
// there are held for the first object, as if they stood right after its first vertex line (an
// OBJ file may list its "vt" lines before its "v" lines, and faces that index from the file's
// start stay right); a group name met there names the first object. A file without any "v" line
// drops them: it has no object to give them to.
struct HeldForFirstObject {
  std::int32_t textures = 0;
  std::int32_t faces = 0;
  bool texture = false;
  bool normal = false;
  bool has_group = false;
  std::string group;
};

class Scan {
 public:
  // Counts the lines `lines` gives. Reading without joining continued lines (`joined` false),
  // stops at the first line that ends in a backslash: the counts are then not the file's.
  void run(LineReader& lines, bool joined);
  bool found_continued_line() const { return found_continued_line_; }
  ObjectNotes notes;
  FileTotals totals;

 private:
  template <class Chunks>
  bool count_lines(const char* begin, const char* end, bool joined);
  bool count_lines_plain(const char* begin, const char* end, bool joined);
#if defined(QUILL_CHUNK_AVX2)
  QUILL_POPCNT bool count_lines_popcnt(const char* begin, const char* end, bool joined);
  QUILL_AVX2 bool count_lines_avx2(const char* begin, const char* end, bool joined);
#endif
  bool count_lines_chosen(const char* begin, const char* end, bool joined);
  bool line(const char* begin, const char* line_feed, std::uint64_t fields, bool joined);
  bool ends_continued_here(const char* begin, const char* line_feed);
  void begin_object();
  void layout_probe(const char* begin, const char* end);
  void vertex();
  void texture();
  void object_name(const char* rest, const char* line_feed);
  void group_name(const char* rest, const char* line_feed);
  void face(const char* rest, std::uint64_t corners);
  void probe_first_face(const char* rest);
  void drop_face(std::uint64_t corners);
  void settle_counts();

  HeldForFirstObject held_;
  FaceStarts* starts_ = nullptr;
  // The lines only add to the totals; the counts per object are worked out from them when an
  // object ends and when the scan does (settle_counts), from where the object began.
  std::int64_t object_vertices_from_ = 0;
  std::int64_t object_textures_from_ = 0;
  std::int64_t faces_dropped_ = 0;
  std::int64_t corners_dropped_ = 0;
  bool first_face_probed_ = false;  // of the current object, or of the faces held for the first
  bool found_continued_line_ = false;
  bool o_came_first_ = false;
  bool g_came_first_ = false;
  int probe_state_ = 0;  // 0: looking for the first "v " line, 1: at the line after it, 2: done
};

void Scan::begin_object() {
  settle_counts();
  ++ξ物G;
  b第1次遇vG = true;
  ξ点G = 0;
  const bool first = ξ物G == 0;
  ξ面G = first ? held_.faces : 0;
  Q物序i点数G.push_back(0);
  QvtNumG.push_back(first ? held_.textures : 0);
  QfaceNumG.push_back(first ? held_.faces : 0);
  QQcornerNumG.object_first_face.push_back(
      first ? 0 : static_cast<std::uint32_t>(starts_->size() - 1));
  notes.texture.push_back(first && held_.texture);
  notes.normal.push_back(first && held_.normal);
  object_vertices_from_ = totals.vertices;
  object_textures_from_ = first ? 0 : totals.textures;
  if (!first) first_face_probed_ = false;
  if (!bGroupIsObjG) notes.groups.push_back(first && held_.has_group ? held_.group : std::string());
}

// The layout flags: whether the first "v " line holds more than 5 blanks, and whether the line
// after it is again a "v " line (vertices kept in one block) or another "v…" line.
void Scan::layout_probe(const char* begin, const char* end) {
  if (probe_state_ == 1) {
    if (begin[0] == 'v') {
      bVblockG = begin[1] == ' ';
      probe_state_ = 2;
      return;
    }
    probe_state_ = 0;
  }
  if (probe_state_ == 0 && begin[0] == 'v' && begin[1] == ' ') {
    int blanks = 0;
    for (const char* p = begin + 1; p < end; ++p) blanks += *p == ' ';
    bWideVG = blanks > 5;
    probe_state_ = 1;
  }
}

inline void Scan::vertex() {
  if (bNewObjAtVG) [[unlikely]] {
    bNewObjAtVG = false;
    if (!b第1次遇vG) begin_object();
  }
  ++totals.vertices;
}

inline void Scan::texture() { ++totals.textures; }

// The 32-bit counts stop at INT32_MAX (a file beyond it is refused at the end of the scan).
inline std::int32_t saturated(std::int64_t count) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(count, INT32_MAX));
}

// Writes the counts of the current object (or of what is held for the first) and the file's
// totals, from the running totals.
void Scan::settle_counts() {
  const std::size_t kept = starts_->size() - 1;
  iFaceTotalG = static_cast<int>(kept);
  iVertTotalG = saturated(totals.vertices);
  totals.faces = static_cast<std::int64_t>(kept) + faces_dropped_;
  totals.corners = static_cast<std::int64_t>(starts_->back()) + corners_dropped_;
  if (ξ物G < 0) {
    held_.faces = static_cast<std::int32_t>(kept);
    held_.textures = saturated(totals.textures);
    ξ面G = held_.faces;
    return;
  }
  const auto object = static_cast<std::size_t>(ξ物G);
  Q物序i点数G[object] = saturated(totals.vertices) - saturated(object_vertices_from_);
  QvtNumG[object] = saturated(totals.textures - object_textures_from_);
  QfaceNumG[object] = static_cast<std::int32_t>(kept - QQcornerNumG.object_first_face[object]);
  ξ面G = QfaceNumG[object];
}

void Scan::object_name(const char* rest, const char* line_feed) {
  if (!g_came_first_) o_came_first_ = true;
  QsObjNameG.push_back(std::string_view(
      rest, cut_length(rest, static_cast<std::size_t>(line_feed - rest), name_limit)));
}

void Scan::group_name(const char* rest, const char* line_feed) {
  if (!o_came_first_) {
    bGroupIsObjG = true;
    g_came_first_ = true;
  }
  if (bGroupIsObjG) {
    notes.groups.push_back(name_text(rest, line_feed));
  } else if (ξ物G < 0) {
    held_.has_group = true;
    held_.group = name_text(rest, line_feed);
  } else {
    notes.groups[static_cast<std::size_t>(ξ物G)] = name_text(rest, line_feed);
  }
}

// The corner format and the negative-index flag, from the first face of the current object (or
// of the faces held for the first object).
void Scan::probe_first_face(const char* rest) {
  const char* first = skip_blanks(rest);
  const char c = *first == '#' ? '\n' : *first;
  if (!b是负索引G) b是负索引G = c == '-';
  watch_line("\"0\"◆", {WatchValue::of_char("c", c), WatchValue::of_int("b是负索引G", b是负索引G)},
             report_line::first_face_watch, __FILE__);
  const CornerMarks marks = probe_corner_format(first);
  first_face_probed_ = true;
  if (ξ物G < 0) {
    held_.texture = marks.texture;
    held_.normal = marks.normal;
  } else {
    const auto object = static_cast<std::size_t>(ξ物G);
    notes.texture[object] = marks.texture;
    notes.normal[object] = marks.normal;
  }
}

inline void Scan::face(const char* rest, std::uint64_t corners) {
  b第1次遇vG = false;
  bNewObjAtVG = true;
  if (!first_face_probed_) probe_first_face(rest);
  // The host holds at most INT32_MAX loops: the totals count on, and a file beyond them is
  // refused at the end of the scan; the 32-bit tables stop growing there.
  FaceStarts& starts = *starts_;
  if (starts.size() - 1 == INT32_MAX ||
      corners > static_cast<std::uint32_t>(INT32_MAX) - starts.back()) {
    drop_face(corners);
    return;
  }
  starts.add_face(static_cast<std::uint32_t>(corners));
}

void Scan::drop_face(std::uint64_t corners) {
  ++faces_dropped_;
  corners_dropped_ += static_cast<std::int64_t>(corners);
}

// One line, [begin, line_feed), holding `fields` fields (runs of bytes other than blanks and
// line feeds, a comment aside, the keyword among them). Returns false at a continued line when
// the lines are read without joining.
[[gnu::always_inline]] inline bool Scan::line(const char* begin, const char* line_feed,
                                              std::uint64_t fields, bool joined) {
  if (probe_state_ != 2) [[unlikely]] layout_probe(begin, line_feed);
  // Most lines are "v ", "vt ", "vn " and "f " lines without indentation: classified here as
  // classify() would.
  if (begin[0] == 'v') {
    if (begin[1] == ' ') {
      vertex();
      return joined || !ends_continued_here(begin, line_feed);
    }
    if (begin[1] == 't' && begin[2] == ' ') {
      texture();
      return joined || !ends_continued_here(begin, line_feed);
    }
    if (begin[1] == 'n') return joined || !ends_continued_here(begin, line_feed);  // not read
  } else if (begin[0] == 'f' && begin[1] == ' ') {
    face(begin + 1, fields - 1);
    return joined || !ends_continued_here(begin, line_feed);
  }
  const ClassifiedLine line = classify(begin);
  switch (line.kind) {
    case Statement::vertex:
      vertex();
      break;
    case Statement::texture:
      texture();
      break;
    case Statement::object_name:
      object_name(line.rest, line_feed);
      break;
    case Statement::group_name:
      group_name(line.rest, line_feed);
      break;
    case Statement::face:
      face(line.rest, fields - 1);  // a face line's keyword is its first field
      break;
    case Statement::other:
      break;
  }
  return joined || !ends_continued_here(begin, line_feed);
}

inline bool Scan::ends_continued_here(const char* begin, const char* line_feed) {
  if (!ends_continued(begin, line_feed)) return false;
  found_continued_line_ = true;
  return true;
}

// The lines of the run [begin, end), 64 bytes at a time: each chunk's masks give its line feeds
// and the fields that start in it (a byte other than a separator after a separator or a line's
// start, outside a comment), and a line's fields are the difference of the field counts at its
// line feed and at the one before. So a line costs the same whatever its length, and none needs
// a search of its own. The line reader leaves 64 readable bytes after every run, so the last
// chunk may be loaded whole; its bits past the run are cleared.
static_assert(LineReader::readable_after_end >= chunk_bytes - 1);

template <class Chunks>
[[gnu::always_inline]] inline bool Scan::count_lines(const char* begin, const char* end,
                                                     bool joined) {
  const char* line_begin = begin;
  std::uint64_t fields_before_chunk = 0;
  std::uint64_t fields_before_line = 0;
  std::uint64_t after_separator = 1;  // the run begins a line
  bool in_comment = false;
  for (const char* chunk = begin; chunk < end; chunk += chunk_bytes) {
    const ChunkMarks marks = Chunks::marks(chunk);
    const std::uint64_t separators = marks.separators;
    std::uint64_t field_starts = ~separators & ((separators << 1) | after_separator);
    after_separator = separators >> 63;
    if ((marks.hashes != 0) | in_comment) {
      field_starts &= ~comment_bytes(marks.hashes, marks.line_feeds, in_comment);
    }
    std::uint64_t feeds = marks.line_feeds;
    const auto left = static_cast<std::size_t>(end - chunk);
    if (left < chunk_bytes) feeds &= (std::uint64_t{1} << left) - 1;
    for (; feeds != 0; feeds &= feeds - 1) {
      const auto at = static_cast<unsigned>(std::countr_zero(feeds));
      const std::uint64_t fields_before_feed =
          fields_before_chunk + Chunks::bit_count(field_starts & ((std::uint64_t{1} << at) - 1));
      if (!line(line_begin, chunk + at, fields_before_feed - fields_before_line, joined)) {
        return false;
      }
      fields_before_line = fields_before_feed;
      line_begin = chunk + at + 1;
    }
    fields_before_chunk += Chunks::bit_count(field_starts);
  }
  return true;
}

bool Scan::count_lines_plain(const char* begin, const char* end, bool joined) {
#if defined(QUILL_CHUNK_SSE2)
  return count_lines<Sse2Chunks>(begin, end, joined);
#else
  return count_lines<PlainChunks>(begin, end, joined);
#endif
}

#if defined(QUILL_CHUNK_AVX2)
QUILL_POPCNT bool Scan::count_lines_popcnt(const char* begin, const char* end, bool joined) {
  return count_lines<Sse2PopcntChunks>(begin, end, joined);
}

QUILL_AVX2 bool Scan::count_lines_avx2(const char* begin, const char* end, bool joined) {
  return count_lines<Avx2Chunks>(begin, end, joined);
}

// The kernel this processor runs best.
bool Scan::count_lines_chosen(const char* begin, const char* end, bool joined) {
  if (has_avx2()) return count_lines_avx2(begin, end, joined);
  if (has_popcnt()) return count_lines_popcnt(begin, end, joined);
  return count_lines_plain(begin, end, joined);
}
#else
bool Scan::count_lines_chosen(const char* begin, const char* end, bool joined) {
  return count_lines_plain(begin, end, joined);
}
#endif

// Lines are taken a run of whole lines at a time.
void Scan::run(LineReader& lines, bool joined) {
  QQcornerNumG.starts = std::make_shared<FaceStarts>();
  starts_ = QQcornerNumG.starts.get();
  starts_->push_back(0);
  const char* begin = nullptr;
  const char* end = nullptr;
  while (lines.next_lines(begin, end)) {
    if (!count_lines_chosen(begin, end, joined)) break;
  }
  settle_counts();
  if (!joined && lines.passed_over_continued_line()) found_continued_line_ = true;
}

// Everything a scan starts from. The negative-index flag is reset too: it describes one file,
// and a flag left over from an earlier file would turn this file's positive indices around.
void reset_tables() {
  ξ物G = -1;
  ξ点G = 0;
  ξ面G = 0;
  iVertTotalG = 0;
  iFaceTotalG = 0;
  Q物序i点数G.clear();
  QvtNumG.clear();
  QfaceNumG.clear();
  QQcornerNumG.clear();
  QsObjNameG.clear();
  V物序str组G.clear();
  VB物序b有uvG.clear();
  VB物序b有法线G.clear();
  VVVfaceVG.release();
  VVVfaceUvG.release();
  VVVcornerUvG.release();
  VVVedgeG.release();
  split_object_written.clear();
  split_objects_unwritten = 0;
  reported_meshes = 0;
  continued_lines_joined = false;
  bWideVG = false;
  b第1次遇vG = false;
  bGroupIsObjG = false;
  bNewObjAtVG = true;
  bVblockG = true;
  b是负索引G = false;
}

}  // namespace

int scan_file(const char* path, bool split, std::int32_t* r_objects, std::size_t block_bytes) {
  banner_enter(export_name);
  bool restart = true;
  int line = report_line::scan_start;
  timing_report("开始", restart, line, export_name, __FILE__);
  file检测后缀(path, {".obj", ".OBJ"});
  const OpenFile file(path != nullptr ? std::fopen(path, "rb") : nullptr);
  if (file == nullptr) return 0;
  // Read without joining continued lines, which costs nothing; a file that has one is read
  // again, joining them.
  std::unique_ptr<Scan> counted;
  bool joined = false;
  bool utf16 = false;
  bool failed = false;
  for (;;) {
    reset_tables();
    counted = std::make_unique<Scan>();
    LineReader lines(file.get(), block_bytes, joined);
    counted->run(lines, joined);
    utf16 = lines.utf16();
    failed = lines.failed();
    if (joined || !counted->found_continued_line() || utf16 || failed) break;
    std::rewind(file.get());
    joined = true;
  }
  Scan& scan = *counted;
  // A file the scan cannot count whole gives no meshes, and says why: counts of part of it would
  // make meshes of part of it, and counts beyond the host's would overflow its tables.
  const char* beyond = total_beyond_host(scan.totals);
  if (utf16 || failed || beyond != nullptr) {
    if (utf16) {
      console_print("★★★ 文件是 UTF-16 编码, 不能导入 (请另存为 UTF-8)\n");
    } else if (failed) {
      console_print("★★★ 读取文件出错, 不能导入\n");
    } else {
      console_print("★★★ 文件的 %s 总数超过宿主的 32 位计数 (2147483647), 不能导入\n", beyond);
    }
    reset_tables();
    banner_exit(export_name);
    return 0;
  }
  const int objects = ξ物G + 1;
  if (r_objects != nullptr) *r_objects = split ? objects : 1;
  reported_meshes = split ? static_cast<std::size_t>(objects) : 1;
  continued_lines_joined = joined;
  // Name i names mesh i, so names past the meshes there can be name nothing.
  QsObjNameG.keep_first(static_cast<std::size_t>(std::max(objects, 1)));
  VB物序b有uvG.resize(objects);
  VB物序b有法线G.resize(objects);
  for (int i = 0; i < objects; ++i) {
    VB物序b有uvG.set(i, scan.notes.texture[static_cast<std::size_t>(i)] != 0);
    VB物序b有法线G.set(i, scan.notes.normal[static_cast<std::size_t>(i)] != 0);
  }
  V物序str组G = std::move(scan.notes.groups);
  dump_deque("Q物序i点数G", std::span<const int>(Q物序i点数G), -1, -1, false,
             report_line::scan_dumps, __FILE__);
  dump_vector("V物序str组G", V物序str组G, -1, -1, false, report_line::scan_dumps, __FILE__);
  banner_exit(export_name);
  return 1;
}

int scan_file(const char* path, bool split, std::int32_t* r_objects) {
  return scan_file(path, split, r_objects, LineReader::default_block_bytes);
}

}  // namespace quill::obj
