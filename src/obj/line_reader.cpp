// The block reader's refill and the byte-order mark.
#include "obj/line_reader.h"

#include <algorithm>

namespace quill::obj {

LineReader::LineReader(std::FILE* file, std::size_t block_bytes)
    : file_(file), block_bytes_(block_bytes > 0 ? block_bytes : 1) {}

void LineReader::refill() {
  // Carry the unfinished line to the front, then read one block behind it.
  const std::size_t carried = tail_ - head_;
  if (head_ > 0 && carried > 0) std::memmove(buffer_.get(), buffer_.get() + head_, carried);
  head_ = 0;
  tail_ = carried;
  const std::size_t needed = carried + block_bytes_ + 1;
  if (needed > capacity_) {
    const std::size_t grown = std::max(needed, capacity_ * 2);
    std::unique_ptr<char[]> larger(new char[grown]);
    if (carried > 0) std::memcpy(larger.get(), buffer_.get(), carried);
    buffer_ = std::move(larger);
    capacity_ = grown;
  }
  const std::size_t got = std::fread(buffer_.get() + tail_, 1, block_bytes_, file_);
  tail_ += got;
  if (got == 0) {
    at_end_ = true;
    failed_ = std::ferror(file_) != 0;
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
