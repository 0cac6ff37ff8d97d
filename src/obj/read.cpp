// Δ打开obj: the reading pass. Sizes the per-object tables from the scan's counts, then reads
// the file again and puts every value where its own line belongs: the k-th "v" line of an object
// is its vertex k, the k-th "vt" line its texture coordinate k, the j-th "f" line its face j,
// whatever other lines stand between them. The scan's counts bound every write, so a file that
// changed between the two passes can leave entries unread (they stay at their defaults) but
// never reach outside a table.
#include <cstdint>
#include <cstdio>

#include "diag/diag.h"
#include "obj/import.h"
#include "obj/line_reader.h"
#include "obj/read_blocks.h"
#include "obj/statements.h"
#include "obj/import_state.h"
#include "obj/report_lines.h"

namespace quill::obj {
namespace {

constexpr const char* export_name = u8"Δ打开obj";
constexpr const char* parser_name = u8"Δ解obj所有行";

std::vector<std::uint32_t> prefix_sums(const std::vector<std::int32_t>& counts, std::size_t n) {
  std::vector<std::uint32_t> sums(n + 1, 0);
  for (std::size_t i = 0; i < n; ++i) {
    sums[i + 1] = sums[i] + static_cast<std::uint32_t>(counts[i]);
  }
  return sums;
}

// Up to three numbers of a "v" or "vt" line; a number the line does not give is 0. Returns how
// many the line gave; `p` moves to where reading stopped, at the latest the line feed.
[[gnu::always_inline]] inline int read_numbers(const char*& p, float& r_a, float& r_b,
                                               float& r_c) {
  r_a = r_b = r_c = 0.0F;
  p = skip_blanks(p);
  if (is_stop(*p)) return 0;
  r_a = parse_float(p);
  p = skip_blanks(p);
  if (is_stop(*p)) return 1;
  r_b = parse_float(p);
  p = skip_blanks(p);
  if (is_stop(*p)) return 2;
  r_c = parse_float(p);
  return 3;
}

// A face reference as the corner tables keep it. The lexer drops the sign; the tables keep it
// so that the conversion can resolve each reference by its own sign, as OBJ defines them: a
// reference written -n is stored -n - 1 (so -1 stays "not given"), n and +n are stored n - 1.
inline std::int32_t signed_index(const char*& p) {
  const bool counted_back = *p == '-';
  const std::int32_t index = parse_index(p);
  if (!counted_back || index < 0) return index;
  return index < INT32_MAX ? -index - 2 : INT32_MIN;  // a saturated reference stays out of range
}

// A texture reference as the corner tables keep it: the position of the coordinate it names in
// the file's coordinate table, or -1 for none. A positive reference counts from the file's first
// "vt" line, a negative one back from the last "vt" line read before the face, whatever object
// the line belongs to: texture lines do not begin objects, so an object's faces may name
// coordinates written before its vertices, or in an earlier object. A reference that counts back
// past the file's start names nothing; one past the end is found out by the conversion.
inline std::int32_t texture_reference(const char*& p, std::int64_t textures_read) {
  const bool counted_back = *p == '-';
  const std::int32_t index = parse_index(p);
  if (!counted_back || index < 0) return index;
  const std::int64_t position = textures_read - 1 - index;
  return position >= 0 ? static_cast<std::int32_t>(position) : -1;
}

// A reference of one to nine digits, the form nearly every file writes: stored as the number
// less 1, as parse_index stores it (nine digits cannot leave the int range). Returns false for
// any other form (a sign, no digit, more digits), which the general path then reads.
inline bool read_short_reference(const char*& p, std::int32_t& r_index) {
  if constexpr (digits_by_eight) {
    // One to seven digits, nearly every reference, from a single load.
    const std::uint64_t word = load_eight(p);
    const std::uint64_t flags = non_digit_bytes(word);
    if (flags != 0) [[likely]] {
      const char* q = p;
      std::uint64_t value = 0;
      if (!append_word_digits(q, word, flags, value)) return false;
      r_index = static_cast<std::int32_t>(value) - 1;
      p = q;
      return true;
    }
  }
  const char* q = p;
  std::uint64_t value = 0;
  append_digit_run(q, value);
  if (q == p || q - p > 9) return false;
  r_index = static_cast<std::int32_t>(value) - 1;
  p = q;
  return true;
}

// A corner of digits only (v, v/vt, v//vn, v/vt/vn, v/ and v/vt/ included) read as the general
// path of read_corners reads it, in fewer steps; the texture part is read when `texture` is set
// and passed over otherwise. Returns false, with `p` unmoved, for any other corner (a sign, a
// part that is not digits, anything after the vertex or texture digits but a slash or the end of
// the field): the general path reads that one.
inline bool read_digit_corner(const char*& p, bool texture, std::int32_t& r_vertex,
                              std::int32_t& r_texture) {
  const char* q = p;
  if (!read_short_reference(q, r_vertex)) return false;
  r_texture = -1;
  if (*q == '/') {
    ++q;
    if (!texture) {
      q = skip_digits(q);
    } else if (!read_short_reference(q, r_texture)) {
      return false;
    }
    if (*q == '/') {
      q = skip_digit_run(q + 1);  // a normal index
      if (!ends_field(*q)) q = skip_field(q);
      p = q;
      return true;
    }
  }
  if (!ends_field(*q)) return false;
  p = q;
  return true;
}

class Parser {
 public:
  explicit Parser(std::size_t objects);
  void run(LineReader& lines);
  void fill_unread();

