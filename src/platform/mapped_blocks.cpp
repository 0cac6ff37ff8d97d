// The mapped blocks of both builds: Linux maps and remaps with small pages; Windows reserves four
// times a block's size and commits the reservation as the block grows. Other systems map nothing
// (mapped_block_bytes is out of reach there).
#include "platform/mapped_blocks.h"

#include <algorithm>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#elif defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace quill::platform {

#if defined(__linux__) || defined(_WIN32)
namespace {

constexpr std::size_t page = 4096;

std::size_t whole_pages(std::size_t bytes) { return (bytes + page - 1) / page * page; }

}  // namespace
#endif

#if defined(__linux__)

void* map_block(std::size_t bytes) {
  void* block = mmap(nullptr, whole_pages(bytes), PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  // Small pages, whatever the system's default: a large page's first touch may wait for the
  // system to compact memory, which made the import run in a fast and a slow mode (at 512 MB
  // the slow one more than twice the time); small pages cost the same every run. A hint: refused,
  // it changes nothing.
  madvise(block, whole_pages(bytes), MADV_NOHUGEPAGE);
  return block;
}

void* grow_mapped_block(void* block, std::size_t old_bytes, std::size_t new_bytes) {
  void* moved = mremap(block, whole_pages(old_bytes), whole_pages(new_bytes), MREMAP_MAYMOVE);
  if (moved != MAP_FAILED) return moved;
  void* copy = map_block(new_bytes);
  std::memcpy(copy, block, std::min(old_bytes, new_bytes));
  munmap(block, whole_pages(old_bytes));
  return copy;
}

void unmap_block(void* block, std::size_t bytes) {
  if (block != nullptr) munmap(block, whole_pages(bytes));
}

void map_pages_now(void* block, std::size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
  constexpr int populate_write = MADV_POPULATE_WRITE;
#else
  constexpr int populate_write = 23;  // the same request on a system whose headers predate it
#endif
  if (block == nullptr || bytes == 0) return;
  // From the page that holds the range's start (a range may begin inside a block).
  const auto start = reinterpret_cast<std::uintptr_t>(block) / page * page;
  const auto end = reinterpret_cast<std::uintptr_t>(block) + bytes;
  // Kernels before 5.14 refuse the request; the pages then come at their first write.
  madvise(reinterpret_cast<void*>(start), whole_pages(end - start), populate_write);
}

#elif defined(_WIN32)

namespace {

// Address space reserved per block, as a multiple of its size: a table that doubles as it fills
// moves once every two doublings. Reserved space is neither resident nor charged to the system's
// commit limit; only the committed part, the block's own pages, is.
constexpr std::size_t reservation_factor = 4;

// Commits [from, from + bytes) of a reservation for reading and writing.
bool commit(void* from, std::size_t bytes) {
  return VirtualAlloc(from, bytes, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}

}  // namespace

void* map_block(std::size_t bytes) {
  const std::size_t committed = whole_pages(bytes);
  void* block = nullptr;
  if (committed <= SIZE_MAX / reservation_factor) {
    block = VirtualAlloc(nullptr, committed * reservation_factor, MEM_RESERVE, PAGE_NOACCESS);
  }
  // Address space is scarce: the block alone, without room to grow.
  if (block == nullptr) block = VirtualAlloc(nullptr, committed, MEM_RESERVE, PAGE_NOACCESS);
  if (block == nullptr) throw std::bad_alloc();
  if (!commit(block, committed)) {
    VirtualFree(block, 0, MEM_RELEASE);
    throw std::bad_alloc();
  }
  return block;
}

// A block's committed pages are [block, whole_pages(its bytes)): the reservation after them is
// still free for it when the system reports it reserved and part of the block's own allocation.
void* grow_mapped_block(void* block, std::size_t old_bytes, std::size_t new_bytes) {
  const std::size_t committed = whole_pages(old_bytes);
  const std::size_t wanted = whole_pages(new_bytes);
  if (wanted <= committed) return block;
  char* const end = static_cast<char*>(block) + committed;
  MEMORY_BASIC_INFORMATION after{};
  if (VirtualQuery(end, &after, sizeof after) == sizeof after && after.AllocationBase == block &&
      after.State == MEM_RESERVE && after.RegionSize >= wanted - committed &&
      commit(end, wanted - committed)) {
    return block;
  }
  void* moved = map_block(new_bytes);
  std::memcpy(moved, block, old_bytes);
  unmap_block(block, old_bytes);
  return moved;
}

void unmap_block(void* block, std::size_t) {
  if (block != nullptr) VirtualFree(block, 0, MEM_RELEASE);
}

// Committed pages come at their first write; nothing asks for them sooner.
void map_pages_now(void*, std::size_t) {}

#else

void* map_block(std::size_t) { throw std::bad_alloc(); }
void* grow_mapped_block(void*, std::size_t, std::size_t) { throw std::bad_alloc(); }
void unmap_block(void*, std::size_t) {}
void map_pages_now(void*, std::size_t) {}

#endif

}  // namespace quill::platform
