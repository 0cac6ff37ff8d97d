// The import's state record and its reset, and the texture-coordinate table's copies.
#include "obj/import_state.h"

#include <algorithm>
#include <new>

namespace quill::obj {

// Holds the single record that the import steps share, and builds, copies and releases
// texture-coordinate tables. Tables are made in indexed or held form, and both keep one more face
// start than polygons, so a polygon's corners lie between two neighbouring starts. Copying
// preserves the form, while resizing always yields held coordinates.
ImportState import_state;

UvTable UvTable::indexed(std::shared_ptr<FaceStarts> starts, Table<std::int32_t> indices,
                         std::shared_ptr<const Table<UvPair>> source) {
  UvTable table;
  table.starts_ = std::move(starts);
  if (indices.empty()) {
    table.unset_ = true;
    return table;
  }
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
  // Also catches a table without starts, whose polygon count is 0, before the starts are
  // dereferenced.
  if (first >= end) return {};
  auto starts = std::make_shared<FaceStarts>();
  const std::uint32_t base = (*starts_)[first];
  // Runs through `end` to include the closing start: with starts 0, 3, 7, 11, copying [1, 3) gives
  // 0, 4, 8.
  for (std::size_t p = first; p <= end; ++p) starts->push_back((*starts_)[p] - base);
  const std::size_t corners = (*starts_)[end] - base;
  UvTable copy;
  copy.starts_ = std::move(starts);
  if (unset_) {
    copy.unset_ = true;
  } else if (source_ != nullptr) {
    copy.indices_.size_for_writing(corners);
    std::copy_n(indices_.data() + base, corners, copy.indices_.data());
    // Indices address the whole coordinate table, so they need no rebasing, and shared ownership
    // keeps it alive after the original is released.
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
  std::size_t corners = 0;
  for (std::size_t p = 0; p < polygons; ++p) {
    starts->push_back(static_cast<std::uint32_t>(corners));
    // With old counts 3, 3 and sizes {4}, the starts become 0, 4, 7.
    corners += p < sizes.size() ? sizes[p] : corner_count(p);
  }
  starts->push_back(static_cast<std::uint32_t>(corners));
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
  unset_ = false;
}

void reset_import_state() {
  // Destroyed and made again in place: the names stay references into the one record.
  import_state.~ImportState();
  // Member initialisers restore the defaults, such as -1 for the current object.
  new (&import_state) ImportState();
}

}  // namespace quill::obj
