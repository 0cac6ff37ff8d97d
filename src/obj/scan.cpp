// iΔobj点数: the counting scan. Reads the file once, keeps no geometry, and leaves per object the
// counts of "v", "vt" and "f" lines and the corner count of every face, so that the reading pass
// can size every table before it parses a number. Also finds the file's layout flags, the
// corner format of each object's first face and the "o" and "g" names.
#include <array>
#include <bit>
#include <climits>
#include <cstdio>
#include <memory>
#if defined(__SSE2__) && !defined(QUILL_SCALAR)
#include <emmintrin.h>
#endif

#include "diag/diag.h"
#include "diag/dump.h"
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

// Set bits of a 16-bit mask, a byte at a time from a table: without the runtime call a plain
// popcount becomes on processors the build does not assume to have the instruction, and in
// fewer steps than adding the bits up in place.
inline constexpr std::array<std::uint8_t, 256> bits_in_byte = [] {
  std::array<std::uint8_t, 256> bits{};
  for (unsigned b = 0; b < 256; ++b) bits[b] = static_cast<std::uint8_t>(std::popcount(b));
  return bits;
}();

inline std::uint32_t bit_count16(unsigned x) {
  return std::uint32_t{bits_in_byte[x & 0xFFu]} + bits_in_byte[(x >> 8) & 0xFFu];
}

// The line feed that ends the line `p` stands in. Lines come in runs from the line reader,
// which leaves a '\n' after every line and readable bytes after it, so the search needs no bound
// and may load 16 bytes at a time past the line feed it finds.
inline const char* line_feed_from(const char* p) {
#if defined(__SSE2__) && !defined(QUILL_SCALAR)
  const __m128i line_feed = _mm_set1_epi8('\n');
  for (;; p += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, line_feed)));
    if (found != 0) return p + std::countr_zero(found);
  }
#else
  while (*p != '\n') ++p;
  return p;
#endif
}

// Corners of the face line whose fields start at `p`: its fields, separated by any run of
// blanks; a comment or the line feed ends them. `r_line_feed` receives the line's feed. Face
// lines are most of a file's bytes and the scan reads nothing else of them, so they are counted
// 16 bytes at a time: a field starts where a non-blank follows a blank, and the line's end is
// found in the same loads.
std::uint32_t count_corners(const char* p, const char*& r_line_feed) {
  std::uint32_t corners = 0;
#if defined(__SSE2__) && !defined(QUILL_SCALAR)
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i carriage_return = _mm_set1_epi8('\r');
  const __m128i hash = _mm_set1_epi8('#');
  const __m128i line_feed = _mm_set1_epi8('\n');
  unsigned blank_before = 1;  // the keyword's end counts as a blank
  for (;; p += 16) {
    // The line reader leaves readable bytes after every line, so a load may run past its feed.
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto blank = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, space), _mm_cmpeq_epi8(chunk, tab)),
                     _mm_cmpeq_epi8(chunk, carriage_return))));
    const auto stop = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(chunk, hash), _mm_cmpeq_epi8(chunk, line_feed))));
    const unsigned valid = stop != 0 ? (stop & (0u - stop)) - 1u : 0xFFFFu;  // up to the first stop
    corners += bit_count16(~blank & valid & ((blank << 1) | blank_before));
    if (stop != 0) {
      const char* at = p + std::countr_zero(stop);
      r_line_feed = *at == '\n' ? at : line_feed_from(at);
      return corners;
    }
    blank_before = (blank >> 15) & 1u;
  }
#else
  bool in_blank = true;
  for (;; ++p) {
    const CharClass k = char_class(*p);
    if (k == CharClass::stop) break;
    const bool blank = k == CharClass::blank;
    corners += static_cast<std::uint32_t>(in_blank && !blank);
    in_blank = blank;
  }
  r_line_feed = line_feed_from(p);
  return corners;
#endif
}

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
  std::vector<std::uint8_t> probed;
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
  bool probed = false;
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
  void begin_object();
  void layout_probe(const char* begin, const char* end);
  // Returns the line's feed.
  const char* face(const char* rest);

  HeldForFirstObject held_;
  FaceStarts* starts_ = nullptr;
  bool found_continued_line_ = false;
  bool o_came_first_ = false;
  bool g_came_first_ = false;
  int probe_state_ = 0;  // 0: looking for the first "v " line, 1: at the line after it, 2: done
};

