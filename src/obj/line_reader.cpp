// The block reader's refill, what makes a line (line ends, continued lines), the lines it passes
// over, and the byte-order marks.
#include "obj/line_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <new>
#if defined(__SSE2__) && !defined(QUILL_SCALAR)
#include <emmintrin.h>
#endif

#include "obj/statements.h"

namespace quill::obj {
namespace {

constexpr std::size_t page = 4096;

bool is_continuation_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The first byte `c` in [p, end), or null. Sixteen bytes at a time while a whole load fits
// before `end`, then byte by byte: the Windows C runtime's memchr (as Wine ships it) looks at
// one byte per step, which made joining continued lines take twice as long there as here.
template <class Char>
Char* find_byte(Char* p, Char* end, char c) {
#if defined(__SSE2__) && !defined(QUILL_SCALAR)
  const __m128i wanted = _mm_set1_epi8(c);
  for (; end - p >= 16; p += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, wanted)));
    if (found != 0) return p + std::countr_zero(found);
  }
#endif
  for (; p < end; ++p) {
    if (*p == c) return p;
  }
  return nullptr;
}

}  // namespace

LineReader::LineReader(std::FILE* file, std::size_t block_bytes, bool join_continued_lines)
    : file_(file), block_bytes_(block_bytes > 0 ? block_bytes : 1), join_(join_continued_lines) {}

LineReader::~LineReader() { std::free(storage_); }

// Room for `needed` bytes from the page-aligned front on, the unfinished line moved to `front`.
// The storage grows in place where the system can (a large block is remapped, not copied), and
// is not cleared: only bytes read are ever touched, so a long line costs what it holds.
void LineReader::grow(std::size_t needed, std::size_t front) {
  const std::size_t grown = std::max(needed, capacity_ * 2);
  const std::size_t offset = buffer_ != nullptr ? static_cast<std::size_t>(buffer_ - storage_) : 0;
  void* storage = std::realloc(storage_, grown + page + readable_after_end + 1);
  if (storage == nullptr) throw std::bad_alloc();
  storage_ = static_cast<char*>(storage);
  const auto address = reinterpret_cast<std::uintptr_t>(storage_);
  char* aligned = storage_ + (page - address % page) % page;
  std::memmove(aligned + front, storage_ + offset + head_, tail_ - head_);
  buffer_ = aligned;
  capacity_ = grown;
}

void LineReader::refill() {
  // Carry the unfinished line to the front, placed so that the block read behind it starts on a
  // page boundary: the system's copy into a destination a few bytes past a page boundary was
  // measured several times slower than into an aligned one.
  auto needed_for = [&](std::size_t carried) {
    return (page - carried % page) % page + carried + block_bytes_ + 1;
  };
  if (!passing_over_ && tail_ - head_ >= pass_over_after && line_is_passed_over()) pass_over();
  const std::size_t carried = tail_ - head_;
  const std::size_t front = (page - carried % page) % page;
  if (needed_for(carried) > capacity_) {
    grow(needed_for(carried), front);
  } else if (carried > 0 && head_ != front) {
    std::memmove(buffer_ + front, buffer_ + head_, carried);
  }
  prepared_ = std::max(prepared_, head_) - head_ + front;
  head_ = front;
  tail_ = front + carried;
  scanned_ = prepared_;  // the carried bytes before it hold no line feed
  const std::size_t got = std::fread(buffer_ + tail_, 1, block_bytes_, file_);
  tail_ += got;
  std::memset(buffer_ + tail_, 0, readable_after_end + 1);  // ends every search past the data
  if (got == 0) {
    at_end_ = true;
    failed_ = std::ferror(file_) != 0;
  }
}

// The unfinished line is one the passes skip: a statement they do not read, decided from its
// first bytes (a keyword and the character after it), or a run of NULs.
bool LineReader::line_is_passed_over() const {
  const char* line = buffer_ + head_;
  const char* keyword = skip_blanks(line);  // the zero after the data stops it
  if (static_cast<std::size_t>(keyword - buffer_) + 3 > tail_) return false;  // not known yet
  return classify(line).kind == Statement::other;
}

// Drops the unfinished line's bytes so far; the rest of it is dropped as it comes.
void LineReader::pass_over() {
  passing_over_ = true;
  first_line_ = false;
  const std::size_t from = head_;
  head_ = std::min(std::max(prepared_, head_), tail_);
  std::size_t last = head_;
  while (last > from && is_continuation_blank(buffer_[last - 1])) --last;
  if (last > from) dropped_backslash_ = buffer_[last - 1] == '\\';
  scanned_ = head_;
}

