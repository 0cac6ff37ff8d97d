// The chunk masks the count scan reads lines from: every kernel the build and the processor
// offer gives the plain kernel's masks, and comments are marked from their '#' to their line end
// across chunks.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "obj/chunk_marks.h"

namespace quill::obj {
namespace {

// The vectorised kernels of this build that this processor runs.
struct Kernel {
  const char* name;
  ChunkMarks (*marks)(const char*);
  unsigned (*bit_count)(std::uint64_t);
};

std::vector<Kernel> vector_kernels() {
  std::vector<Kernel> kernels;
#if defined(QUILL_CHUNK_SSE2)
  kernels.push_back({"SSE2", &Sse2Chunks::marks, &Sse2Chunks::bit_count});
#endif
#if defined(QUILL_CHUNK_AVX2)
  if (has_popcnt()) {
    kernels.push_back({"SSE2 with POPCNT", &Sse2PopcntChunks::marks, &Sse2PopcntChunks::bit_count});
  }
  if (has_avx2()) kernels.push_back({"AVX2", &Avx2Chunks::marks, &Avx2Chunks::bit_count});
#endif
  return kernels;
}

// Bytes drawn from the ones the masks tell apart and their near neighbours ('\v', '\f', NUL,
// bytes with the high bit set, which compare as negative), at every offset of a chunk.
TEST(ObjChunkMarks, EveryKernelGivesThePlainMasks) {
  const std::string alphabet("\n \t\r#\v\f\0\x80\xFF\x8A\xA0/1f\\", 16);
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::array<char, chunk_bytes> chunk{};
  for (int round = 0; round < 2000 && !HasFailure(); ++round) {
    for (char& c : chunk) c = alphabet[pick(random)];
    const ChunkMarks want = PlainChunks::marks(chunk.data());
    for (const Kernel& kernel : vector_kernels()) {
      const ChunkMarks got = kernel.marks(chunk.data());
      EXPECT_EQ(got.line_feeds, want.line_feeds) << kernel.name;
      EXPECT_EQ(got.separators, want.separators) << kernel.name;
      EXPECT_EQ(got.hashes, want.hashes) << kernel.name;
    }
  }
  for (std::size_t i = 0; i < alphabet.size(); ++i) {  // each byte alone, to pin the plain kernel
    chunk.fill(alphabet[i]);
    const ChunkMarks m = PlainChunks::marks(chunk.data());
    const char c = alphabet[i];
    EXPECT_EQ(m.line_feeds, c == '\n' ? ~std::uint64_t{0} : 0) << i;
    EXPECT_EQ(m.separators, c == '\n' || c == ' ' || c == '\t' || c == '\r' ? ~std::uint64_t{0} : 0)
        << i;
    EXPECT_EQ(m.hashes, c == '#' ? ~std::uint64_t{0} : 0) << i;
  }
}

TEST(ObjChunkMarks, BitCounts) {
  for (const std::uint64_t x : {std::uint64_t{0}, std::uint64_t{1}, ~std::uint64_t{0},
                                std::uint64_t{0x8000000000000001}, std::uint64_t{0x0123456789ABCDEF}}) {
    EXPECT_EQ(bit_count_plain(x), static_cast<unsigned>(std::popcount(x))) << x;
    for (const Kernel& kernel : vector_kernels()) {
      EXPECT_EQ(kernel.bit_count(x), static_cast<unsigned>(std::popcount(x))) << kernel.name;
    }
  }
}

// A comment runs from its '#' to the line feed after it (not included), through any '#' inside
// it and on into the next chunks until a line feed comes.
TEST(ObjChunkMarks, CommentsRunFromTheirHashToTheLineEnd) {
  const auto bits = [](std::initializer_list<unsigned> at) {
    std::uint64_t mask = 0;
    for (const unsigned i : at) mask |= std::uint64_t{1} << i;
    return mask;
  };
  const auto from = [](unsigned i) { return ~std::uint64_t{0} << i; };
  struct Case {
    const char* what;
    std::uint64_t hashes, line_feeds;
    bool in_comment;
    std::uint64_t comment;
    bool runs_on;
  };
  const Case cases[] = {
      {"none", 0, bits({5, 9}), false, 0, false},
      {"to the line feed", bits({2}), bits({5, 9}), false, bits({2, 3, 4}), false},
      {"two on one line", bits({2, 4}), bits({6}), false, bits({2, 3, 4, 5}), false},
      {"two lines", bits({1, 7}), bits({3, 9}), false, bits({1, 2, 7, 8}), false},
      {"runs on", bits({60}), bits({3}), false, from(60), true},
      {"from the chunk before", 0, bits({3}), true, bits({0, 1, 2}), false},
      {"from before, line feed first", bits({4}), bits({0, 6}), true, bits({4, 5}), false},
      {"from before, through the chunk", 0, 0, true, ~std::uint64_t{0}, true},
      {"at the last byte", bits({63}), 0, false, bits({63}), true},
      {"line feed at the last byte", bits({62}), bits({63}), false, bits({62}), false},
  };
  for (const Case& c : cases) {
    bool in_comment = c.in_comment;
    EXPECT_EQ(comment_bytes(c.hashes, c.line_feeds, in_comment), c.comment) << c.what;
    EXPECT_EQ(in_comment, c.runs_on) << c.what;
  }
}

}  // namespace
}  // namespace quill::obj
