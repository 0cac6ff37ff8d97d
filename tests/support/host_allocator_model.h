// A model of the host's release (lock-free) memory allocator, written from its block format and
// independent of the library's own code: a header holding the length word just before the user
// bytes (the user length rounded up to 4, bit 0 for a mapped view, bit 1 for an aligned block;
// an aligned block's header also holds the alignment, 16 bytes before the user bytes), on the
// bench heap (recording_heap.h). Tests make host blocks with it, free and copy the library's blocks
// with it, as the host does with the properties the library hangs into its data.
#pragma once

#include <cstddef>

namespace quill::testing::host_model {

void* MEM_mallocN(std::size_t len, const char* name);
void* MEM_callocN(std::size_t len, const char* name);
// `alignment` a power of two of at least 8.
void* MEM_mallocN_aligned(std::size_t len, std::size_t alignment, const char* name);
void MEM_freeN(void* block);
// A new block with the same length word's user length and contents (the host copies exactly the
// rounded length the header states).
void* MEM_dupallocN(const void* block);
// The user length the header states.
std::size_t MEM_allocN_len(const void* block);

// Whether `block` is a live block of this format on the bench heap holding at least `bytes` user
// bytes: what an invariant check asks of every block of a property tree.
bool is_live_block(const void* block, std::size_t bytes);

}  // namespace quill::testing::host_model
