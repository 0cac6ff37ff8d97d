// Flat tables' storage: the elements a table was sized for keep their values through
// growth, and the spare room the sizing rule adds stays unbacked. Face starts give the same
// entries whether their faces share one corner count (nothing stored) or not.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "base/flat_table.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace quill::base {
namespace {

std::vector<std::uint32_t> entries(const FaceStarts& starts) {
  std::vector<std::uint32_t> out;
  for (std::size_t f = 0; f < starts.size(); ++f) out.push_back(starts[f]);
  return out;
}

// Each case appends its entries, then sets some and lowers the size: the entries read back are
// those a plain vector holds after the same steps, and the starts store nothing exactly while
// every face has the first face's count.
TEST(FaceStarts, EntriesReadBackWhetherStoredOrNot) {
  struct Case {
    const char* name;
    std::vector<std::uint32_t> appended;
    std::vector<std::pair<std::size_t, std::uint32_t>> sets;
    std::size_t shrink_to;
    bool stored;
  };
  const std::vector<Case> cases = {
      {"triangles", {0, 3, 6, 9, 12}, {}, 5, false},
      {"quads, then one lowered", {0, 4, 8, 12}, {}, 3, false},
      {"a quad among triangles", {0, 3, 6, 10, 13}, {}, 5, true},
      {"a set that keeps the pattern", {0, 3, 6, 9}, {{2, 6}}, 4, false},
      {"a set that breaks it", {0, 3, 6, 9}, {{2, 5}, {3, 8}}, 4, true},
      {"a first face without corners", {0, 0, 3, 6}, {}, 4, true},
      {"no face", {0}, {}, 1, true},
  };
  for (const Case& c : cases) {
    FaceStarts starts;
    std::vector<std::uint32_t> expected;
    for (const std::uint32_t value : c.appended) {
      starts.push_back(value);
      expected.push_back(value);
    }
    for (const auto& [f, value] : c.sets) {
      starts.set(f, value);
      expected[f] = value;
    }
    starts.shrink_to(c.shrink_to);
    expected.resize(c.shrink_to);
    EXPECT_EQ(entries(starts), expected) << c.name;
    EXPECT_EQ(starts.uniform_corners() == 0, c.stored) << c.name;
  }
}

// Faces appended by their corner counts give the entries of their running totals, stored or not.
TEST(FaceStarts, FacesAppendedByTheirCountsGiveTheRunningTotals) {
  for (const std::vector<std::uint32_t>& counts :
       {std::vector<std::uint32_t>{3, 3, 3}, {4, 4, 3, 3}, {0, 3, 3}, {3, 0, 3}, {5}, {}}) {
    FaceStarts starts;
    starts.push_back(0);
    std::vector<std::uint32_t> expected{0};
    for (const std::uint32_t corners : counts) {
      starts.add_face(corners);
      expected.push_back(expected.back() + corners);
      EXPECT_EQ(starts.back(), expected.back());
    }
    EXPECT_EQ(entries(starts), expected) << counts.size() << " faces";
  }
}

TEST(FlatTable, ValuesSurviveGrowthAcrossTheMappedSize) {
  // From a heap block to a mapped one, then a mapping grown in place or moved.
  Table<std::uint32_t> table;
  std::size_t written = 0;
  for (const std::size_t count : {std::size_t{1000}, std::size_t{3} << 20, std::size_t{7} << 20}) {
    table.size_for_writing(count);
    for (std::size_t i = written; i < count; ++i) table[i] = static_cast<std::uint32_t>(i * 2654435761u);
    written = count;
    for (std::size_t i = 0; i < count; i += 4093) {
      ASSERT_EQ(table[i], static_cast<std::uint32_t>(i * 2654435761u)) << i << " of " << count;
    }
    ASSERT_EQ(table[count - 1], static_cast<std::uint32_t>((count - 1) * 2654435761u));
  }
}

TEST(FlatTable, ValuesSurviveDoublingOfInterleavedTables) {
  // Two tables filled one element each in turn, as the scan fills its tables: each grows through
  // the heap, into a mapped block, inside the room mapped for it (beside the other's) and past it,
  // where it moves.
  Table<std::uint32_t> even;
  Table<std::uint32_t> odd;
  constexpr std::uint32_t count = std::uint32_t{6} << 20;  // 24 MiB each
  for (std::uint32_t i = 0; i < count; ++i) {
    even.push_back(2 * i);
    odd.push_back(2 * i + 1);
  }
  ASSERT_EQ(even.size(), count);
  ASSERT_EQ(odd.size(), count);
  for (std::uint32_t i = 0; i < count; ++i) {
    ASSERT_EQ(even[i], 2 * i) << i;
    ASSERT_EQ(odd[i], 2 * i + 1) << i;
  }
  // A mapped table reserved exactly, then grown by one: the values stay as well.
  Table<std::uint32_t> exact;
  exact.reserve(std::size_t{1} << 20);
  for (std::uint32_t i = 0; i < (std::uint32_t{1} << 20); ++i) exact.push_back(i);
  exact.push_back(7);
  for (std::uint32_t i = 0; i < (std::uint32_t{1} << 20); ++i) ASSERT_EQ(exact[i], i) << i;
  EXPECT_EQ(exact[std::size_t{1} << 20], 7u);
}

#if defined(__linux__)
// Pages of [begin, end) the process holds in memory.
std::size_t resident_pages(const void* begin, const void* end) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto from = reinterpret_cast<std::uintptr_t>(begin) / page * page;
  const auto to = reinterpret_cast<std::uintptr_t>(end);
  if (to <= from) return 0;
  std::vector<unsigned char> flags((to - from + page - 1) / page);
  EXPECT_EQ(mincore(reinterpret_cast<void*>(from), to - from, flags.data()), 0);
  std::size_t resident = 0;
  for (const unsigned char flag : flags) resident += flag & 1u;
  return resident;
}