void Scan::begin_object() {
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
  notes.probed.push_back(first && held_.probed);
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

const char* Scan::face(const char* rest) {
  b第1次遇vG = false;
  bNewObjAtVG = true;
  const bool held = ξ物G < 0;
  const auto object = static_cast<std::size_t>(ξ物G);
  if (!(held ? held_.probed : notes.probed[object] != 0)) {
    const char* first = skip_blanks(rest);
    const char c = *first == '#' ? '\n' : *first;
    if (!b是负索引G) b是负索引G = c == '-';
    watch_line("\"0\"◆", {WatchValue::of_char("c", c), WatchValue::of_int("b是负索引G", b是负索引G)},
               report_line::first_face_watch, __FILE__);
    const CornerMarks marks = probe_corner_format(first);
    if (held) {
      held_.probed = true;
      held_.texture = marks.texture;
      held_.normal = marks.normal;
    } else {
      notes.probed[object] = 1;
      notes.texture[object] = marks.texture;
      notes.normal[object] = marks.normal;
    }
  }
  // The host holds at most INT32_MAX loops: the totals count on, and a file beyond them is
  // refused at the end of the scan; the 32-bit tables stop growing there.
  const char* line_feed = nullptr;
  const std::uint32_t corners = count_corners(rest, line_feed);
  ++totals.faces;
  totals.corners += corners;
  const std::uint32_t total = (*starts_)[starts_->size() - 1];
  if (iFaceTotalG == INT32_MAX || corners > static_cast<std::uint32_t>(INT32_MAX) - total) {
    return line_feed;
  }
  starts_->push_back(total + corners);
  if (held) {
    ++held_.faces;
  } else {
    ++QfaceNumG[object];
  }
  ++ξ面G;
  ++iFaceTotalG;
  return line_feed;
}

// Lines are taken a run of whole lines at a time; each line's end is found by what reads it:
// face lines in their corner count, every other line by a search from its keyword on.
void Scan::run(LineReader& lines, bool joined) {
  QQcornerNumG.starts = std::make_shared<FaceStarts>();
  starts_ = QQcornerNumG.starts.get();
  starts_->push_back(0);
  const char* begin = nullptr;
  const char* end = nullptr;
  while (lines.next_lines(begin, end)) {
    for (const char* p = begin; p < end;) {
      if (probe_state_ != 2) layout_probe(p, line_feed_from(p));
      const ClassifiedLine line = classify(p);
      const char* line_feed = nullptr;
      switch (line.kind) {
        case Statement::vertex:
          if (bNewObjAtVG) {
            bNewObjAtVG = false;
            if (!b第1次遇vG) begin_object();
          }
          ++totals.vertices;
          if (iVertTotalG < INT32_MAX) {
            ++Q物序i点数G[static_cast<std::size_t>(ξ物G)];
            ++iVertTotalG;
          }
          line_feed = line_feed_from(line.rest);
          break;
        case Statement::texture:
          ++totals.textures;
          if (ξ物G < 0) {
            if (held_.textures < INT32_MAX) ++held_.textures;
          } else {
            std::int32_t& count = QvtNumG[static_cast<std::size_t>(ξ物G)];
            if (count < INT32_MAX) ++count;
          }
          line_feed = line_feed_from(line.rest);
          break;
        case Statement::object_name:
          line_feed = line_feed_from(line.rest);
          if (!g_came_first_) o_came_first_ = true;
          QsObjNameG.push_back(std::string_view(
              line.rest, cut_length(line.rest, static_cast<std::size_t>(line_feed - line.rest),
                                    name_limit)));
          break;
        case Statement::group_name:
          line_feed = line_feed_from(line.rest);
          if (!o_came_first_) {
            bGroupIsObjG = true;
            g_came_first_ = true;
          }
          if (bGroupIsObjG) {
            notes.groups.push_back(name_text(line.rest, line_feed));
          } else if (ξ物G < 0) {
            held_.has_group = true;
            held_.group = name_text(line.rest, line_feed);
          } else {
            notes.groups[static_cast<std::size_t>(ξ物G)] = name_text(line.rest, line_feed);
          }
          break;
        case Statement::face:
          line_feed = face(line.rest);
          break;
        case Statement::other:
          line_feed = line_feed_from(line.rest);
          break;
      }
      if (!joined && ends_continued(p, line_feed)) {
        found_continued_line_ = true;
        return;
      }
      p = line_feed + 1;
    }
  }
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
