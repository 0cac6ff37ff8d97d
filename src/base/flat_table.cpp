// Table storage: heap blocks, and large blocks mapped apart by the platform.
#include "base/flat_table.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/mapped_blocks.h"

namespace quill::base {
namespace {

// Hands out raw storage from the C heap, or from the platform's mapping once a size reaches
// platform::mapped_block_bytes; a block carries no record of its origin, so growing and freeing
// pick the path again from the byte count, which must be the block's current size.
bool mapped(std::size_t bytes) { return bytes >= platform::mapped_block_bytes; }

}  // namespace

void* allocate_block(std::size_t bytes) {
  if (mapped(bytes)) return platform::map_block(bytes);
  // malloc(0) may return null, which the check below would take for exhaustion.
  void* block = std::malloc(bytes > 0 ? bytes : 1);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void* allocate_zeroed_block(std::size_t bytes) {
  if (mapped(bytes)) return platform::map_block(bytes);
  void* block = std::calloc(bytes > 0 ? bytes : 1, 1);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void* grow_block(void* block, std::size_t old_bytes, std::size_t new_bytes) {
  if (block == nullptr) return allocate_block(new_bytes);
  if (mapped(old_bytes)) return platform::grow_mapped_block(block, old_bytes, new_bytes);
  // Crossing the threshold changes allocator, which realloc cannot do, so the bytes are copied
  // over.
  if (mapped(new_bytes)) {
    void* moved = platform::map_block(new_bytes);
    std::memcpy(moved, block, std::min(old_bytes, new_bytes));
    std::free(block);
    return moved;
  }
  // A failed realloc leaves the old block intact, so the caller still owns it after the throw.
  void* grown = std::realloc(block, new_bytes);
  if (grown == nullptr) throw std::bad_alloc();
  return grown;
}

void map_block_pages(void* block, std::size_t capacity_bytes, void* from, std::size_t bytes) {
  if (block != nullptr && mapped(capacity_bytes)) platform::map_pages_now(from, bytes);
}

void free_block(void* block, std::size_t bytes) {
  if (block == nullptr) return;
  if (mapped(bytes)) {
    platform::unmap_block(block, bytes);
    return;
  }
  std::free(block);
}

}  // namespace quill::base
