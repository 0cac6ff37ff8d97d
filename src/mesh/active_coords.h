// The active coordinates of a mesh object, the coordinates every mesh query reads and writes: the
// float triples of the active shape-key block when the mesh has shape keys and that block exists,
// else the vertices' own. Also the key-block lookup the queries and the key dump share.
#pragma once

#include <cstdint>

#include "host/layout.h"
#include "mesh/elements.h"

namespace quill::mesh {

// getKeyBlock: block `*index` of the key of `object`'s mesh or curve. Index -2 is the reference
// block; other negative indices give null silently; an index past the end gives null after the
// two trace lines. A null object shows the error box; an object without key data (or of another
// type, or without data) prints "!!! o 没有key= NAME". Never reads past the name's field.
host::KeyBlock* getKeyBlock(const host::Object* object, const std::int32_t* index);

// The active coordinates of one mesh, found once per query. A keyed mesh whose active block is
// shorter than the mesh (or has no data) reads the vertices beyond the block from the vertex
// array and writes no coordinate beyond the block; a corner naming a vertex outside the mesh reads
// (0, 0, 0).
class ActiveCoords {
 public:
  // The coordinates of `object`, or an empty set (no vertex, nothing written) when the object is
  // null, not a mesh object or has no mesh. Looks the key block up at most once.
  static ActiveCoords of(const host::Object* object);

  std::int32_t vertex_count() const { return vertex_count_; }
  // How many leading vertices a copy into the mesh may write: into the block when keyed(), else
  // into the vertex records.
  std::int32_t writable_count() const { return keyed_ ? block_count_ : vertex_count_; }

  Vec3 at(std::int64_t i) const {
    if (i < 0 || i >= vertex_count_) return Vec3{0.0F, 0.0F, 0.0F};
    if (i < block_count_) return block_[i];
    const float* co = verts_[i].co;
    return Vec3{co[0], co[1], co[2]};
  }
  // For whole-array copies: vertices [0, block_count()) are the block's triples, the rest the
  // vertex records'.
  std::int32_t block_count() const { return block_count_; }
  Vec3* block() const { return block_; }
  host::MVert* verts() const { return verts_; }
  bool keyed() const { return keyed_; }

 private:
  host::MVert* verts_ = nullptr;
  Vec3* block_ = nullptr;
  std::int32_t vertex_count_ = 0;
  std::int32_t block_count_ = 0;  // vertices read from the block: min(totelem, totvert)
  bool keyed_ = false;            // the active block exists: writes go to it only
};

// The mesh of a mesh object, or null for a null object, another type, or no data.
const host::Mesh* mesh_of_mesh_object(const host::Object* object);
host::Mesh* mesh_of_mesh_object(host::Object* object);

}  // namespace quill::mesh
