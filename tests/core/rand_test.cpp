/*
 * Checks a fixed table of a thousand numbers and the shared cursor that reads it. The cursor is
 * static and survives from test to test, so a test that depends on its position calls Init first.
 */
#include "core/rand.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace t2 {
namespace {

constexpr uint64_t kPinnedTableHash = 7261224224258413106ull;

TEST(RandTable, HoldsAThousandDistinctNonNegativeValuesPinnedAcrossBuilds) {
  const auto& values = Rand::Values();
  std::set<int32_t> distinct(values.begin(), values.end());
  EXPECT_EQ(distinct.size(), 1000u);
  EXPECT_GE(*distinct.begin(), 0);
  uint64_t sum = 0;
  // The running sum wraps modulo 2^64 and depends on order, so swapped values are caught as well
  // as changed ones.
  for (int32_t v : values) sum = sum * 31 + static_cast<uint32_t>(v);
  EXPECT_EQ(sum, kPinnedTableHash);
}

TEST(RandCursor, SeedsWrapAndGetLeavesTheCursorAlone) {
  const auto& values = Rand::Values();
  Rand::Init(999);
  // Next steps first and then reads: from 999 it wraps to index 0, while Init(1000) already wraps
  // to 0 and the next read is index 1.
  EXPECT_EQ(Rand::Next(), values[0]);
  Rand::Init(1000);
  EXPECT_EQ(Rand::Next(), values[1]);
  EXPECT_EQ(Rand::Get(1001), values[1]);
  EXPECT_EQ(Rand::Next(), values[2]);
  Rand::Init(5);
  EXPECT_EQ(Rand::Next(10, 20), 10 + values[6] % 10);
  EXPECT_EQ(Rand::Next(7), values[7] % 7);
  // A span wider than the signed range is still a value of min..max-1.
  int32_t wide = Rand::Next(-2000000000, 2000000000);
  // The span of 4000000000 does not fit in 32 bits, so the sum is done in 64. The largest possible
  // table value, 2147483647, would give 147483647, which fits again.
  EXPECT_EQ(wide, static_cast<int32_t>(-2000000000 + static_cast<int64_t>(values[8]) % 4000000000));
}

TEST(RandCursor, ShuffleIsBackwardFisherYatesOverTheTable) {
  std::vector<int> list{0, 1, 2, 3};
  std::vector<int> expected = list;
  Rand::Init(0);
  for (int n = 4; n > 1; --n) {
    int k = Rand::Next(0, n);
    std::swap(expected[k], expected[n - 1]);
  }
  // The cursor goes back to the same start so that Shuffle sees the draws used for the expected
  // order. Four elements take three draws; a single one takes none.
  Rand::Init(0);
  Rand::Shuffle(list);
  EXPECT_EQ(list, expected);
  EXPECT_EQ(Rand::Cursor(), 3);
  std::vector<int> one{42};
  Rand::Shuffle(one);
  EXPECT_EQ(Rand::Cursor(), 3);
}

}  // namespace
}  // namespace t2
