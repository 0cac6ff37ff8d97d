// Sequences handed in as vector records: whole elements are read from first to last; a null,
// reversed or partial record reads as no elements at all, never as memory beyond it.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>

#include "base/boundary.h"

namespace quill {
namespace {

TEST(VectorRecord, ReadsTheWholeElementsBetweenFirstAndLast) {
  std::array<float4, 3> storage{};
  storage[1].v[2] = 7.0F;
  const VectorRecord record{storage.data(), storage.data() + 2, storage.data() + 3};
  const auto elements = elements_of<float4>(&record);
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements.data(), storage.data());
  EXPECT_EQ(elements[1].v[2], 7.0F);
}

TEST(VectorRecord, MalformedRecordsHoldNothing) {
  std::array<float4, 2> storage{};
  auto* bytes = reinterpret_cast<std::byte*>(storage.data());
  const struct {
    const char* what;
    VectorRecord record;
  } cases[] = {
      {"null first", {nullptr, storage.data() + 1, storage.data() + 1}},
      {"last before first", {storage.data() + 1, storage.data(), storage.data() + 2}},
      {"partial element", {storage.data(), bytes + 20, storage.data() + 2}},
      {"empty", {storage.data(), storage.data(), storage.data()}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(elements_of<float4>(&c.record).empty()) << c.what;
  }
  EXPECT_TRUE(elements_of<float4>(nullptr).empty());
}

}  // namespace
}  // namespace quill