void LineReader::check_start() {
  started_ = true;
  while (tail_ - head_ < 2 && !at_end_) refill();
  if (tail_ - head_ < 2) return;
  const auto first = static_cast<unsigned char>(buffer_[head_]);
  const auto second = static_cast<unsigned char>(buffer_[head_ + 1]);
  if ((first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF)) {
    utf16_ = true;
    at_end_ = true;
    head_ = tail_;
    prepared_ = tail_;
    scanned_ = tail_;
  }
}

// Makes the bytes read since the last call final, as far as they can be: the file's line ends
// are decided by its first line end; in a file of carriage-return line ends every carriage
// return becomes a line feed; continued lines are joined. A carriage return that may be the
// first half of a line end, or a backslash whose line end has not been read, waits for the
// next block.
void LineReader::prepare() {
  std::size_t ready = tail_;
  if (line_ends_ == LineEnds::unknown) {
    for (std::size_t i = prepared_; i < tail_; ++i) {
      if (buffer_[i] == '\n') {
        line_ends_ = LineEnds::line_feed;
        break;
      }
      if (buffer_[i] != '\r') continue;
      if (i + 1 == tail_ && !at_end_) {
        ready = i;  // a line feed may follow in the next block
        break;
      }
      line_ends_ = i + 1 < tail_ && buffer_[i + 1] == '\n' ? LineEnds::line_feed
                                                           : LineEnds::carriage_return;
      break;
    }
    if (line_ends_ == LineEnds::unknown && at_end_) line_ends_ = LineEnds::line_feed;
  }
  if (line_ends_ == LineEnds::carriage_return) {
    std::replace(buffer_ + prepared_, buffer_ + ready, '\r', '\n');
  }
  prepared_ = join_ ? fold_continuations(ready) : ready;
}

// Joins each line that ends in a backslash to the next, up to `ready`: the backslash and the
// line end become blanks. A search over the new bytes, so lines without a backslash cost
// nothing more. Returns where the bytes stop being final: `ready`, or a backslash whose line
// end is still to be read.
std::size_t LineReader::fold_continuations(std::size_t ready) {
  char* p = buffer_ + prepared_;
  char* const end = buffer_ + ready;
  while (p < end) {
    char* backslash = find_byte(p, end, '\\');
    if (backslash == nullptr) break;
    char* q = backslash + 1;
    while (q < end && is_continuation_blank(*q)) ++q;
    if (q == end && (ready < tail_ || !at_end_)) return static_cast<std::size_t>(backslash - buffer_);
    if (q < end && *q == '\n') std::fill(backslash, q + 1, ' ');
    p = q;
  }
  return ready;
}

bool LineReader::next_lines(const char*& begin, const char*& end) {
  if (!started_) check_start();
  for (;;) {
    prepare();
    if (passing_over_) {
      const std::size_t from = head_;
      const char* feed =
          find_byte<const char>(buffer_ + head_, buffer_ + std::max(head_, prepared_), '\n');
      const std::size_t until = feed != nullptr ? static_cast<std::size_t>(feed - buffer_)
                                                : std::max(head_, prepared_);
      // Whether the dropped bytes end in a backslash, blanks aside (told to the scan, which reads
      // without joining: a passed-over line may be a continued one).
      std::size_t last = until;
      while (last > from && is_continuation_blank(buffer_[last - 1])) --last;
      if (last > from) dropped_backslash_ = buffer_[last - 1] == '\\';
      if (feed != nullptr) {
        passing_over_ = false;
        passed_over_continued_ = passed_over_continued_ || dropped_backslash_;
        dropped_backslash_ = false;
        head_ = until + 1;
      } else {
        head_ = until;
      }
      scanned_ = head_;
    }
    if (!passing_over_ && scanned_ < prepared_) {
      // Only the bytes prepared since the last look can hold a new line feed.
      std::size_t last = 0;
      for (std::size_t i = prepared_; i > scanned_; --i) {
        if (buffer_[i - 1] == '\n') {
          last = i;
          break;
        }
      }
      scanned_ = prepared_;
      if (last != 0) {
        begin = buffer_ + head_;
        end = buffer_ + last;
        head_ = last;
        if (first_line_) strip_byte_order_mark(begin, end);
        return true;
      }
    }
    if (at_end_) {
      if (head_ == tail_ || passing_over_) return false;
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
