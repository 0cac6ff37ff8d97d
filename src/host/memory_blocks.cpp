// The memory blocks of host data: allocation in the host allocator's format on the host's heap,
// and the free of any block of that format.
#include "host/memory_blocks.h"

#include <cstdint>
#include <cstring>

#include "diag/diag.h"
#include "platform/host_heap.h"

namespace quill::host {
namespace {

struct MemoryBlocksState {
  bool fallback_reported = false;
};
MemoryBlocksState state;

constexpr std::size_t largest_length = SIZE_MAX - sizeof(MemHead) - 3;

platform::HostHeap& heap() {
  platform::HostHeap& bound = platform::host_heap();
  if (!bound.host_runtime() && !state.fallback_reported) {
    state.fallback_reported = true;
    console_print("★★★ 进程里没有 ucrtbase.dll: 属性内存用本库的运行库\n");
  }
  return bound;
}

void* allocate_block(std::size_t len, const char* name, bool zeroed) {
  if (len > largest_length) return nullptr;
  const std::size_t rounded = (len + 3) & ~std::size_t{3};
  platform::HostHeap& h = heap();
  void* raw = zeroed ? h.allocate_zeroed(rounded + sizeof(MemHead), name)
                     : h.allocate(rounded + sizeof(MemHead), name);
  if (raw == nullptr) return nullptr;
  auto* head = static_cast<MemHead*>(raw);
  head->len = rounded;
  return head + 1;
}

void* malloc_block(std::size_t len, const char* name) { return allocate_block(len, name, false); }
void* calloc_block(std::size_t len, const char* name) { return allocate_block(len, name, true); }

bool is_block_alignment(std::int16_t alignment) {
  return alignment > 0 && alignment < 1024 && (alignment & (alignment - 1)) == 0;
}

void free_aligned_block(void* block) {
  MemHeadAligned* head = memhead_aligned_of(block);
  if (!is_block_alignment(head->alignment)) {
    console_print("  ★★★对齐 %d 不是 1024 以下的 2 的幂: 内存不释放\n", head->alignment);
    return;
  }
  heap().release_aligned(MEMHEAD_REAL_PTR(head));
}

void free_block(void* block) {
  if (block == nullptr) return;
  const std::size_t len = memhead_of(block)->len;
  if ((len & MEMHEAD_MMAP_FLAG) != 0) {
    // No mapped view is ever made here, so none is known to unmap.
    console_print("  ★★★Couldn't unmap memory\n");
    return;
  }
  if ((len & MEMHEAD_ALIGN_FLAG) != 0) {
    free_aligned_block(block);
    return;
  }
  heap().release(memhead_of(block));
}

}  // namespace

const BlockAllocate MEM_mallocN = malloc_block;
const BlockAllocate MEM_callocN = calloc_block;
const BlockFree MEM_freeN = free_block;

bool host_allocator_is_guarded(const ID* id) {
  if (id == nullptr) return false;
  platform::HostHeap& h = platform::host_heap();
  // The second tag sits last but 8 bytes in the header: read those first, the whole header only
  // when they match, so a block of the release allocator costs one 8-byte read.
  constexpr std::size_t tail = sizeof(MemHeadGuarded) - offsetof(MemHeadGuarded, tag2);
  char last_bytes[tail];
  if (!h.read_before(id, last_bytes, tail) || std::memcmp(last_bytes, MEMTAG2, 4) != 0) return false;
  MemHeadGuarded header;
  if (!h.read_before(id, &header, sizeof header)) return false;
  return std::memcmp(header.tag1, MEMTAG1, 4) == 0;
}

void reset_memory_blocks() { state = MemoryBlocksState{}; }

}  // namespace quill::host