 private:
  // Each reads its line from `rest` on and returns where it stopped reading, at the latest
  // the line's feed; vertex() reads the "v" lines right after its own too, up to `end`, the end
  // of the run of lines the reader handed out, and returns where it stopped in the last.
  const char* vertex(const char* rest, const char* end);
  const char* texture(const char* rest);
  // Reads the face line at `rest` and the face lines right after it, up to `end`, the end of
  // the run of lines the reader handed out; returns where it stopped in the last line it read
  // (or in the first it left unread).
  const char* faces(const char* rest, const char* end);
  void tell_faces(std::size_t object, std::uint32_t count);
  // The object a "vt" or "f" line belongs to: the current one, or the first for lines before
  // the first "v" line (as the scan held them); none when the file has no object.
  std::size_t owner() const { return ξ物G < 0 ? 0 : static_cast<std::size_t>(ξ物G); }

  std::size_t objects_;
  std::vector<std::uint32_t> vert_next_;
  std::vector<std::uint32_t> uv_next_;
  std::vector<std::uint32_t> face_next_;
  std::vector<std::uint8_t> texture_mode_;  // faces carry texture indices
  std::vector<std::uint8_t> plain_mode_;    // faces carry neither texture nor normal indices
  const char* plain_banner_ = nullptr;
  // The plain-face banner is printed for the first faces of each object only: once per face, a
  // file of millions of triangles printed more than its parse cost (on Windows, into the host's
  // console window, for minutes). The rest of an object's faces are told in one line.
  static constexpr int banners_per_object = 16;
  std::size_t banner_object_ = SIZE_MAX;
  int banners_printed_ = 0;
  std::int64_t banners_unprinted_ = 0;

