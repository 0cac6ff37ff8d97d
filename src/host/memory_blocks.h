// Blocks of host data: the memory the library hangs into the host's data (ID properties) and
// takes out of it. Blocks are laid out as the host's release allocator lays them out (MemHead in
// host/layout.h: the rounded user length with two flag bits just before the user bytes) and come
// from and go back to the host's own C runtime heap (platform/host_heap.h), so the host frees,
// copies and resizes blocks the library made, and the library frees blocks the host made.
//
// The three operations are reached through process-wide function pointers set at load and never
// changed, the way the host's own code reaches its allocator.
#pragma once

#include <cstddef>

#include "host/layout.h"

namespace quill::host {

// A block of `len` user bytes (rounded up to a multiple of 4, and that many bytes allocated, so a
// host copy of the block never reads past it); contents undefined (MEM_mallocN) or zero
// (MEM_callocN). Null when the heap is exhausted or the length cannot be represented. `name`
// labels the request; it is not kept.
using BlockAllocate = void* (*)(std::size_t len, const char* name);
extern const BlockAllocate MEM_mallocN;
extern const BlockAllocate MEM_callocN;

// Frees a block of the host's format: a plain one, or one the host allocated with an alignment
// (a power of two below 1024, else the block is reported and left allocated). A block flagged as
// a mapped view is never one this process knows how to unmap: reported, left allocated. Null is
// ignored.
using BlockFree = void (*)(void* block);
extern const BlockFree MEM_freeN;

// Whether the data-block `id` was allocated by the host's guarded (debug) allocator, whose blocks
// carry tags and sit in a list of the host's own: blocks of that allocator can be neither made
// nor freed here without corrupting that list. False for null.
bool host_allocator_is_guarded(const ID* id);

// Forgets that the one-time console line about the heap fallback was printed.
void reset_memory_blocks();

}  // namespace quill::host
