// The import's process-wide tables. One import runs at a time as a chain of exports (count, read,
// convert, fill); nothing passes between them but these tables, so each step finds its input in
// what the previous one left. They keep the names the system has always used for them (the kind
// prefix: Q/V per-object list, VB bool array, i/b scalar, G a process-wide variable); their
// storage is flat: every per-object table is one allocation over all objects, object i owning the
// range that `object_spans` gives, and every per-face table is one value table found through face
// starts. Used from the host's main thread only, unguarded.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/flat_table.h"
#include "diag/named_bool.h"
#include "mesh/edge_index.h"
#include "mesh/elements.h"

namespace quill::obj {

using base::FaceLists;
using base::FaceStarts;
using base::Table;
using mesh::EdgeIndex;
using mesh::TexCoord;
using mesh::UvPair;
using mesh::Vec3;

// Texture coordinates per polygon corner (the type of VVcornerUvG and of each object's part of
// VVVcornerUvG). Three forms with the same contents: after an import each corner holds an index
// into a shared coordinate table (-1 for the coordinate (0, 0, 0)), four bytes a corner, or, when
// no face of the file named a coordinate, nothing at all (every corner is (0, 0, 0)); a table
// read from a mesh or resized holds the coordinates themselves.
class UvTable {
 public:
  UvTable() = default;
  // `indices` empty: no corner names a coordinate.
  static UvTable indexed(std::shared_ptr<FaceStarts> starts, Table<std::int32_t> indices,
                         std::shared_ptr<const Table<UvPair>> source);
  static UvTable held(std::shared_ptr<FaceStarts> starts, Table<TexCoord> coords);

  std::size_t polygon_count() const {
    return starts_ != nullptr && starts_->size() > 0 ? starts_->size() - 1 : 0;
  }
  bool empty() const { return polygon_count() == 0; }
  std::size_t first_corner(std::size_t polygon) const { return (*starts_)[polygon]; }
  std::size_t corner_count(std::size_t polygon) const {
    return (*starts_)[polygon + 1] - (*starts_)[polygon];
  }
  // Coordinate of corner `k`, counted over all polygons.
  TexCoord corner(std::size_t k) const {
    if (source_ != nullptr) {
      const std::int32_t index = indices_[k];
      if (index < 0) return TexCoord{0.0F, 0.0F, 0};
      const UvPair& uv = (*source_)[static_cast<std::size_t>(index)];
      return TexCoord{uv.u, uv.v, 0};
    }
    return unset_ ? TexCoord{0.0F, 0.0F, 0} : coords_[k];
  }
  TexCoord at(std::size_t polygon, std::size_t c) const { return corner(first_corner(polygon) + c); }
  // Calls out(i, coordinate) for corners [first, first + count), i counted from 0: the table's
  // form is looked at once, not at every corner.
  template <class Out>
  void for_corners(std::size_t first, std::size_t count, Out&& out) const {
    if (source_ != nullptr) {
      const UvPair* source = source_->data();
      const std::int32_t* index = indices_.data() + first;
      for (std::size_t i = 0; i < count; ++i) {
        const UvPair uv = index[i] < 0 ? UvPair{0.0F, 0.0F} : source[index[i]];
        out(i, TexCoord{uv.u, uv.v, 0});
      }
    } else if (unset_) {
      for (std::size_t i = 0; i < count; ++i) out(i, TexCoord{0.0F, 0.0F, 0});
    } else {
      const TexCoord* coords = coords_.data() + first;
      for (std::size_t i = 0; i < count; ++i) out(i, coords[i]);
    }
  }

  // A self-contained copy of polygons [first, end).
  UvTable copy_of(std::size_t first, std::size_t end) const;
  UvTable clone() const { return copy_of(0, polygon_count()); }
  // A copy whose polygon p has sizes[p] corners for p below sizes.size() (entries beyond a
  // polygon's old corners are (0, 0, 0), entries beyond the new size are dropped); later polygons
  // keep theirs.
  UvTable resized(const std::vector<std::uint32_t>& sizes) const;
  void release();

 private:
  std::shared_ptr<FaceStarts> starts_;
  Table<std::int32_t> indices_;                  // indexed form
  std::shared_ptr<const Table<UvPair>> source_;  // indexed form
  Table<TexCoord> coords_;                         // held form
  bool unset_ = false;                             // no corner names a coordinate
};

// Where each object's entries lie in the flat per-object tables: object i owns [x[i], x[i + 1])
// of each, for vertices, texture coordinates and faces (a split conversion's edges are the
// edge index's parts, one per object).
struct ObjectSpans {
  std::vector<std::uint32_t> verts;
  std::vector<std::uint32_t> uvs;
  std::vector<std::uint32_t> faces;
  std::size_t object_count() const { return verts.empty() ? 0 : verts.size() - 1; }
  void clear() {
    verts.clear();
    uvs.clear();
    faces.clear();
  }
};

// Corner counts per face of each object, as the scan found them: face starts over all faces of
// the file (file order is object order) and each object's first face.
struct CornerCounts {
  std::shared_ptr<FaceStarts> starts;
  std::vector<std::uint32_t> object_first_face;  // one entry per object

