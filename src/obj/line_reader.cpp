// The block reader's refill and the byte-order mark.
#include "obj/line_reader.h"

#include <algorithm>
#include <cstdint>

namespace quill::obj {

LineReader::LineReader(std::FILE* file, std::size_t block_bytes)
    : file_(file), block_bytes_(block_bytes > 0 ? block_bytes : 1) {}

void LineReader::refill() {
  // Carry the unfinished line to the front, placed so that the block read behind it starts on a
  // page boundary: the system's copy into a destination a few bytes past a page boundary was
  // measured several times slower than into an aligned one.
  constexpr std::size_t page = 4096;
  const std::size_t carried = tail_ - head_;
  const std::size_t front = (page - carried % page) % page;
  const std::size_t needed = front + carried + block_bytes_ + 1;
  if (needed > capacity_) {
    const std::size_t grown = std::max(needed, capacity_ * 2);
    std::unique_ptr<char[]> storage(new char[grown + page + readable_after_end]());
    const auto address = reinterpret_cast<std::uintptr_t>(storage.get());
    char* aligned = storage.get() + (page - address % page) % page;
    if (carried > 0) std::memcpy(aligned + front, buffer_ + head_, carried);
    storage_ = std::move(storage);
    buffer_ = aligned;
    capacity_ = grown;
  } else if (carried > 0 && head_ != front) {
    std::memmove(buffer_ + front, buffer_ + head_, carried);
  }
  head_ = front;
  tail_ = front + carried;
  scanned_ = tail_;  // the carried bytes hold no line feed
  const std::size_t got = std::fread(buffer_ + tail_, 1, block_bytes_, file_);
  tail_ += got;
  if (got == 0) {
    at_end_ = true;
    failed_ = std::ferror(file_) != 0;
  }
}

bool LineReader::next_lines(const char*& begin, const char*& end) {
  for (;;) {
    if (scanned_ < tail_) {
      // Only the bytes read since the last look can hold a new line feed.
      std::size_t last = tail_;
      for (std::size_t i = tail_; i > scanned_; --i) {
        if (buffer_[i - 1] == '\n') {
          last = i;
          break;
        }
      }
      scanned_ = tail_;
      if (last != tail_ || buffer_[tail_ - 1] == '\n') {
        begin = buffer_ + head_;
        end = buffer_ + last;
        head_ = last;
        if (first_line_) strip_byte_order_mark(begin, end);
        return true;
      }
    }
    if (at_end_) {
      if (head_ == tail_) return false;
      buffer_[tail_] = '\n';
      begin = buffer_ + head_;
      end = buffer_ + tail_ + 1;
      head_ = tail_;
      if (first_line_) strip_byte_order_mark(begin, end);
      return true;
    }
    refill();
  }
}

void LineReader::strip_byte_order_mark(const char*& begin, const char* end) {
  first_line_ = false;
  if (end - begin >= 3 && static_cast<unsigned char>(begin[0]) == 0xEF &&
      static_cast<unsigned char>(begin[1]) == 0xBB && static_cast<unsigned char>(begin[2]) == 0xBF) {
    begin += 3;
  }
}

}  // namespace quill::obj
