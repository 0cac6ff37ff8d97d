// The host allocator model. Its headers are declared here, not taken from the library's layout
// records, so that a mistake in the library's format cannot hide in a shared definition.
#include "support/host_allocator_model.h"

#include <cstdint>
#include <cstring>

#include "support/recording_heap.h"

namespace quill::testing::host_model {
namespace {

// Models a block as a header directly in front of the user bytes, with flags in the low bits of
// its length word. Allocation writes the header and returns the address just after it; freeing,
// measuring, copying and the liveness check step back from that address to read it. The raw memory
// comes from bench_heap(), which must be given back the exact address it handed out.
struct Head {
  std::size_t len;
};
// The length sits at offset 8, after the short and its padding, so in both headers it is the last
// word before the user bytes and head_of can read either kind.
struct AlignedHead {
  short alignment;
  std::size_t len;
};
static_assert(sizeof(Head) == 8 && sizeof(AlignedHead) == 16);

constexpr std::size_t mmap_flag = 1;
constexpr std::size_t align_flag = 2;

// Rounding to a multiple of 4 (5 becomes 8, 8 stays 8) leaves the two low bits free for the flags.
std::size_t round4(std::size_t len) { return (len + 3) & ~std::size_t{3}; }

const Head* head_of(const void* block) { return static_cast<const Head*>(block) - 1; }

void* plain_block(std::size_t len, const char* name, bool zeroed) {
  RecordingHeap& heap = bench_heap();
  const std::size_t rounded = round4(len);
  void* raw = zeroed ? heap.allocate_zeroed(rounded + sizeof(Head), name)
                     : heap.allocate(rounded + sizeof(Head), name);
  if (raw == nullptr) return nullptr;
  auto* head = static_cast<Head*>(raw);
  head->len = rounded;
  return head + 1;
}

// Makes padding plus header a multiple of the alignment, so the user bytes are aligned too: 64
// gives 48 + 16 = 64, and 16 gives 16 + 16 = 32.
std::size_t padding(std::size_t alignment) { return alignment - sizeof(AlignedHead) % alignment; }

}  // namespace

void* MEM_mallocN(std::size_t len, const char* name) { return plain_block(len, name, false); }
void* MEM_callocN(std::size_t len, const char* name) { return plain_block(len, name, true); }

void* MEM_mallocN_aligned(std::size_t len, std::size_t alignment, const char*) {
  const std::size_t rounded = round4(len);
  auto* raw = static_cast<unsigned char*>(
      bench_heap().allocate_aligned(rounded + padding(alignment) + sizeof(AlignedHead), alignment));
  if (raw == nullptr) return nullptr;
  auto* head = reinterpret_cast<AlignedHead*>(raw + padding(alignment));
  head->alignment = static_cast<short>(alignment);
  head->len = rounded | align_flag;
  return head + 1;
}

void MEM_freeN(void* block) {
  if (block == nullptr) return;
  const std::size_t len = head_of(block)->len;
  // The flag decides how far back the raw address lies: 8 bytes for a plain block, the header plus
  // its padding for an aligned one.
  if ((len & align_flag) != 0) {
    auto* head = static_cast<AlignedHead*>(block) - 1;
    bench_heap().release_aligned(reinterpret_cast<unsigned char*>(head) -
                                 padding(static_cast<std::size_t>(head->alignment)));
    return;
  }
  bench_heap().release(static_cast<Head*>(block) - 1);
}

void* MEM_dupallocN(const void* block) {
  if (block == nullptr) return nullptr;
  const std::size_t len = MEM_allocN_len(block);
  // The copy is a plain block even when the source is aligned. The length is already rounded, so
  // it does not grow again.
  void* copy = MEM_mallocN(len, "dupli_alloc");
  if (copy != nullptr) std::memcpy(copy, block, len);
  return copy;
}

std::size_t MEM_allocN_len(const void* block) {
  return block != nullptr ? head_of(block)->len & ~(mmap_flag | align_flag) : 0;
}

bool is_live_block(const void* block, std::size_t bytes) {
  if (block == nullptr) return false;
  const std::size_t len = head_of(block)->len;
  if ((len & mmap_flag) != 0 || MEM_allocN_len(block) < bytes) return false;
  if ((len & align_flag) == 0) return bench_heap().is_live(head_of(block), false);
  const auto* head = static_cast<const AlignedHead*>(block) - 1;
  // Rebuilds the raw address as MEM_freeN does, because the heap is asked about that address and
  // not the user one.
  const auto* raw = reinterpret_cast<const unsigned char*>(head) -
                    padding(static_cast<std::size_t>(head->alignment));
  return bench_heap().is_live(raw, true);
}

}  // namespace quill::testing::host_model
