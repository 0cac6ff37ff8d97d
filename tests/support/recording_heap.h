// The bench heap: the host's C runtime heap as the tests see it. One process-wide heap that the
// bench's model of the host allocator (host_allocator_model.h) always allocates from, and that a
// test installs as the library's host heap with ScopedRecordingHeap, so blocks pass between the
// library and the model as they pass between the library and the host.
//
// It keeps the set of live allocations (a free of an address it did not hand out is recorded and
// not passed on, so a wrong free shows in every build, not only under the address sanitizer),
// counts, labels, the aligned frees, and can fail the N-th allocation. Reads of the header before
// a block are answered from a script: a data-block the test marks as the guarded allocator's gets
// that allocator's tags, every other address a zero header.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/host_heap.h"

namespace quill::testing {

class RecordingHeap : public platform::HostHeap {
 public:
  bool host_runtime() override { return host; }
  void* allocate(std::size_t bytes, const char* label) override;
  void* allocate_zeroed(std::size_t bytes, const char* label) override;
  void release(void* address) override;
  void release_aligned(void* address) override;
  bool read_before(const void* address, void* out, std::size_t size) override;

  // An allocation aligned to `alignment` (a power of two), as the host's aligned allocator makes
  // it; freed with release_aligned.
  void* allocate_aligned(std::size_t bytes, std::size_t alignment);

  // Whether `address` is a live allocation (of the aligned kind or not).
  bool is_live(const void* address, bool aligned) const;
  std::size_t live_count() const { return live_.size(); }

  // Counters and scripts back to their start; live allocations stay (their owners free them).
  void restart();

  bool host = true;              // what host_runtime() answers
  long allocations = 0;          // successful allocations since restart()
  long releases = 0;             // frees of live allocations since restart()
  // Makes the n-th allocation request from now fail (1: the next one).
  void fail_nth_request(long n) { fail_at_ = requests_ + n; }
  std::vector<std::string> labels;        // the label of every allocation request
  std::vector<void*> aligned_releases;    // addresses given to release_aligned
  std::vector<const void*> foreign_releases;  // frees of addresses not live here (not freed)
  std::set<const void*> guarded_blocks;   // data-blocks with the guarded allocator's header

 private:
  void* take(std::size_t bytes, const char* label, bool zeroed);
  void give_back(void* address, bool aligned);

  long requests_ = 0;
  long fail_at_ = 0;  // the request number that fails (0: none)
  std::map<const void*, bool> live_;  // address -> made by allocate_aligned
};

// The one bench heap of the process.
RecordingHeap& bench_heap();

// Installs the bench heap as the library's host heap (restarted) for the life of the object.
class ScopedRecordingHeap {
 public:
  ScopedRecordingHeap();
  ~ScopedRecordingHeap();
  ScopedRecordingHeap(const ScopedRecordingHeap&) = delete;
  ScopedRecordingHeap& operator=(const ScopedRecordingHeap&) = delete;
  RecordingHeap* operator->() const { return &bench_heap(); }
  RecordingHeap& operator*() const { return bench_heap(); }

 private:
  platform::HostHeap* previous_;
};

}  // namespace quill::testing
