// Definitions of the import's process-wide tables, and the texture-coordinate table's copies.
#include "obj/import_state.h"

#include <algorithm>

namespace quill::obj {

int ξ物G = -1;
int ξ点G = 0;
int ξ面G = 0;
int iVertTotalG = 0;
int iFaceTotalG = 0;
bool b第1次遇vG = false;
bool bNewObjAtVG = true;
bool bGroupIsObjG = false;
bool bVblockG = true;
bool bWideVG = false;
bool b是负索引G = false;
std::size_t reported_meshes = 0;
bool continued_lines_joined = false;

std::vector<std::int32_t> Q物序i点数G;
std::vector<std::int32_t> QvtNumG;
std::vector<std::int32_t> QfaceNumG;
CornerCounts QQcornerNumG;
卍Bool VB物序b有uvG("VB物序b有uvG");
卍Bool VB物序b有法线G("VB物序b有法线G");

NameList QsObjNameG;
std::vector<std::string> V物序str组G;

ObjectSpans object_spans;
Table<Vec3> VVcoG;
std::shared_ptr<Table<TexCoord>> VVuvG = std::make_shared<Table<TexCoord>>();
FaceLists<std::int32_t> VVVfaceVG;
FaceLists<std::int32_t> VVVfaceUvG;
UvTable VVVcornerUvG;
std::vector<std::int32_t> ViUvPendingG;

Table<Edge> VVVedgeG;
FaceLists<std::int32_t> VVVcornerEdgeG;
std::vector<bool> split_object_written;
std::size_t split_objects_unwritten = 0;

Table<Vec3> VcoG;
FaceLists<std::int32_t> polyVertsG;
FaceLists<std::int32_t> VVcornerEdgeG;
Table<Edge> VVedgeG;
UvTable VVcornerUvG;
FaceLists<std::int32_t> polyLoopsG;

UvTable UvTable::indexed(std::shared_ptr<FaceStarts> starts, Table<std::int32_t> indices,
                         std::shared_ptr<const Table<TexCoord>> source) {
  UvTable table;
  table.starts_ = std::move(starts);
  table.indices_ = std::move(indices);
  table.source_ = std::move(source);
  return table;
}

UvTable UvTable::held(std::shared_ptr<FaceStarts> starts, Table<TexCoord> coords) {
  UvTable table;
  table.starts_ = std::move(starts);
  table.coords_ = std::move(coords);
  return table;
}

UvTable UvTable::copy_of(std::size_t first, std::size_t end) const {
  end = std::min(end, polygon_count());
  if (first >= end) return {};
  auto starts = std::make_shared<FaceStarts>();
  starts->size_for_writing(end - first + 1);
  const std::uint32_t base = (*starts_)[first];
  for (std::size_t p = first; p <= end; ++p) (*starts)[p - first] = (*starts_)[p] - base;
  const std::size_t corners = (*starts_)[end] - base;
  UvTable copy;
  copy.starts_ = std::move(starts);
  if (source_ != nullptr) {
    copy.indices_.size_for_writing(corners);
    std::copy_n(indices_.data() + base, corners, copy.indices_.data());
    copy.source_ = source_;
  } else {
    copy.coords_.size_for_writing(corners);
    std::copy_n(coords_.data() + base, corners, copy.coords_.data());
  }
  return copy;
}

UvTable UvTable::resized(const std::vector<std::uint32_t>& sizes) const {
  const std::size_t polygons = polygon_count();
  auto starts = std::make_shared<FaceStarts>();
  starts->size_for_writing(polygons + 1);
  std::size_t corners = 0;
  for (std::size_t p = 0; p < polygons; ++p) {
    (*starts)[p] = static_cast<std::uint32_t>(corners);
    corners += p < sizes.size() ? sizes[p] : corner_count(p);
  }
  (*starts)[polygons] = static_cast<std::uint32_t>(corners);
  Table<TexCoord> coords;
  coords.size_for_writing(corners);
  for (std::size_t p = 0; p < polygons; ++p) {
    const std::size_t had = corner_count(p);
    const std::size_t has = (*starts)[p + 1] - (*starts)[p];
    TexCoord* out = coords.data() + (*starts)[p];
    for (std::size_t c = 0; c < has; ++c) out[c] = c < had ? at(p, c) : TexCoord{0.0F, 0.0F, 0};
  }
  return held(std::move(starts), std::move(coords));
}

void UvTable::release() {
  starts_.reset();
  indices_.release();
  source_.reset();
  coords_.release();
}

void reset_import_state() {
  ξ物G = -1;
  ξ点G = 0;
  ξ面G = 0;
  iVertTotalG = 0;
  iFaceTotalG = 0;
  b第1次遇vG = false;
  bNewObjAtVG = true;
  bGroupIsObjG = false;
  bVblockG = true;
  bWideVG = false;
  b是负索引G = false;
  Q物序i点数G.clear();
  QvtNumG.clear();
  QfaceNumG.clear();
  QQcornerNumG.clear();
  VB物序b有uvG.clear();
  VB物序b有法线G.clear();
  QsObjNameG.clear();
  V物序str组G.clear();
  object_spans.clear();
  VVcoG.release();
  VVuvG = std::make_shared<Table<TexCoord>>();
  VVVfaceVG.release();
  VVVfaceUvG.release();
  VVVcornerUvG.release();
  ViUvPendingG.clear();
  VVVedgeG.release();
  VVVcornerEdgeG.release();
  split_object_written.clear();
  split_objects_unwritten = 0;
  reported_meshes = 0;
  continued_lines_joined = false;
  VcoG.release();
  polyVertsG.release();
  VVcornerEdgeG.release();
  VVedgeG.release();
  VVcornerUvG.release();
  polyLoopsG.release();
}

}  // namespace quill::obj
