// The bench heap over the test program's own C runtime heap.
#include "support/recording_heap.h"

#include <cstdlib>
#include <cstring>

#include "host/layout.h"

#ifdef _WIN32
#include <malloc.h>
#endif

namespace quill::testing {

// Stands in for the host's C runtime heap and keeps a map of live addresses, each marked plain or
// aligned. Plain requests pass through one routine that logs the label, counts the request and
// applies the scripted failure before touching the real heap. Both kinds of free meet in one
// routine that checks the map first, so a mismatched free is recorded instead of reaching the C
// runtime.
void* RecordingHeap::take(std::size_t bytes, const char* label, bool zeroed) {
  labels.emplace_back(label != nullptr ? label : "");
  // Requests count from 1, so a fail_at_ of 0 matches none. A refused request keeps its label but
  // adds no allocation.
  if (++requests_ == fail_at_) return nullptr;
  void* address = zeroed ? std::calloc(1, bytes == 0 ? 1 : bytes) : std::malloc(bytes == 0 ? 1 : bytes);
  if (address == nullptr) return nullptr;
  live_[address] = false;
  ++allocations;
  return address;
}

void* RecordingHeap::allocate(std::size_t bytes, const char* label) { return take(bytes, label, false); }

void* RecordingHeap::allocate_zeroed(std::size_t bytes, const char* label) {
  return take(bytes, label, true);
}

void* RecordingHeap::allocate_aligned(std::size_t bytes, std::size_t alignment) {
  // std::aligned_alloc wants a multiple of the alignment: 20 bytes at 16 become (20 + 15) / 16 *
  // 16 = 32.
  const std::size_t rounded = (bytes + alignment - 1) / alignment * alignment;
#ifdef _WIN32
  void* address = _aligned_malloc(rounded, alignment);
#else
  void* address = std::aligned_alloc(alignment, rounded);
#endif
  if (address != nullptr) live_[address] = true;
  return address;
}

void RecordingHeap::give_back(void* address, bool aligned) {
  if (address == nullptr) return;
  const auto found = live_.find(address);
  // The kind must match too: a plain release of an aligned block is foreign and leaves it live.
  if (found == live_.end() || found->second != aligned) {
    foreign_releases.push_back(address);
    return;
  }
  live_.erase(found);
  ++releases;
#ifdef _WIN32
  if (aligned) {
    _aligned_free(address);
    return;
  }
#endif
  std::free(address);
}

void RecordingHeap::release(void* address) { give_back(address, false); }

void RecordingHeap::release_aligned(void* address) {
  aligned_releases.push_back(address);
  give_back(address, true);
}

bool RecordingHeap::read_before(const void* address, void* out, std::size_t size) {
  host::MemHeadGuarded header{};
  if (guarded_blocks.count(address) != 0) {
    std::memcpy(header.tag1, host::MEMTAG1, sizeof header.tag1);
    std::memcpy(header.tag2, host::MEMTAG2, sizeof header.tag2);
  }
  if (size > sizeof header) return false;
  // Copies the header's last bytes, those that would lie directly before the block.
  std::memcpy(out, reinterpret_cast<const unsigned char*>(&header) + (sizeof header - size), size);
  return true;
}

bool RecordingHeap::is_live(const void* address, bool aligned) const {
  const auto found = live_.find(address);
  return found != live_.end() && found->second == aligned;
}

void RecordingHeap::restart() {
  host = true;
  // Zeroing both request numbers also cancels a scripted failure still pending.
  allocations = releases = requests_ = fail_at_ = 0;
  labels.clear();
  aligned_releases.clear();
  foreign_releases.clear();
  guarded_blocks.clear();
}

RecordingHeap& bench_heap() {
  static RecordingHeap heap;
  return heap;
}

ScopedRecordingHeap::ScopedRecordingHeap()
    : previous_(platform::install<platform::HostHeap>(&bench_heap())) {
  bench_heap().restart();
}

ScopedRecordingHeap::~ScopedRecordingHeap() { platform::install<platform::HostHeap>(previous_); }

}  // namespace quill::testing
