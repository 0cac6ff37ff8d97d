// Whole lines of a file, read in large blocks: the import never holds the file in memory, and
// never makes one runtime call per character. A line that straddles two blocks is carried over
// to the front of the buffer before the next block is read behind it; a line longer than the
// buffer grows the buffer, so a line of any length arrives whole, except a line the import does
// not keep (a comment, a statement it does not read, a run of NULs), which is passed over
// without being held once it outgrows the buffer.
//
// Both passes over a file read it through here, so what makes a line is decided once for both:
// a backslash that ends a line (blanks, tabs and carriage returns after it aside) joins the next
// line to it, the backslash and the line end becoming blanks; a file whose first line ends in a
// carriage return alone (old Mac files) has its carriage returns taken as line feeds; a file that
// begins with a UTF-16 byte-order mark gives no line at all.
//
// Joining looks at every byte, so it is asked for: the scan reads without it and looks at the
// end of each line it reads (one byte, nothing more, on a line that does not end in a backslash
// or a blank); on the first continued line it reads the file again, joining, and the reading
// pass then joins too. Files without continued lines pay nothing for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace quill::obj {

// A file of the runtime's streams, closed by its owner's destructor on every path.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using OpenFile = std::unique_ptr<std::FILE, FileCloser>;

// The line whose feed is at `line_feed` ends in a backslash (blanks, tabs and carriage returns
// after it aside), so joining continues it with the next line. Looks at the last byte, and further
// back only when that byte is a backslash or a blank; never before `line`, the line's start.
inline bool ends_continued(const char* line, const char* line_feed) {
  if (line_feed == line) return false;
  const auto last = static_cast<unsigned char>(line_feed[-1]);
  if (last > ' ' && last != '\\') return false;  // most lines end in a digit or a letter
  const char* p = line_feed;
  while (p > line && (p[-1] == ' ' || p[-1] == '\t' || p[-1] == '\r')) --p;
  return p > line && p[-1] == '\\';
}

class LineReader {
 public:
  // Blocks of 128 KiB: large enough that a call costs nothing per line (against 64 KiB, the
  // two passes over a 128 MB file took about 2 ms less), small enough that the block the system
  // copies in is still in the processor's cache when the lexer reads it (with blocks of a few
  // MiB, reading the same file here took four to five times as long).
  static constexpr std::size_t default_block_bytes = std::size_t{128} << 10;
  // Bytes after a line's closing '\n' that may be read (they belong to later lines or are
  // zero), so that a lexer may load a whole vector register at any position of a line.
  static constexpr std::size_t readable_after_end = 64;

  // An unfinished line the import does not keep is passed over once it holds this many bytes,
  // so the buffer stays about two blocks long whatever such a line's length (a file of NULs, a
  // huge comment); shorter ones arrive like any line.
  static constexpr std::size_t pass_over_after = std::size_t{64} << 10;

  // Reads `file` (open, positioned at its start, not owned) `block_bytes` at a time, joining
  // continued lines when `join_continued_lines` is set.
  explicit LineReader(std::FILE* file, std::size_t block_bytes = default_block_bytes,
                      bool join_continued_lines = true);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next run of whole lines as [begin, end): everything buffered up to the last line feed,
  // the last line of the file given a line feed if it had none; *(end - 1) is '\n' and bytes
  // after `end` are readable. For a lexer that stops at each line's feed on its own, so that
  // only the end of a block is looked for. The file's first line loses a UTF-8 byte-order mark.
  // Returns false after the last line.
  bool next_lines(const char*& begin, const char*& end);

  // The stream reported a read error (the lines so far were whole).
  bool failed() const { return failed_; }
  // The file begins with a UTF-16 byte-order mark (FF FE or FE FF): it gave no line.
  bool utf16() const { return utf16_; }
  // Bytes of buffer the reader holds (a line it passes over does not grow it).
  std::size_t buffer_bytes() const { return capacity_; }
  // Without joining: a line the reader passed over ended in a backslash, so the lines handed out
  // are not the file's lines as joining makes them.
  bool passed_over_continued_line() const { return passed_over_continued_; }

 private:
  enum class LineEnds : std::uint8_t { unknown, line_feed, carriage_return };

  void refill();
  void grow(std::size_t needed, std::size_t front);
  void check_start();
  void prepare();
  std::size_t fold_continuations(std::size_t ready);
  bool line_is_passed_over() const;
  void pass_over();
  void strip_byte_order_mark(const char*& begin, const char* end);

  std::FILE* file_;
  std::size_t block_bytes_;
  char* storage_ = nullptr;   // from the heap; buffer_ lies inside, page-aligned
  char* buffer_ = nullptr;
  std::size_t capacity_ = 0;  // bytes from buffer_ on, one kept free for the closing '\n'
  std::size_t head_ = 0;      // first byte not yet handed out
  std::size_t tail_ = 0;      // one past the last byte read
  std::size_t prepared_ = 0;  // bytes before this have their line ends and continuations final
  std::size_t scanned_ = 0;   // bytes before this were looked at for line feeds
  LineEnds line_ends_ = LineEnds::unknown;
  bool join_;
  bool passing_over_ = false;  // dropping a line the import does not keep, up to its line feed
  bool dropped_backslash_ = false;  // the last byte dropped, blanks aside, was a backslash
  bool passed_over_continued_ = false;
  bool at_end_ = false;
  bool failed_ = false;
  bool first_line_ = true;
  bool started_ = false;
  bool utf16_ = false;
};

}  // namespace quill::obj
