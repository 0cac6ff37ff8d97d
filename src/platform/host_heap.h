// The host-heap service: the C runtime heap the host allocates its own data from, so that blocks
// the library hangs into host data can be freed by the host and host blocks by the library. On
// Windows these are the malloc family of the host's universal C runtime (ucrtbase.dll, found in
// the process at first use; the DLL's own runtime when the process has none loaded); on Linux the
// process's malloc family. Also reads the header bytes the host's allocator keeps before a block,
// which tells its guarded (debug) allocator apart.
#pragma once

#include <cstddef>

#include "platform/services.h"

namespace quill::platform {

class HostHeap {
 public:
  virtual ~HostHeap() = default;

  // Whether the functions below are the host's own runtime. False only on Windows when the
  // process had no ucrtbase.dll at first use: blocks then live on the DLL's own runtime heap.
  virtual bool host_runtime() = 0;

  // malloc / calloc(1, bytes) of the host runtime; null when the heap is exhausted. `label` names
  // the request for the reader of a trace; the heap does not keep it.
  virtual void* allocate(std::size_t bytes, const char* label) = 0;
  virtual void* allocate_zeroed(std::size_t bytes, const char* label) = 0;

  // free, and the aligned free matching the host's aligned allocation (_aligned_free on Windows,
  // free on Linux), of an address the host runtime handed out. Null is ignored.
  virtual void release(void* address) = 0;
  virtual void release_aligned(void* address) = 0;

  // Copies the `size` bytes that end just before `address` into `out`: the header the host's
  // allocator keeps before a block it handed out. False when the bytes cannot be read.
  virtual bool read_before(const void* address, void* out, std::size_t size) = 0;
};

template <>
HostHeap& native<HostHeap>();

inline HostHeap& host_heap() { return current<HostHeap>(); }

}  // namespace quill::platform