 public:
  // The line that tells the current object's plain faces beyond the printed ones.
  void finish_banners();
};

void Parser::finish_banners() {
  if (banners_unprinted_ > 0) {
    console_print("『『『 %s 另有 %lld 个面未打印\n", plain_banner_,
                  static_cast<long long>(banners_unprinted_));
  }
  banners_printed_ = 0;
  banners_unprinted_ = 0;
}

Parser::Parser(std::size_t objects)
    : objects_(objects),
      vert_next_(object_spans.verts.begin(), object_spans.verts.end() - 1),
      uv_next_(object_spans.uvs.begin(), object_spans.uvs.end() - 1),
      face_next_(object_spans.faces.begin(), object_spans.faces.end() - 1),
      texture_mode_(objects),
      plain_mode_(objects) {
  for (std::size_t i = 0; i < objects; ++i) {
    const bool texture = VB物序b有uvG.get(static_cast<int>(i));
    const bool normal = VB物序b有法线G.get(static_cast<int>(i));
    texture_mode_[i] = texture;
    plain_mode_[i] = !texture && !normal;
  }
  // The banner every plain face prints, converted once.
  static std::string converted;
  const char* ansi = utf8_to_ansi(u8"Δ读F卝1行无uv");
  converted = ansi != nullptr ? ansi : "";
  plain_banner_ = converted.c_str();
}

// After a line whose reading stopped at `stop`: the rest of the next line when it is a line of
// statement `kind` in the run that ends at `end`, `stop` then moved to that line's start; else
// null.
inline const char* next_line_of(Statement kind, const char*& stop, const char* end) {
  const char* line_feed = *stop == '\n' ? stop : find_line_feed(stop);
  if (line_feed + 1 == end) return nullptr;
  const ClassifiedLine following = classify(line_feed + 1);
  if (following.kind != kind) return nullptr;
  stop = line_feed + 1;
  return following.rest;
}

// The "v" line at `rest` and the "v" lines right after it in the run of lines that ends at
// `end`, at most `room` of them, their numbers into `out`: nothing such a line does changes
// where the next one's numbers go but the count, so a run of them is read in a loop of its own,
// where the number parser's constants stay in registers (compare the face lines). Returns where
// reading stopped in the last line read; `r_count` receives the lines read (at least one).
[[gnu::noinline]] const char* read_vertex_lines(const char* rest, const char* end, Vec3* out,
                                                std::uint32_t room, std::uint32_t& r_count) {
  std::uint32_t count = 0;
  const char* stop = rest;
  for (;;) {
    float x;
    float y;
    float z;
    stop = rest;
    read_numbers(stop, x, y, z);
    out[count++] = Vec3{x, y, z};
    if (count == room) break;
    rest = next_line_of(Statement::vertex, stop, end);
    if (rest == nullptr) break;
  }
  r_count = count;
  return stop;
}

// The line loop (run) is compiled as one function with the vertex and texture readers inside it
// (the texture reader with its number parser), and the runs of vertex lines and of face lines,
// which go over many lines a call, in functions of their own. Left to itself the compiler's
// inlining ran out of budget over this file: it called the float parser for every number, or
// compiled the face lines around the vertex lines' registers, each costing a few per cent more
// instructions.
[[gnu::always_inline]] inline const char* Parser::vertex(const char* rest, const char* end) {
  if (bNewObjAtVG) {
    bNewObjAtVG = false;
    if (!b第1次遇vG) {
      ++ξ物G;
      b第1次遇vG = true;
      ξ点G = 0;
      ξ面G = 0;
    }
  }
  const auto object = static_cast<std::size_t>(ξ物G);
  if (object >= objects_) return rest;
  std::uint32_t& next = vert_next_[object];
  const std::uint32_t room = object_spans.verts[object + 1] - next;
  if (room == 0) return rest;
  std::uint32_t count = 0;
  const char* stop = read_vertex_lines(rest, end, VVcoG.data() + next, room, count);
  next += count;
  ξ点G += static_cast<int>(count);
  return stop;
}

[[gnu::always_inline]] inline const char* Parser::texture(const char* rest) {
  const std::size_t object = owner();
  if (object >= objects_) return rest;
  ViUvPendingG[object] = 0;  // the object's coordinates are being read
  std::uint32_t& next = uv_next_[object];
  if (next == object_spans.uvs[object + 1]) return rest;
  float u;
  float v;
  float w;
  // The third number is not kept: the third word of a coordinate reaches the host as the loop's
  // texture flag word, whose bits are the host's selection and pin flags, and an imported
  // coordinate is neither selected nor pinned.
  read_numbers(rest, u, v, w);
  (*VVuvG)[next++] = UvPair{u, v};
  return rest;
}

// The corners of one face line from `p` on into `vertex_out` and `texture_out` (null when no
// object's faces carry texture indices); corners the line does not give are -1. Returns where
// reading stopped.
const char* read_corners(const char* p, std::size_t corners, bool texture,
                         std::int64_t textures_read, std::int32_t* vertex_out,
                         std::int32_t* texture_out) {
  std::size_t c = 0;
  for (; c < corners; ++c) {
    p = skip_blanks(p);
    std::int32_t vertex_index;
    std::int32_t digit_texture_index;
    if (read_digit_corner(p, texture, vertex_index, digit_texture_index)) {
      vertex_out[c] = vertex_index;
      if (texture_out != nullptr) texture_out[c] = digit_texture_index;
      continue;
    }
    if (is_stop(*p)) break;
    vertex_out[c] = signed_index(p);
    std::int32_t texture_index = -1;
    if (*p == '/') {
      ++p;
      if (texture) {
        texture_index = texture_reference(p, textures_read);
      } else {
        p = skip_corner_part(p);
      }
    }
    if (texture_out != nullptr) texture_out[c] = texture_index;
    if (*p == '/') p = skip_digits(p + 1);  // a normal index
    if (!ends_field(*p)) p = skip_field(p);  // anything else the corner holds
  }
  for (; c < corners; ++c) {
    vertex_out[c] = -1;
    if (texture_out != nullptr) texture_out[c] = -1;
  }
  return p;
}

// The corners of a face line of an object whose faces carry vertex indices only, when every
// corner is one to nine digits, read as read_corners reads them with no texture table in fewer
// steps. Returns where reading stopped, or null (nothing written that read_corners does not
// write again) at the first corner of another form.
inline const char* read_plain_corners(const char* p, std::size_t corners,
                                      std::int32_t* vertex_out) {
  for (std::size_t c = 0; c < corners; ++c) {
    p = skip_blanks(p);
    // Stored once the corner is known whole: about four steps a face fewer than storing
    // through the reader's reference.
    std::int32_t index = 0;
    if (!read_short_reference(p, index) || !ends_field(*p)) return nullptr;
    vertex_out[c] = index;
  }
  return p;
}

// Where a run of face lines stands: the rest of face `next`'s line, where reading stopped last
// (what Parser::faces returns), and the first corner of face `next`.
struct FaceRun {
  const char* line = nullptr;
  const char* stop = nullptr;
  std::uint32_t next = 0;
  std::size_t first = 0;
};

// The corners of a face line of an object whose faces carry texture indices, when every corner
// is of digits only (read_digit_corner), read as read_corners reads them. Returns where reading
// stopped, or null (nothing written that read_corners does not write again) at the first
// corner of another form.
inline const char* read_digit_corners(const char* p, std::size_t corners,
                                      std::int32_t* vertex_out, std::int32_t* texture_out) {
  for (std::size_t c = 0; c < corners; ++c) {
    p = skip_blanks(p);
    std::int32_t vertex = 0;
    std::int32_t texture = 0;
    if (!read_digit_corner(p, true, vertex, texture)) return nullptr;
    vertex_out[c] = vertex;
    texture_out[c] = texture;
  }
  return p;
}

// Faces [run.next, object_end) read while `read_line(line, first, corners)` reads each face
// line whole (it returns where it stopped, or null for a line of another form): the commonest
// cases of the face loop, in a function of their own so that their few values and the digit
// reader's constants stay in registers from line to line (inside the general loop they were
// set up again for every line). `Corners` is every face's corner count when the face starts
// hold one for all (3: a file of triangles, none then looked up), else 0. Returns true when it
// stopped at a face of another form, which `run` then stands at for the general path; false
// when the run's face lines ended or the object's faces are all read.
template <std::uint32_t Corners, class ReadLine>
[[gnu::noinline]] bool read_faces_whole(FaceRun& run, const char* end,
                                        const FaceStarts::Reader starts,
                                        std::uint32_t object_end, ReadLine read_line) {
  FaceRun at = run;
  bool other_form = false;
  while (at.next != object_end) {
    const std::size_t face_end = Corners != 0 ? at.first + Corners : starts[at.next + 1];
    const char* stop = read_line(at.line, at.first, face_end - at.first);
    if (stop == nullptr) {
      other_form = true;
      break;
    }
    at.stop = stop;
    ++at.next;
    at.first = face_end;
    at.line = next_line_of(Statement::face, at.stop, end);
    if (at.line == nullptr) break;
  }
  run = at;
  return other_form;
}

// Face lines come in long runs, and nothing a face line does changes the object the next one
// belongs to or the texture lines read so far: so the face line at `rest` and the face lines
// right after it in [rest, end) are read in one go, with what they share looked up once, and
// they are told (face count, banners) at the end of the run.
[[gnu::noinline]] const char* Parser::faces(const char* rest, const char* end) {
  b第1次遇vG = false;
  bNewObjAtVG = true;
  const std::size_t object = owner();
  if (object >= objects_) return rest;
  const std::uint32_t run_first = face_next_[object];
  const std::uint32_t object_end = object_spans.faces[object + 1];
  if (run_first == object_end) return rest;
  const bool texture = texture_mode_[object] != 0;
  // No texture table at all (no object's faces carry texture indices) and none in this object's
  // first face: its faces are tried as corners of digits only first.
  const bool plain = plain_mode_[object] != 0 && VVVfaceUvG.values.empty();
  const FaceStarts::Reader starts = VVVfaceVG.starts->reader();
  const bool triangles = VVVfaceVG.starts->uniform_corners() == 3;
  std::int32_t* vertex_values = VVVfaceVG.values.data();
  // No texture table when no object's faces carry texture indices (then `texture` is false).
  std::int32_t* texture_values = VVVfaceUvG.values.empty() ? nullptr : VVVfaceUvG.values.data();
  // Texture coordinates of the file read so far: the object's own come after every earlier
  // object's in the coordinate table, so this is where the next one goes.
  const std::int64_t textures_read = uv_next_[object];

  // Beyond the object's faces, lines are passed over one by one.
  FaceRun run{rest, rest, run_first, starts[run_first]};
  while (run.next != object_end) {
    if (plain) {
      const auto read_line = [vertex_values](const char* line, std::size_t first,
                                             std::size_t corners) {
        return read_plain_corners(line, corners, vertex_values + first);
      };
      const bool other = triangles
                             ? read_faces_whole<3>(run, end, starts, object_end, read_line)
                             : read_faces_whole<0>(run, end, starts, object_end, read_line);
      if (!other) break;
    } else if (texture && texture_values != nullptr) {
      const auto read_line = [vertex_values, texture_values](
                                 const char* line, std::size_t first,
                                 std::size_t corners) {
        return read_digit_corners(line, corners, vertex_values + first, texture_values + first);
      };
      if (!read_faces_whole<0>(run, end, starts, object_end, read_line)) break;
    }
    const std::size_t face_end = starts[run.next + 1];
    run.stop = read_corners(run.line, face_end - run.first, texture, textures_read,
                            vertex_values + run.first,
                            texture_values != nullptr ? texture_values + run.first : nullptr);
    ++run.next;
    run.first = face_end;
    run.line = next_line_of(Statement::face, run.stop, end);
    if (run.line == nullptr) break;
  }
  face_next_[object] = run.next;
  tell_faces(object, run.next - run_first);
  return run.stop;
}

// Counts `count` faces of `object` read: the face counter, and the plain-face banner for the
// object's first faces, the rest told by finish_banners.
void Parser::tell_faces(std::size_t object, std::uint32_t count) {
  ξ面G += static_cast<int>(count);
  if (object != banner_object_) {
    finish_banners();
    banner_object_ = object;
  }
  if (plain_mode_[object] == 0) return;
  for (; count > 0 && banners_printed_ < banners_per_object; --count) {
    console_print("『『『 %s \n", plain_banner_);
    ++banners_printed_;
  }
  banners_unprinted_ += count;
}

// Lines are taken a run of whole lines at a time: each statement's reader stops at its line
// feed, so only the lines a reader leaves early are searched for their end.
void Parser::run(LineReader& lines) {
  const char* begin = nullptr;
  const char* end = nullptr;
  while (lines.next_lines(begin, end)) {
    for (const char* p = begin; p < end;) {
      const ClassifiedLine line = classify(p);
      const char* stop = line.rest;
      switch (line.kind) {
        case Statement::vertex:
          stop = vertex(line.rest, end);
          break;
        case Statement::texture:
          stop = texture(line.rest);
          break;
        case Statement::face:
          stop = faces(line.rest, end);
          break;
        case Statement::object_name:
        case Statement::group_name:
        case Statement::other:
          break;
      }
      if (*stop != '\n') stop = find_line_feed(stop);
      p = stop + 1;
    }
  }
}

// Entries the file did not supply: positions and coordinates (0, 0, 0), corners -1.
void Parser::fill_unread() {
  for (std::size_t i = 0; i < objects_; ++i) {
    for (std::uint32_t k = vert_next_[i]; k < object_spans.verts[i + 1]; ++k) VVcoG[k] = Vec3{};
    for (std::uint32_t k = uv_next_[i]; k < object_spans.uvs[i + 1]; ++k) {
      (*VVuvG)[k] = UvPair{0.0F, 0.0F};
    }
    const FaceStarts& starts = *VVVfaceVG.starts;
    for (std::size_t c = starts[face_next_[i]]; c < starts[object_spans.faces[i + 1]]; ++c) {
      VVVfaceVG.values[c] = -1;
      if (!VVVfaceUvG.values.empty()) VVVfaceUvG.values[c] = -1;
    }
  }
}

// Sizes the per-object tables for `objects` objects from the scan's counts.
void size_tables(std::size_t objects) {
  object_spans.verts = prefix_sums(Q物序i点数G, objects);
  object_spans.uvs = prefix_sums(QvtNumG, objects);
  object_spans.faces.assign(objects + 1, 0);
  for (std::size_t i = 0; i < objects; ++i) {
    object_spans.faces[i] = QQcornerNumG.object_first_face[i];
  }
  object_spans.faces[objects] =
      objects > 0 ? object_spans.faces[objects - 1] + static_cast<std::uint32_t>(QfaceNumG[objects - 1])
                  : 0;

  // The tables the reading writes whole are sized (and their pages provided) before it starts.
  VVcoG.size_for_writing(object_spans.verts[objects]);
  VVcoG.map_for_writing();
  // A fresh coordinate table: texture tables of an earlier import may still refer to the old one.
  VVuvG = std::make_shared<Table<UvPair>>();
  VVuvG->size_for_writing(object_spans.uvs[objects]);
  VVuvG->map_for_writing();

  // The face tables share the scan's face starts, cut to the faces of the objects read.
  std::shared_ptr<FaceStarts> starts = QQcornerNumG.starts;
  if (starts == nullptr || starts->size() < object_spans.faces[objects] + 1u) {
    starts = std::make_shared<FaceStarts>();
    starts->push_back(0);
    object_spans.faces.assign(objects + 1, 0);
  }
  const std::size_t corners = (*starts)[object_spans.faces[objects]];
  VVVfaceVG.starts = starts;
  VVVfaceVG.values.size_for_writing(corners);
  VVVfaceVG.values.map_for_writing();
  VVVfaceUvG.starts = starts;
  bool any_texture = false;
  for (std::size_t i = 0; i < objects; ++i) any_texture = any_texture || VB物序b有uvG.get(static_cast<int>(i));
  if (any_texture) {
    VVVfaceUvG.values.size_for_writing(corners);
    VVVfaceUvG.values.map_for_writing();
  } else {
    VVVfaceUvG.values.release();
  }
  VVVcornerUvG.release();
  ViUvPendingG.assign(objects, 1);
}

}  // namespace

int read_file(const char* path, std::size_t block_bytes) {
  const char* name = utf8_to_ansi(export_name);
  console_print("『『『 %s ,ξ物G=%d,ξ点G=%d,ξ面G=%d\n", name != nullptr ? name : "", ξ物G, ξ点G,
                ξ面G);
  const OpenFile file(path != nullptr ? std::fopen(path, "rb") : nullptr);
  if (file == nullptr) return 0;
  // The objects the scan found, as far as its counts still describe them (a conversion clears
  // them, so reading again after one finds nothing to read).
  std::size_t objects = static_cast<std::size_t>(ξ物G + 1);
  for (const std::size_t known : {Q物序i点数G.size(), QvtNumG.size(), QfaceNumG.size(),
                                  QQcornerNumG.object_count()}) {
    if (known < objects) objects = known;
  }
  size_tables(objects);
  ξ面G = 0;
  ξ点G = 0;
  ξ物G = -1;
  b第1次遇vG = false;
  bNewObjAtVG = true;

  const char* parser = utf8_to_ansi(parser_name);
  console_print("『『『 %s  , ξ物G=%d ,b第1次遇vG=%d\n", parser != nullptr ? parser : "", ξ物G,
                b第1次遇vG);
  bool failed = false;
  {
    Parser pass(objects);
    LineReader lines(file.get(), block_bytes, continued_lines_joined);
    pass.run(lines);
    pass.finish_banners();
    pass.fill_unread();
    failed = lines.failed() || lines.utf16();
  }
  banner_exit(parser_name);
  if (failed) {
    // Values of part of the file would make meshes of part of it: nothing is converted.
    console_print("★★★ 读取文件出错, 不能导入\n");
    size_tables(0);
    Q物序i点数G.clear();
    QvtNumG.clear();
    QfaceNumG.clear();
    QQcornerNumG.clear();
    return 0;
  }
  bool restart = false;
  int line = report_line::read_done;
  return timing_report(" ", restart, line, export_name, __FILE__);
}

int read_file(const char* path) { return read_file(path, LineReader::default_block_bytes); }

}  // namespace quill::obj