TEST(FlatTable, SpareRoomOfALargeTableStaysUnbacked) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  // Sizes whose written part ends at various places inside a 2 MiB page.
  for (const std::size_t count : {std::size_t{5} << 20, (std::size_t{5} << 20) + 12345,
                                  (std::size_t{9} << 20) - 7}) {
    Table<std::uint8_t> table;
    table.size_for_writing(count);
    for (std::size_t i = 0; i < count; ++i) table[i] = 1;
    const std::uint8_t* first_spare_page =
        reinterpret_cast<const std::uint8_t*>((reinterpret_cast<std::uintptr_t>(table.data()) +
                                               count + page - 1) / page * page);
    EXPECT_EQ(resident_pages(first_spare_page, table.data() + table.capacity()), 0u)
        << "count " << count << ", capacity " << table.capacity();
  }
}

// Pages provided ahead of the writing are the elements' pages only: the spare room stays
// unbacked, and a small table (on the heap) is left alone.
TEST(FlatTable, PagesProvidedForWritingCoverTheElementsOnly) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  for (const std::size_t count : {std::size_t{5} << 20, (std::size_t{9} << 20) - 7}) {
    Table<std::uint8_t> table;
    table.size_for_writing(count);
    table.map_for_writing();
    const std::uint8_t* first_spare_page =
        reinterpret_cast<const std::uint8_t*>((reinterpret_cast<std::uintptr_t>(table.data()) +
                                               count + page - 1) / page * page);
    if (resident_pages(table.data(), table.data() + 1) == 0) {
      GTEST_SKIP() << "this system's kernel does not provide pages ahead of their first write";
    }
    EXPECT_EQ(resident_pages(table.data(), table.data() + count), (count + page - 1) / page)
        << "count " << count;
    EXPECT_EQ(resident_pages(first_spare_page, table.data() + table.capacity()), 0u)
        << "count " << count << ", capacity " << table.capacity();
    for (std::size_t i = 0; i < count; i += page) ASSERT_EQ(table[i], 0) << i;
  }
  Table<std::uint8_t> small;
  small.size_for_writing(100);
  small.map_for_writing();
  small[99] = 1;
  EXPECT_EQ(small[99], 1);
}
#endif

}  // namespace
}  // namespace quill::base
