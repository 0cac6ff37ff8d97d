// Whole lines of a file, read in large blocks: the import never holds the file in memory, and
// never makes one runtime call per character. A line that straddles two blocks is carried over
// to the front of the buffer before the next block is read behind it; a line longer than the
// buffer grows the buffer, so a line of any length arrives whole.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
      if (pending_ != 0) {
        const std::size_t at = window_ + static_cast<std::size_t>(std::countr_zero(pending_));
        pending_ &= pending_ - 1;
        begin = buffer_ + head_;
        end = buffer_ + at;
        head_ = at + 1;
        if (first_line_) strip_byte_order_mark(begin, end);
        return true;
      }
      if (scanned_ < tail_) {
        // The line feeds of the next 64 bytes at once, one bit each.
        window_ = scanned_;
        const std::size_t available = tail_ - window_;
        pending_ = line_feeds(buffer_ + window_, available);
        scanned_ = window_ + (available < 64 ? available : 64);
        continue;
      }
      if (at_end_) {
        if (head_ == tail_) return false;
        begin = buffer_ + head_;
        end = buffer_ + tail_;
        buffer_[tail_] = '\n';
        head_ = tail_;
        if (first_line_) strip_byte_order_mark(begin, end);
        return true;
      }
      refill();
    }
  }

  // The next run of whole lines as [begin, end): everything buffered up to the last line feed,
  // the last line of the file given a line feed if it had none; *(end - 1) is '\n' and bytes
  // after `end` are readable. For a lexer that stops at each line's feed on its own, so that
  // only the end of a block is looked for. The file's first line loses a UTF-8 byte-order mark.
  // Returns false after the last line. Not to be mixed with next() on one reader.
  bool next_lines(const char*& begin, const char*& end);

  // The stream reported a read error (the lines so far were whole).
  bool failed() const { return failed_; }

 private:
  void refill();
  void strip_byte_order_mark(const char*& begin, const char* end);

  // Bit i set when p[i] is a line feed, for i below `available` (at most 64). Reads 64 bytes:
  // the buffer keeps readable_after_end bytes after its data.
  static std::uint64_t line_feeds(const char* p, std::size_t available) {
    std::uint64_t bits = 0;
#if defined(__SSE2__)
    const __m128i line_feed = _mm_set1_epi8('\n');
    for (int k = 0; k < 4; ++k) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      const auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, line_feed)));
      bits |= static_cast<std::uint64_t>(found) << (16 * k);
    }
#else
    for (int i = 0; i < 64; ++i) bits |= static_cast<std::uint64_t>(p[i] == '\n') << i;
#endif
    return available >= 64 ? bits : bits & ((std::uint64_t{1} << available) - 1);
  }

  std::FILE* file_;
  std::size_t block_bytes_;
  std::unique_ptr<char[]> storage_;  // buffer_ lies inside, page-aligned
  char* buffer_ = nullptr;
  std::size_t capacity_ = 0;  // bytes from buffer_ on, one kept free for the closing '\n'
  std::size_t head_ = 0;      // first byte not yet handed out
  std::size_t tail_ = 0;      // one past the last byte read
  std::size_t scanned_ = 0;   // bytes before this were looked at for line feeds
  std::size_t window_ = 0;    // position of bit 0 of pending_
  std::uint64_t pending_ = 0;  // line feeds found and not yet handed out
  bool at_end_ = false;
  bool failed_ = false;
  bool first_line_ = true;
};

}  // namespace quill::obj
