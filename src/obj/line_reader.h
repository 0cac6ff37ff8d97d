// Whole lines of a file, read in large blocks: the import never holds the file in memory, and
// never makes one runtime call per character. A line that straddles two blocks is carried over
// to the front of the buffer before the next block is read behind it; a line longer than the
// buffer grows the buffer, so a line of any length arrives whole.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>

namespace quill::obj {

class LineReader {
 public:
  // Blocks of 64 KiB: large enough that a call costs nothing per line, small enough that the
  // block the system copies in is still in the processor's cache when the lexer reads it (with
  // blocks of a few MiB, reading the same file here took four to five times as long).
  static constexpr std::size_t default_block_bytes = std::size_t{64} << 10;
  // Bytes after a line's closing '\n' that may be read (they belong to later lines or are
  // zero), so that a lexer may load a whole vector register at any position of a line.
  static constexpr std::size_t readable_after_end = 64;

  // Reads `file` (open, positioned at its start, not owned) `block_bytes` at a time.
  explicit LineReader(std::FILE* file, std::size_t block_bytes = default_block_bytes);

  // The next line as [begin, end), without its line feed; a last line without one counts too.
  // *end is always a readable '\n', so a lexer may run to the line feed without a bound check.
  // The file's first line loses a UTF-8 byte-order mark. Returns false after the last line.
  bool next(const char*& begin, const char*& end) {
    for (;;) {
      if (head_ < tail_) {
        const std::size_t from = head_ + searched_;
        void* found = std::memchr(buffer_ + from, '\n', tail_ - from);
        if (found != nullptr) {
          char* line_end = static_cast<char*>(found);
          begin = buffer_ + head_;
          end = line_end;
          head_ = static_cast<std::size_t>(line_end - buffer_) + 1;
          searched_ = 0;
          if (first_line_) strip_byte_order_mark(begin, end);
          return true;
        }
        if (at_end_) {
          begin = buffer_ + head_;
          end = buffer_ + tail_;
          buffer_[tail_] = '\n';
          head_ = tail_;
          searched_ = 0;
          if (first_line_) strip_byte_order_mark(begin, end);
          return true;
        }
        searched_ = tail_ - head_;
      } else if (at_end_) {
        return false;
      }
      refill();
    }
  }

  // The stream reported a read error (the lines so far were whole).
  bool failed() const { return failed_; }

 private:
  void refill();
  void strip_byte_order_mark(const char*& begin, const char* end);

  std::FILE* file_;
  std::size_t block_bytes_;
  std::unique_ptr<char[]> storage_;  // buffer_ lies inside, page-aligned
  char* buffer_ = nullptr;
  std::size_t capacity_ = 0;  // bytes from buffer_ on, one kept free for the closing '\n'
  std::size_t head_ = 0;      // first byte not yet handed out
  std::size_t tail_ = 0;      // one past the last byte read
  std::size_t searched_ = 0;  // bytes after head_ known to hold no line feed
  bool at_end_ = false;
  bool failed_ = false;
  bool first_line_ = true;
};

}  // namespace quill::obj
