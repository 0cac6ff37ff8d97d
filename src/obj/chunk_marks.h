// The bytes of a run of lines 64 at a time as bit masks (bit i for byte i): line feeds, separators
// (blanks and line feeds) and hashes, so that a pass can find every line's end and count every
// line's fields from a few machine words per chunk instead of looking at each byte.
//
// Three kernels compute the same masks: plain C++ (the build's QUILL_SCALAR fallback, and the
// reference the others are tested against), SSE2 (every x86-64 processor) and AVX2. Each kernel
// also counts set bits, which a pass does about once per line, so the count is worth the
// processor's instruction where it has one. A caller chooses at run time: AVX2 where has_avx2(),
// else SSE2 with the bit-count instruction where has_popcnt() (most processors without AVX2 have
// it), else SSE2 with a count in plain steps.
#pragma once

#include <bit>
#include <cstdint>

#include "obj/lexer.h"

#if defined(__SSE2__) && !defined(QUILL_SCALAR)
#define QUILL_CHUNK_SSE2 1
#include <emmintrin.h>
#if defined(__GNUC__)
#define QUILL_CHUNK_AVX2 1
#include <immintrin.h>
#define QUILL_AVX2 __attribute__((target("avx2,bmi,bmi2,popcnt")))
#define QUILL_POPCNT __attribute__((target("popcnt")))
#endif
#endif

namespace quill::obj {

inline constexpr unsigned chunk_bytes = 64;

struct ChunkMarks {
  std::uint64_t line_feeds = 0;
  std::uint64_t separators = 0;  // ' ', '\t', '\r' and '\n': what ends a field
  std::uint64_t hashes = 0;
};

// Set bits of `x` without the processor's instruction: without it std::popcount becomes a
// runtime call on processors the build does not assume to have the instruction.
inline unsigned bit_count_plain(std::uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555u);
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<unsigned>((x * 0x0101010101010101u) >> 56);
}

struct PlainChunks {
  static ChunkMarks marks(const char* chunk) {
    ChunkMarks m;
    for (unsigned i = 0; i < chunk_bytes; ++i) {
      const std::uint64_t bit = std::uint64_t{1} << i;
      const char c = chunk[i];
      if (c == '\n') m.line_feeds |= bit;
      if (c == '\n' || is_blank(c)) m.separators |= bit;
      if (c == '#') m.hashes |= bit;
    }
    return m;
  }
  static unsigned bit_count(std::uint64_t x) { return bit_count_plain(x); }
};

#if defined(QUILL_CHUNK_SSE2)
struct Sse2Chunks {
  static ChunkMarks marks(const char* chunk) {
    const __m128i line_feed = _mm_set1_epi8('\n');
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i carriage_return = _mm_set1_epi8('\r');
    const __m128i hash = _mm_set1_epi8('#');
    ChunkMarks m;
    for (unsigned i = 0; i < chunk_bytes; i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk + i));
      const __m128i feeds = _mm_cmpeq_epi8(bytes, line_feed);
      const __m128i separators = _mm_or_si128(
          _mm_or_si128(feeds, _mm_cmpeq_epi8(bytes, space)),
          _mm_or_si128(_mm_cmpeq_epi8(bytes, tab), _mm_cmpeq_epi8(bytes, carriage_return)));
      const auto mask = [](__m128i v) {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v)));
      };
      m.line_feeds |= mask(feeds) << i;
      m.separators |= mask(separators) << i;
      m.hashes |= mask(_mm_cmpeq_epi8(bytes, hash)) << i;
    }
    return m;
  }
  static unsigned bit_count(std::uint64_t x) { return bit_count_plain(x); }
};
#endif

#if defined(QUILL_CHUNK_AVX2)
// Only for code compiled for the instruction too (a function marked QUILL_POPCNT), and only
// called where has_popcnt() holds.
struct Sse2PopcntChunks : Sse2Chunks {
  QUILL_POPCNT static unsigned bit_count(std::uint64_t x) {
    return static_cast<unsigned>(std::popcount(x));
  }
};
// Only for code compiled for AVX2 too (a function marked QUILL_AVX2), and only called where
// has_avx2() holds.
struct Avx2Chunks {
  // A byte is a separator or a '#' when the table entry its low four bits pick is the byte
  // itself: the five bytes differ in their low four bits, every other entry is 0 (whose low bits
  // are 0, never its index), and a byte of 0x80 or more picks 0.
  QUILL_AVX2 static ChunkMarks marks(const char* chunk) {
    const __m256i line_feed = _mm256_set1_epi8('\n');
    const __m256i hash = _mm256_set1_epi8('#');
    const __m256i table = _mm256_setr_epi8(' ', 0, 0, '#', 0, 0, 0, 0, 0, '\t', '\n', 0, 0, '\r', 0, 0,
                                           ' ', 0, 0, '#', 0, 0, 0, 0, 0, '\t', '\n', 0, 0, '\r', 0, 0);
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(chunk));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(chunk + 32));
    ChunkMarks m;
    m.line_feeds = join(_mm256_cmpeq_epi8(low, line_feed), _mm256_cmpeq_epi8(high, line_feed));
    m.hashes = join(_mm256_cmpeq_epi8(low, hash), _mm256_cmpeq_epi8(high, hash));
    m.separators = join(_mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, low), low),
                        _mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, high), high)) &
                   ~m.hashes;
    return m;
  }
  QUILL_AVX2 static unsigned bit_count(std::uint64_t x) {
    return static_cast<unsigned>(std::popcount(x));
  }

 private:
  QUILL_AVX2 static std::uint64_t join(__m256i low, __m256i high) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(low))) |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high)))
               << 32;
  }
};
#endif

// The processor counts bits with one instruction.
inline bool has_popcnt() {
#if defined(QUILL_CHUNK_AVX2)
  static const bool available = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("popcnt") != 0;
  }();
  return available;
#else
  return false;
#endif
}

// The processor runs AVX2 code (and the bit instructions that come with it), its system saving
// the wide registers.
inline bool has_avx2() {
#if defined(QUILL_CHUNK_AVX2)
  static const bool available = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("bmi") != 0 &&
           __builtin_cpu_supports("bmi2") != 0 && __builtin_cpu_supports("popcnt") != 0;
  }();
  return available;
#else
  return false;
#endif
}

// The bytes of `line_feeds`' chunk that lie in a comment: from each '#' up to the line feed after
// it, that line feed excluded. `r_in_comment` says whether the chunk begins inside a comment
// (the last chunk's ran on) and receives whether this one's runs on into the next.
inline std::uint64_t comment_bytes(std::uint64_t hashes, std::uint64_t line_feeds,
                                   bool& r_in_comment) {
  std::uint64_t comment = 0;
  std::uint64_t starts = hashes | (r_in_comment ? 1u : 0u);
  while (starts != 0) {
    const std::uint64_t start = starts & (0 - starts);
    const std::uint64_t feeds_after = line_feeds & ~(start - 1);
    const std::uint64_t feed = feeds_after & (0 - feeds_after);  // 0 when the comment runs on
    comment |= feed - start;  // bits [start, feed), or all from start on when feed is 0
    starts &= ~((feed << 1) - 1);  // none left when feed is 0 or the last bit
  }
  r_in_comment = (comment >> 63) != 0;
  return comment;
}

}  // namespace quill::obj
