// The memory blocks of host data: the host allocator's format both ways (the bench's model of the
// host allocator frees and copies the library's blocks, the library frees the model's, aligned
// ones included), the host's heap, and the refusals: mapped views, bad alignments, lengths that
// cannot be represented, and the guarded (debug) allocator's data-blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "host/memory_blocks.h"
#include "platform/host_heap.h"
#include "prop_test.h"

namespace quill::host {
namespace {

using prop::testing::PropTest;
namespace model = quill::testing::host_model;

class HostMemoryBlocks : public PropTest {};

TEST_F(HostMemoryBlocks, LengthWordIsTheRoundedLengthAndThatManyBytesExist) {
  struct Case { std::size_t len; std::size_t stated; };
  const Case cases[] = {{0, 0}, {1, 4}, {4, 4}, {5, 8}, {63, 64}, {128, 128}};
  for (const Case& c : cases) {
    for (BlockAllocate allocate : {MEM_mallocN, MEM_callocN}) {
      auto* block = static_cast<unsigned char*>(allocate(c.len, "test"));
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(memhead_of(block)->len, c.stated) << c.len;  // flags clear
      EXPECT_EQ(model::MEM_allocN_len(block), c.stated);
      EXPECT_TRUE(model::is_live_block(block, c.stated));
      // Every stated byte is there: the sanitizer build faults on a write past the allocation.
      for (std::size_t i = 0; i < c.stated; ++i) {
        if (allocate == MEM_callocN) {
          EXPECT_EQ(block[i], 0u);
        }
        block[i] = 0xAB;
      }
      MEM_freeN(block);
    }
  }
  EXPECT_EQ(heap->releases, heap->allocations);
}

TEST_F(HostMemoryBlocks, FreeOfNullDoesNothing) {
  MEM_freeN(nullptr);
  EXPECT_EQ(heap->releases, 0);
  EXPECT_EQ(console.out, "");
}

TEST_F(HostMemoryBlocks, HostFreesAndCopiesLibraryBlocksAndLibraryFreesHostBlocks) {
  auto* text = static_cast<char*>(MEM_mallocN(5, "id property string 3"));
  std::memcpy(text, "abcd", 5);
  auto* copy = static_cast<char*>(model::MEM_dupallocN(text));  // copies the 8 stated bytes
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "abcd");
  model::MEM_freeN(text);
  MEM_freeN(copy);
  void* host_made = model::MEM_callocN(100, "host");
  MEM_freeN(host_made);
  EXPECT_EQ(heap->releases, 3);
  EXPECT_TRUE(heap->foreign_releases.empty());
}

TEST_F(HostMemoryBlocks, AlignedHostBlocksAreFreedAtTheirAllocation) {
  for (std::size_t alignment : {8u, 16u, 32u, 64u, 512u}) {
    void* block = model::MEM_mallocN_aligned(40, alignment, "aligned");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignment, 0u);
    heap->aligned_releases.clear();
    MEM_freeN(block);
    ASSERT_EQ(heap->aligned_releases.size(), 1u) << alignment;
    EXPECT_TRUE(heap->foreign_releases.empty()) << alignment;
  }
  EXPECT_EQ(console.out, "");
}

TEST_F(HostMemoryBlocks, BadAlignmentIsReportedAndTheBlockKept) {
  for (std::int16_t bad : {std::int16_t{0}, std::int16_t{3}, std::int16_t{1024}, std::int16_t{-16}}) {
    void* block = model::MEM_mallocN_aligned(8, 16, "aligned");
    memhead_aligned_of(block)->alignment = bad;
    console.out.clear();
    heap->aligned_releases.clear();
    MEM_freeN(block);
    EXPECT_EQ(console.out, "  ★★★对齐 " + std::to_string(bad) +
                                " 不是 1024 以下的 2 的幂: 内存不释放\n");
    EXPECT_TRUE(heap->aligned_releases.empty());
    memhead_aligned_of(block)->alignment = 16;
    model::MEM_freeN(block);
  }
}

TEST_F(HostMemoryBlocks, MappedViewIsReportedAndKept) {
  void* block = model::MEM_callocN(16, "mapped");
  memhead_of(block)->len |= MEMHEAD_MMAP_FLAG;
  MEM_freeN(block);
  EXPECT_EQ(console.out, "  ★★★Couldn't unmap memory\n");
  EXPECT_EQ(heap->releases, 0);
  memhead_of(block)->len &= ~MEMHEAD_MMAP_FLAG;
  model::MEM_freeN(block);
}

TEST_F(HostMemoryBlocks, UnrepresentableLengthAndExhaustedHeapGiveNull) {
  EXPECT_EQ(MEM_mallocN(SIZE_MAX, "huge"), nullptr);
  EXPECT_EQ(MEM_callocN(SIZE_MAX - 8, "huge"), nullptr);
  EXPECT_TRUE(heap->labels.empty());  // no wrapped request reached the heap
  heap->fail_nth_request(1);
  EXPECT_EQ(MEM_callocN(8, "exhausted"), nullptr);
  EXPECT_EQ(console.out, "");
}

TEST_F(HostMemoryBlocks, OwnRuntimeFallbackIsSaidOnce) {
  heap->host = false;
  void* first = MEM_mallocN(4, "a");
  void* second = MEM_mallocN(4, "b");
  MEM_freeN(first);
  MEM_freeN(second);
  EXPECT_EQ(console.out, "★★★ 进程里没有 ucrtbase.dll: 属性内存用本库的运行库\n");
}

TEST_F(HostMemoryBlocks, GuardedAllocatorIsToldByItsTags) {
  quill::testing::HostBuilder local;
  host::Object* tagged = local.object("Tagged", host::OB_MESH, nullptr);
  host::Object* plain = local.object("Plain", host::OB_MESH, nullptr);
  heap->guarded_blocks.insert(&tagged->id);
  EXPECT_TRUE(host_allocator_is_guarded(&tagged->id));
  EXPECT_FALSE(host_allocator_is_guarded(&plain->id));
  EXPECT_FALSE(host_allocator_is_guarded(nullptr));
}

// The native probe reads the real bytes before a data-block: a guarded header (both tags), a
// release header, and a header with only the second tag.
TEST(NativeHostHeap, ProbeReadsTheTagsBeforeADataBlock) {
  alignas(16) unsigned char memory[sizeof(MemHeadGuarded) + sizeof(ID)] = {};
  auto* header = reinterpret_cast<MemHeadGuarded*>(memory);
  const auto* id = reinterpret_cast<const ID*>(memory + sizeof(MemHeadGuarded));
  ASSERT_EQ(platform::current<platform::HostHeap>().host_runtime(),
            platform::native<platform::HostHeap>().host_runtime());
  EXPECT_FALSE(host_allocator_is_guarded(id));
  std::memcpy(header->tag2, MEMTAG2, 4);
  EXPECT_FALSE(host_allocator_is_guarded(id));
  std::memcpy(header->tag1, MEMTAG1, 4);
  EXPECT_TRUE(host_allocator_is_guarded(id));
}

}  // namespace
}  // namespace quill::host