  // Corner count of face j of object i.
  std::uint32_t count(std::size_t i, std::size_t j) const {
    const std::size_t f = object_first_face[i] + j;
    return (*starts)[f + 1] - (*starts)[f];
  }
  std::size_t object_count() const { return object_first_face.size(); }
  void clear() {
    starts.reset();
    object_first_face.clear();
  }
};

// Texts kept one after the other in one buffer, each behind its two-byte length (a name is cut
// to far fewer bytes): a name costs its own bytes and two more, so a file of millions of short
// "o" lines costs about its own size (a string object each cost several times that). Indexed
// access needs a table of starts, made on first use or by keep_first for the names that are
// used.
class NameList {
 public:
  void push_back(std::string_view text) {
    const auto length = static_cast<std::uint16_t>(std::min<std::size_t>(text.size(), UINT16_MAX));
    text_.push_back(static_cast<char>(length & 0xFF));
    text_.push_back(static_cast<char>(length >> 8));
    if (indexed_) starts_.push_back(text_.size());
    text_.append(text.substr(0, length));
    ++count_;
  }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  std::string_view operator[](std::size_t i) const {
    if (!indexed_) index(count_);
    const std::size_t start = starts_[i];
    const auto length = static_cast<std::size_t>(static_cast<unsigned char>(text_[start - 2]) |
                                                 static_cast<unsigned char>(text_[start - 1]) << 8);
    return std::string_view(text_).substr(start, length);
  }
  // Keeps the first `count` names only (those that can name a mesh) and gives the rest back.
  void keep_first(std::size_t count) {
    if (count >= count_) {
      index(count_);
      return;
    }
    index(count);
    const std::size_t end = count > 0 ? starts_[count - 1] + (*this)[count - 1].size() : 0;
    text_.resize(end);
    text_.shrink_to_fit();
    count_ = count;
  }
  // Empties the list and gives its storage back.
  void clear() {
    std::string().swap(text_);
    std::vector<std::size_t>().swap(starts_);
    count_ = 0;
    indexed_ = false;
  }

 private:
  // The starts of the first `count` names.
  void index(std::size_t count) const {
    starts_.clear();
    starts_.reserve(count);
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const auto length = static_cast<std::size_t>(static_cast<unsigned char>(text_[at]) |
                                                   static_cast<unsigned char>(text_[at + 1]) << 8);
      starts_.push_back(at + 2);
      at += 2 + length;
    }
    indexed_ = true;
  }

  std::string text_;
  mutable std::vector<std::size_t> starts_;
  mutable bool indexed_ = false;
  std::size_t count_ = 0;
};

// The import's state, one record: every table and flag below, as a freshly loaded library has
// them. The names the system gives them are references into the one record.
struct ImportState {
  // ---- Counters and flags -----------------------------------------------------------------------
  int ξ物G = -1;  // index of the current object; -1 before the first
  int ξ点G = 0;  // vertices read so far in the current object
  int ξ面G = 0;  // faces read so far in the current object
  int iVertTotalG = 0;  // "v" lines of the whole file
  int iFaceTotalG = 0;  // "f" lines of the whole file
  bool b第1次遇vG = false;  // a vertex block is open
  bool bNewObjAtVG = true;  // the next "v" line starts a new object
  bool bGroupIsObjG = false;  // a "g" line came before any "o" line: group names name the objects
  bool bVblockG = true;  // the file keeps an object's "v" lines together
  bool bWideVG = false;  // the first "v" line holds more than 5 blanks
  bool b是负索引G = false;  // faces use negative (relative) indices
  // Meshes the scan reported to the add-on, which sizes the conversion's output arrays for them:
  // the conversion writes no more entries than this.
  std::size_t reported_meshes = 0;
  // The scan found continued lines and read the file joining them: the reading pass joins too.
  bool continued_lines_joined = false;

  // ---- Per-object counts (scan) -----------------------------------------------------------------
  std::vector<std::int32_t> Q物序i点数G;  // "v" lines per object
  std::vector<std::int32_t> QvtNumG;  // "vt" lines per object
  std::vector<std::int32_t> QfaceNumG;  // "f" lines per object
  CornerCounts QQcornerNumG;  // corner count per face per object
  卍Bool VB物序b有uvG{"VB物序b有uvG"};  // the object's faces carry texture indices
  卍Bool VB物序b有法线G{"VB物序b有法线G"};  // the object's faces carry normal indices

