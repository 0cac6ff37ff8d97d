// Table storage: heap blocks, and large blocks mapped apart with small pages.
#include "base/flat_table.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace quill::base {
namespace {

#if defined(__linux__)
constexpr std::size_t mapped_from = std::size_t{4} << 20;
constexpr std::size_t page = 4096;

std::size_t mapping_bytes(std::size_t bytes) { return (bytes + page - 1) / page * page; }

void* map_block(std::size_t bytes) {
  void* block = mmap(nullptr, mapping_bytes(bytes), PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  // Small pages, whatever the system's default: a large page's first touch may wait for the
  // system to compact memory, which made the import run in a fast and a slow mode (at 512 MB
  // the slow one more than twice the time); small pages cost the same every run. A hint: refused,
  // it changes nothing.
  madvise(block, mapping_bytes(bytes), MADV_NOHUGEPAGE);
  return block;
}
#endif

}  // namespace

void* allocate_block(std::size_t bytes) {
#if defined(__linux__)
  if (bytes >= mapped_from) return map_block(bytes);
#endif
  void* block = std::malloc(bytes > 0 ? bytes : 1);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void* grow_block(void* block, std::size_t old_bytes, std::size_t new_bytes) {
  if (block == nullptr) return allocate_block(new_bytes);
#if defined(__linux__)
  if (old_bytes >= mapped_from) {
    void* moved = mremap(block, mapping_bytes(old_bytes), mapping_bytes(new_bytes), MREMAP_MAYMOVE);
    if (moved != MAP_FAILED) return moved;
    void* copy = map_block(new_bytes);
    std::memcpy(copy, block, std::min(old_bytes, new_bytes));
    munmap(block, mapping_bytes(old_bytes));
    return copy;
  }
  if (new_bytes >= mapped_from) {
    void* mapped = map_block(new_bytes);
    std::memcpy(mapped, block, std::min(old_bytes, new_bytes));
    std::free(block);
    return mapped;
  }
#else
  (void)old_bytes;
#endif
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

}  // namespace quill::base
