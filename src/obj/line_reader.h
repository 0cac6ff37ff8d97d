// Whole lines of a file, read in large blocks: the import never holds the file in memory, and
// never makes one runtime call per character. A line that straddles two blocks is carried over
// to the front of the buffer before the next block is read behind it; a line longer than the
// buffer grows the buffer, so a line of any length arrives whole.
#pragma once

#include <cstddef>
#include <cstdint>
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

  // The next run of whole lines as [begin, end): everything buffered up to the last line feed,
  // the last line of the file given a line feed if it had none; *(end - 1) is '\n' and bytes
  // after `end` are readable. For a lexer that stops at each line's feed on its own, so that
  // only the end of a block is looked for. The file's first line loses a UTF-8 byte-order mark.
  // Returns false after the last line.
  bool next_lines(const char*& begin, const char*& end);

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
  std::size_t scanned_ = 0;   // bytes before this were looked at for line feeds
  bool at_end_ = false;
  bool failed_ = false;
  bool first_line_ = true;
};

}  // namespace quill::obj