  // ---- Names ------------------------------------------------------------------------------------
  NameList QsObjNameG;  // text of every "o" line, in file order
  std::vector<std::string> V物序str组G;  // group name per object (console dump only)

  // ---- Per-object geometry (read; converted in place) -------------------------------------------
  ObjectSpans object_spans;
  Table<Vec3> VVcoG;  // positions of all objects
  // Texture coordinates of all objects.
  std::shared_ptr<Table<UvPair>> VVuvG = std::make_shared<Table<UvPair>>();
  FaceLists<std::int32_t> VVVfaceVG;  // stored vertex index per corner (-1: none)
  // Stored texture index per corner (-1: none); its values are left empty when no object's faces
  // carry texture indices (a file of positions and faces does not pay four bytes a corner).
  FaceLists<std::int32_t> VVVfaceUvG;
  UvTable VVVcornerUvG;  // corner coordinates (split conversion)
  std::vector<std::int32_t> ViUvPendingG;  // 1 while the object's "vt" block is unread

  // ---- Split results ----------------------------------------------------------------------------
  EdgeIndex VVVedgeG;  // edges of all objects, a part per object, local indices
  std::vector<bool> split_object_written;  // the fill released this object's results
  std::size_t split_objects_unwritten = 0;  // objects whose mesh the fill has not written

  // ---- Merged results ---------------------------------------------------------------------------
  Table<Vec3> VcoG;
  // Vertex indices per polygon (the import's own: mesh queries keep no tables of it).
  FaceLists<std::int32_t> polyVertsG;
  EdgeIndex VVedgeG;  // edges of the merged mesh, one part (each loop's edge is found here)
  UvTable VVcornerUvG;  // also the exchange table of SetUV and GetUV
  FaceLists<std::int32_t> polyLoopsG;  // running loop number per corner (GetUV)
};
extern ImportState import_state;

// The system's names of the tables and flags.
inline int& ξ物G = import_state.ξ物G;
inline int& ξ点G = import_state.ξ点G;
inline int& ξ面G = import_state.ξ面G;
inline int& iVertTotalG = import_state.iVertTotalG;
inline int& iFaceTotalG = import_state.iFaceTotalG;
inline bool& b第1次遇vG = import_state.b第1次遇vG;
inline bool& bNewObjAtVG = import_state.bNewObjAtVG;
inline bool& bGroupIsObjG = import_state.bGroupIsObjG;
inline bool& bVblockG = import_state.bVblockG;
inline bool& bWideVG = import_state.bWideVG;
inline bool& b是负索引G = import_state.b是负索引G;
inline std::size_t& reported_meshes = import_state.reported_meshes;
inline bool& continued_lines_joined = import_state.continued_lines_joined;
inline std::vector<std::int32_t>& Q物序i点数G = import_state.Q物序i点数G;
inline std::vector<std::int32_t>& QvtNumG = import_state.QvtNumG;
inline std::vector<std::int32_t>& QfaceNumG = import_state.QfaceNumG;
inline CornerCounts& QQcornerNumG = import_state.QQcornerNumG;
inline 卍Bool& VB物序b有uvG = import_state.VB物序b有uvG;
inline 卍Bool& VB物序b有法线G = import_state.VB物序b有法线G;
inline NameList& QsObjNameG = import_state.QsObjNameG;
inline std::vector<std::string>& V物序str组G = import_state.V物序str组G;
inline ObjectSpans& object_spans = import_state.object_spans;
inline Table<Vec3>& VVcoG = import_state.VVcoG;
inline std::shared_ptr<Table<UvPair>>& VVuvG = import_state.VVuvG;
inline FaceLists<std::int32_t>& VVVfaceVG = import_state.VVVfaceVG;
inline FaceLists<std::int32_t>& VVVfaceUvG = import_state.VVVfaceUvG;
inline UvTable& VVVcornerUvG = import_state.VVVcornerUvG;
inline std::vector<std::int32_t>& ViUvPendingG = import_state.ViUvPendingG;
inline EdgeIndex& VVVedgeG = import_state.VVVedgeG;
inline std::vector<bool>& split_object_written = import_state.split_object_written;
inline std::size_t& split_objects_unwritten = import_state.split_objects_unwritten;
inline Table<Vec3>& VcoG = import_state.VcoG;
inline FaceLists<std::int32_t>& polyVertsG = import_state.polyVertsG;
inline EdgeIndex& VVedgeG = import_state.VVedgeG;
inline UvTable& VVcornerUvG = import_state.VVcornerUvG;
inline FaceLists<std::int32_t>& polyLoopsG = import_state.polyLoopsG;

// Returns every table and flag above to its load-time state (a scan resets only what an import
// starts from; this also drops the results of the previous import's conversion).
void reset_import_state();

}  // namespace quill::obj
