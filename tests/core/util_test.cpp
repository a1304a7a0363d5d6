/*
 * Checks the replaceable clock, the seeded random helpers and a list conversion. The clock and the
 * random generator are state shared through Util, so the tests restore the clock afterwards and
 * seed the generator before drawing. The clock is also read from one thread while another replaces
 * it.
 */
#include "core/util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <map>
#include <thread>
#include <vector>

namespace {

class UtilClock : public ::testing::Test {
 protected:
  // Runs even after a failed assertion, so a fake clock cannot leak into later tests.
  void TearDown() override { Util::SetClock({}); }
};

TEST_F(UtilClock, ReadsTheInstalledClockAndFallsBackToTheSystemClock) {
  Util::SetClock([] { return int64_t{1700000000123}; });
  EXPECT_EQ(Util::GetTimestamp(), 1700000000123);
  Util::SetClock({});
  int64_t system = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  // The two readings are taken at different moments, so five seconds of difference are allowed.
  EXPECT_NEAR(static_cast<double>(Util::GetTimestamp()), static_cast<double>(system), 5000.0);
}

TEST_F(UtilClock, IsSafeToReadWhileAnotherThreadSwapsTheClock) {
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    while (!stop) {
      int64_t t = Util::GetTimestamp();
      // Each reading must come from one whole clock: 10 or 20 from the installed ones, or a large
      // value from the system clock while none is installed.
      ASSERT_TRUE(t == 10 || t == 20 || t > 1000000);
    }
  });
  for (int i = 0; i < 2000; ++i) {
    // The value is copied into the function, which may be called after this loop round has ended.
    Util::SetClock([v = (i % 2) ? 10 : 20] { return int64_t{v}; });
    if (i % 3 == 0) Util::SetClock({});
  }
  // The reader loops until this is set, so it has to come before the join.
  stop = true;
  reader.join();
}

TEST(UtilRandom, RangesAndEdges) {
  Util::SeedRandom(1);
  // The upper bound is excluded, yet equal bounds return that value instead of failing; only
  // reversed bounds throw.
  EXPECT_EQ(Util::RandomNext(5, 5), 5);
  EXPECT_THROW(Util::RandomNext(5, 4), std::out_of_range);
  bool seen[3] = {};
  for (int i = 0; i < 300; ++i) {
    int32_t v = Util::RandomNext(-1, 2);
    ASSERT_GE(v, -1);
    ASSERT_LE(v, 1);
    // Values run from -1 to 1, so adding one gives the index. With 300 draws, missing one of three
    // values is very unlikely.
    seen[v + 1] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
  EXPECT_EQ(Util::RandomNext(std::numeric_limits<int32_t>::max() - 1,
                             std::numeric_limits<int32_t>::max()),
            std::numeric_limits<int32_t>::max() - 1);
}

TEST(UtilRandom, ShuffleAndElementPicks) {
  Util::SeedRandom(7);
  std::vector<int> one{42};
  Util::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{42});
  std::vector<uint8_t> list{1, 2, 3, 4, 5};
  std::vector<uint8_t> shuffled = list;
  Util::Shuffle(shuffled);
  std::sort(shuffled.begin(), shuffled.end());
  // Sorting the shuffled copy gives the original back only if no element was lost or repeated.
  EXPECT_EQ(shuffled, list);
  for (int i = 0; i < 50; ++i) {
    uint8_t e = Util::RandomElement(list);
    uint8_t n = Util::RandomNext(list);
    ASSERT_TRUE(e >= 1 && e <= 5);
    ASSERT_TRUE(n >= 1 && n <= 5);
  }
  std::vector<int> empty;
  EXPECT_THROW(Util::RandomElement(empty), std::out_of_range);
  EXPECT_THROW(Util::RandomNext(empty), std::out_of_range);
}

TEST(UtilRandom, SeedMakesTheSequenceReproducible) {
  Util::SeedRandom(99);
  std::vector<int32_t> first;
  for (int i = 0; i < 10; ++i) first.push_back(Util::RandomNext(0, 1000000));
  Util::SeedRandom(99);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Util::RandomNext(0, 1000000), first[i]);
}

TEST(UtilLists, ToValueListKeepsEnumerationOrder) {
  std::map<int, std::string> dict{{3, "c"}, {1, "a"}, {2, "b"}};
  // The map iterates by key, so the result follows 1, 2, 3 and not the order of insertion.
  EXPECT_EQ(Util::ToValueList(dict), (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
