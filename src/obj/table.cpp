// Table storage: heap blocks, and large blocks mapped with large pages where the system has them.
#include "obj/table.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace quill::obj {
namespace {

#if defined(__linux__)
// On Linux, blocks of 4 MiB and up get their own mapping; smaller ones, and those of other
// systems, come from the heap. Nothing in a block records its kind: growing and freeing choose by
// the byte size passed in, so it must be the size last allocated or grown to.
constexpr std::size_t mapped_from = std::size_t{4} << 20;
constexpr std::size_t page = 4096;

// Rounds up to whole pages: 4096 stays 4096, 4097 becomes 8192.
std::size_t mapping_bytes(std::size_t bytes) { return (bytes + page - 1) / page * page; }

void* map_block(std::size_t bytes) {
  void* block = mmap(nullptr, mapping_bytes(bytes), PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  madvise(block, mapping_bytes(bytes), MADV_HUGEPAGE);  // a hint: refused, it changes nothing
  return block;
}
#endif

}  // namespace

void* allocate_block(std::size_t bytes) {
#if defined(__linux__)
  if (bytes >= mapped_from) return map_block(bytes);
#endif
  // malloc(0) may return null, which would look like exhaustion, so an empty block asks for one
  // byte.
  void* block = std::malloc(bytes > 0 ? bytes : 1);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void* grow_block(void* block, std::size_t old_bytes, std::size_t new_bytes) {
  if (block == nullptr) return allocate_block(new_bytes);
#if defined(__linux__)
  if (old_bytes >= mapped_from) {
    void* moved = mremap(block, mapping_bytes(old_bytes), mapping_bytes(new_bytes), MREMAP_MAYMOVE);
    if (moved == MAP_FAILED) throw std::bad_alloc();
    return moved;
  }
  if (new_bytes >= mapped_from) {
    // Mapped before the heap block is freed: if this throws, the caller's block is intact.
    void* mapped = map_block(new_bytes);
    std::memcpy(mapped, block, std::min(old_bytes, new_bytes));
    std::free(block);
    return mapped;
  }
#else
  (void)old_bytes;
#endif
  // A failed realloc leaves the old block allocated, so it still belongs to the caller after the
  // throw.
  void* grown = std::realloc(block, new_bytes);
  if (grown == nullptr) throw std::bad_alloc();
  return grown;
}

void free_block(void* block, std::size_t bytes) {
  if (block == nullptr) return;
#if defined(__linux__)
  if (bytes >= mapped_from) {
    munmap(block, mapping_bytes(bytes));
    return;
  }
#else
  (void)bytes;
#endif
  std::free(block);
}

}  // namespace quill::obj
