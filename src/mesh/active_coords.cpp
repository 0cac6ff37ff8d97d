// The key-block lookup and the active coordinates of a mesh object.
#include "mesh/active_coords.h"

#include <algorithm>
#include <cstring>

#include "diag/diag.h"

namespace quill::mesh {
namespace {

// Finds a shape-key block on a mesh or curve object and works out which coordinates of a mesh are
// active. ActiveCoords::of takes the mesh, records its vertices, then asks getKeyBlock for the
// object's current block and lays that block over the leading vertices. The lookup writes to the
// console as it runs, so callers avoid needless calls.
constexpr const char* findlink_name = u8"kbΔBLI_findlink";

host::Key* key_of(const host::Object* object) {
  if (object->data == nullptr) return nullptr;
  if (object->type == host::OB_MESH) return static_cast<const host::Mesh*>(object->data)->key;
  if (object->type == host::OB_CURVE) return static_cast<const host::Curve*>(object->data)->key;
  return nullptr;
}

const char* converted(const char* utf8) {
  const char* text = utf8_to_ansi(utf8);
  return text != nullptr ? text : "";
}

void print_missing_key(const host::Object* object) {
  // The name without its two-letter code, bounded to its field even when unterminated.
  char name[sizeof object->id.name - 1] = {};
  // With a field of N bytes this copies N - 2, ending exactly at the field's end, and the buffer's
  // last byte stays zero.
  std::memcpy(name, object->id.name + 2, sizeof name - 1);
  console_print("!!! o 没有key= %s\n", converted(name));
}

host::KeyBlock* reference_block(const host::Object* object) {
  if (object->type != host::OB_MESH && object->type != host::OB_CURVE) {
    console_print("error type   %d \n", object->type);
    return nullptr;
  }
  host::Key* key = key_of(object);
  return key != nullptr ? key->refkey : nullptr;
}

host::KeyBlock* block_at(host::Key* key, std::int32_t index) {
  console_print("『『『 %s  ,ξ=%d\n", converted(findlink_name), index);
  auto* block = static_cast<host::KeyBlock*>(key->block.first);
  // Index 0 is the first block. With two blocks, index 2 steps to the second, then to null, and
  // the loop stops there.
  for (std::int32_t i = 0; i < index && block != nullptr; ++i) block = block->next;
  console_print(" 』』%s \n", converted(findlink_name));
  return block;
}

}  // namespace

host::KeyBlock* getKeyBlock(const host::Object* object, const std::int32_t* index) {
  if (object == nullptr) {
    error_box("__", "◆", "o 二二 NULL", 10, u8"getKeyBlock", __FILE__);
    return nullptr;
  }
  // Tested before the general negative case, which would otherwise turn -2 into null.
  if (*index == -2) return reference_block(object);
  if (*index < 0) return nullptr;
  if (host::Key* key = key_of(object)) return block_at(key, *index);
  print_missing_key(object);
  return nullptr;
}

const host::Mesh* mesh_of_mesh_object(const host::Object* object) {
  if (object == nullptr || object->type != host::OB_MESH) return nullptr;
  return static_cast<const host::Mesh*>(object->data);
}

host::Mesh* mesh_of_mesh_object(host::Object* object) {
  if (object == nullptr || object->type != host::OB_MESH) return nullptr;
  return static_cast<host::Mesh*>(object->data);
}

ActiveCoords ActiveCoords::of(const host::Object* object) {
  ActiveCoords coords;
  const host::Mesh* mesh = mesh_of_mesh_object(object);
  if (mesh == nullptr) return coords;
  coords.verts_ = mesh->mvert;
  coords.vertex_count_ = mesh->mvert != nullptr ? std::max(mesh->totvert, 0) : 0;
  // Leaving here keeps a mesh without keys from printing the missing-key line on each query.
  if (mesh->key == nullptr) return coords;
  // shapenr counts from 1, so 1 asks for block 0, while 0 becomes -1 and gives null silently.
  const std::int32_t index = object->shapenr - 1;
  host::KeyBlock* block = getKeyBlock(object, &index);
  if (block == nullptr) return coords;  // no active block: the vertices are the coordinates
  // Set even when the block has no data: writable_count() is then 0, and a copy writes nothing
  // instead of changing the vertices.
  coords.keyed_ = true;
  if (block->data != nullptr) {
    coords.block_ = static_cast<Vec3*>(block->data);
    // With 8 vertices, a totelem of 10 gives 8 and a totelem of 5 gives 5, leaving vertices 5 to 7
    // to the vertex records.
    coords.block_count_ = std::clamp(block->totelem, 0, coords.vertex_count_);
  }
  return coords;
}

}  // namespace quill::mesh
