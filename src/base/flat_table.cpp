// Table storage: heap blocks, and large blocks mapped with large pages where the system has them.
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
  madvise(block, mapping_bytes(bytes), MADV_HUGEPAGE);  // a hint: refused, it changes nothing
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
    // One page kind over the whole block again (prepare_for_writing may have split it in two),
    // so that it is one mapping the system can grow or move as a whole.
    madvise(block, mapping_bytes(old_bytes), MADV_HUGEPAGE);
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

void prepare_for_writing(void* block, std::size_t capacity_bytes, std::size_t written_bytes) {
#if defined(__linux__)
  if (capacity_bytes < mapped_from) return;
  // A large page is cleared whole by its first write, so the one the written part ends in would
  // clear up to 2 MiB of spare room nobody writes: from there on the block takes small pages.
  // The part before keeps its large pages (again, after a growth moved the boundary).
  constexpr std::uintptr_t large_page = std::uintptr_t{2} << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t boundary = (start + written_bytes) / large_page * large_page;
  const std::uintptr_t stop = start + mapping_bytes(capacity_bytes);
  if (boundary <= start || boundary >= stop) return;
  madvise(block, boundary - start, MADV_HUGEPAGE);
  madvise(reinterpret_cast<void*>(boundary), stop - boundary, MADV_NOHUGEPAGE);
#else
  (void)block;
  (void)capacity_bytes;
  (void)written_bytes;
#endif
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
