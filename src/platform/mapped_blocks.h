// Large blocks of memory mapped apart from the runtime's heap, for the flat tables: a block grows
// where it lies instead of being copied, and room reserved but never written costs no resident
// memory. Linux maps with small pages and grows by remapping; Windows reserves address space
// beyond each block and commits it as the block grows, moving (and copying) a block only when its
// reservation is used up. Other systems map nothing: their tables stay on the heap.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quill::platform {

// Blocks of at least this many bytes are mapped; smaller ones belong on the heap. Windows maps
// from a smaller size than Linux: its heap copies a large block on every growth, where the Linux
// heap remaps its own large blocks.
#if defined(__linux__)
inline constexpr std::size_t mapped_block_bytes = std::size_t{4} << 20;
#elif defined(_WIN32)
inline constexpr std::size_t mapped_block_bytes = std::size_t{1} << 20;
#else
inline constexpr std::size_t mapped_block_bytes = SIZE_MAX;
#endif

// A block of `bytes` (at least mapped_block_bytes), readable and writable, its bytes zero until
// written. Throws std::bad_alloc when the system refuses.
void* map_block(std::size_t bytes);

// `block` (mapped for `old_bytes`) grown to `new_bytes` (not less), its first `old_bytes` bytes
// kept, where it lies or moved. Throws std::bad_alloc when the system refuses; `block` is then unchanged.
void* grow_mapped_block(void* block, std::size_t old_bytes, std::size_t new_bytes);

// Unmaps `block`, mapped or grown last for `bytes`. Null is ignored.
void unmap_block(void* block, std::size_t bytes);

// Asks the system to provide the pages of [block, block + bytes), inside a mapped block, now,
// for a caller about to write them all: Linux maps a range's pages at once in less time than at
// each page's first write (about 15 % less here). A hint: refused, or on a system without it,
// the pages come at their first write as before.
void map_pages_now(void* block, std::size_t bytes);

}  // namespace quill::platform
