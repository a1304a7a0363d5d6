/*
 * Checks the lookup tables, angle arithmetic and integer helpers. Angles are whole hundredths of a
 * degree, so 9000 is a right angle and each table has one entry per step of a full turn. The
 * tables are pinned first, since the later trigonometry and arctangent tests read their expected
 * values from them or search them.
 */
#include "core/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace t2 {
namespace {

// Folds the bit pattern of each double into h, lowest byte first through shifts, so byte order in
// memory doesn't matter. The result can be passed in again to chain several tables.
uint64_t Fnv1aOfBits(std::span<const double> table, uint64_t h) {
  for (double d : table) {
    uint64_t bits;
    // Copying the bytes is the well-defined way to read a double's bits.
    std::memcpy(&bits, &d, sizeof bits);
    for (int i = 0; i < 8; ++i) {
      h ^= (bits >> (8 * i)) & 0xff;
      h *= 1099511628211ull;
    }
  }
  return h;
}

// A flip of a single bit in one entry changes the checksum. The order of the three tables is part
// of the pinned value.
TEST(MathTables, EveryEntryMatchesThePinnedChecksum) {
  uint64_t h = 1469598103934665603ull;
  h = Fnv1aOfBits(Math::SinTable(), h);
  h = Fnv1aOfBits(Math::CosTable(), h);
  h = Fnv1aOfBits(Math::TanTable(), h);
  EXPECT_EQ(Math::SinTable().size() + Math::CosTable().size() + Math::TanTable().size(), 108000u);
  EXPECT_EQ(h, 0xedf4d570316015f3ull);
}

// Entries are rounded to seven decimals: the sine of 0.01 degrees is stored as 0.0001745. The
// tangent at 90 and 270 degrees holds the largest double in place of infinity.
TEST(MathTables, TellingEntries) {
  EXPECT_EQ(Math::SinTable()[1], 0.0001745);
  EXPECT_EQ(Math::CosTable()[2], 0.9999999);
  EXPECT_EQ(Math::SinTable()[9000], 1.0);
  EXPECT_EQ(Math::CosTable()[9000], 0.0);
  EXPECT_EQ(Math::SinTable()[18000], 0.0);
  EXPECT_EQ(Math::TanTable()[8999], 5729.5778931);
  EXPECT_EQ(Math::TanTable()[9001], -5729.5778931);
  EXPECT_EQ(Math::TanTable()[9000], 1.7976931348623157e308);
  EXPECT_EQ(Math::TanTable()[27000], std::numeric_limits<double>::max());
  // Needed besides the equality above, because -0.0 compares equal to 0.0.
  EXPECT_FALSE(std::signbit(Math::SinTable()[18000]));
}

TEST(MathTrig, LookupsWrapTheAngleFirst) {
  EXPECT_EQ(Math::Sin(-9000), -1.0);
  EXPECT_EQ(Math::Cos(36000), 1.0);
  EXPECT_EQ(Math::Tan(9000), 1.7976931348623157e308);
  EXPECT_EQ(Math::Sin(36001), Math::SinTable()[1]);
}

// The smallest int leaves a remainder of -11648 after division by 36000, and adding one turn gives
// 24352.
TEST(MathAngles, WrapTo360) {
  struct Case { int32_t in, out; };
  for (Case c : std::vector<Case>{{-1, 35999}, {36000, 0}, {-72000, 0}, {71999, 35999}, {0, 0},
                                  {-36001, 35999}, {std::numeric_limits<int32_t>::min(), 24352}}) {
    EXPECT_EQ(Math::WrapTo360(c.in), c.out) << c.in;
  }
}

// From 100 to 35900 the plain difference is 35800, so going back 200 is shorter. An exact half
// turn keeps the sign of the plain difference.
TEST(MathAngles, AngleDiffIsTheSignedShortestTurn) {
  struct Case { int32_t cur, to, diff; };
  for (Case c : std::vector<Case>{{100, 35900, -200}, {35900, 100, 200}, {0, 18000, 18000},
                                  {18000, 0, -18000}, {9000, 9000, 0}, {1000, 500, -500}}) {
    EXPECT_EQ(Math::AngleDiff(c.cur, c.to), c.diff) << c.cur << "->" << c.to;
    EXPECT_EQ(Math::AngleDiffAbs(c.cur, c.to), std::abs(c.diff));
  }
}

// For (3, 4) the angle is about 36.87 degrees, between entries 3686 and 3687, and the lower index
// is returned. Next to an axis the result stays inside the quadrant's search range: (1, 100000)
// gives 1 and (100000, 1) gives 8998.
TEST(MathAngles, AtanReturnsTheLowerBracketingIndex) {
  struct Case { int32_t y, x, angle; };
  for (Case c : std::vector<Case>{{0, 0, 0},          {1, 1, 4500},        {-1, -1, 22500},
                                  {1, -1, 13500},     {-1, 1, 31500},      {0, -5, 18000},
                                  {-100000, 1, 27001}, {3, 4, 3686},       {1, 100000, 1},
                                  {100000, 1, 8998},  {5, 0, 9000},        {-5, 0, 27000},
                                  {0, 7, 0}}) {
    EXPECT_EQ(Math::Atan(c.y, c.x), c.angle) << c.y << "," << c.x;
  }
}

// The arctangent as the plain bisection of the tangent table over the quadrant.
int32_t BisectedAtan(int32_t y, int32_t x) {
  // Points on an axis are answered first, which also keeps a zero x out of the division below.
  if (x == 0) return y == 0 ? 0 : (y > 0 ? Math::D90 : Math::D270);
  if (y == 0) return x > 0 ? 0 : Math::D180;
  // The tangent rises within a quadrant, so each can be searched in ascending order. The range
  // leaves out both axes: y = 3 with x = -4 searches 9001 to 17999 for -0.75.
  int32_t low = x > 0 ? (y > 0 ? 1 : Math::D270 + 1) : (y > 0 ? Math::D90 + 1 : Math::D180 + 1);
  return Math::BinarySearchAsc(low, low + Math::D90 - 2, static_cast<double>(y) / static_cast<double>(x),
                               Math::TanTable());
}

TEST(MathAngles, AtanAgreesWithTheBisectionEverywhere) {
  // A fixed start value gives the same sequence of draws on each run.
  uint64_t state = 88172645463325252ull;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  std::vector<std::pair<int32_t, int32_t>> points;
  const int32_t extremes[] = {std::numeric_limits<int32_t>::min(), -2147483647, -100000, -1, 1, 2, 100000,
                              std::numeric_limits<int32_t>::max()};
  for (int32_t y : extremes) {
    for (int32_t x : extremes) points.emplace_back(y, x);
  }
  for (int i = 0; i < 200000; ++i) {
    // Small, map-sized and full-range coordinates.
    int shift = static_cast<int>(next() % 3) * 8;
    // The shift is 0, 8 or 16, so the largest magnitude is 4096 * 65536 = 268435456, which fits in
    // 32 bits.
    auto y = static_cast<int32_t>(static_cast<int64_t>(next() % 8192) - 4096) << shift;
    auto x = static_cast<int32_t>(static_cast<int64_t>(next() % 8192) - 4096) << shift;
    points.emplace_back(y, x);
    points.emplace_back(static_cast<int32_t>(next()), static_cast<int32_t>(next()));
  }
  // Exact table ratios: (tan(a) * 10^7, 10^7) lands on an entry.
  for (int32_t a = 1; a < Math::D90; a += 7) {
    points.emplace_back(static_cast<int32_t>(std::llround(Math::Tan(a) * 1000.0)), 1000);
  }
  for (auto [y, x] : points) ASSERT_EQ(Math::Atan(y, x), BisectedAtan(y, x)) << y << "," << x;
}

// The cosine of 45.57 degrees is just above 0.7 and that of 45.58 just below, so the lower index
// 4557 is returned.
TEST(MathAngles, AcosSearchesTheDescendingCosineTable) {
  EXPECT_EQ(Math::Acos(0.5), 6000);
  EXPECT_EQ(Math::Acos(0.7), 4557);
}

// 46340 squared is 2147395600, the largest square that fits in an int32; one less already has the
// root 46339. A negative input gives -1.
TEST(MathIntegers, SqrtIsTheFloorOfTheRoot) {
  struct Case { int32_t x, root; };
  for (Case c : std::vector<Case>{{0, 0}, {1, 1}, {2, 1}, {3, 1}, {8, 2}, {9, 3}, {10, 3},
                                  {2147483647, 46340}, {2147395600, 46340}, {2147395599, 46339},
                                  {-4, -1}}) {
    EXPECT_EQ(Math::Sqrt(c.x), c.root) << c.x;
  }
  // Roots are 64-bit so that the product is formed without overflow; below 46341 the square fits
  // the cast.
  for (int64_t r = 0; r < 46341; r += 97) {
    int32_t sq = static_cast<int32_t>(r * r);
    ASSERT_EQ(Math::Sqrt(sq), r);
    if (sq > 0) {
      ASSERT_EQ(Math::Sqrt(sq - 1), r - 1);
    }
  }
}

// The third value is a percentage, and 150 or -20 stops at an end. With the ends reversed, 10 to 0
// at 50 percent gives 10, not the midpoint.
TEST(MathIntegers, LerpHoldsTheResultBetweenItsEnds) {
  struct Case { int32_t a, b, p, out; };
  for (Case c : std::vector<Case>{{0, 100, 150, 100}, {0, 100, -20, 0}, {10, 0, 50, 10},
                                  {0, 100, 33, 33}, {-50, 50, 50, 0}}) {
    EXPECT_EQ(Math::Lerp(c.a, c.b, c.p), c.out);
  }
  EXPECT_EQ(Math::Lerp2(0, 50, 1, 40, 40), 50);
  // An empty input range gives the first output value, where a plain division would divide by
  // zero.
  EXPECT_EQ(Math::Lerp2(7, 9, 3, 3, 0), 7);
  EXPECT_EQ(Math::Lerp2(0, 100, 40, 0, 20), 50);
  EXPECT_EQ(Math::Lerp2(0, 100, 0, 40, -10), 0);
  // The widest range wraps its span to -1 and this cur wraps its numerator to the minimum:
  // the one quotient that overflows must wrap too, not trap.
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(Math::Lerp2(0, 100, kMin, kMax, 1610612735), 100);
}

TEST(MathIntegers, SmallHelpers) {
  EXPECT_EQ(Math::Abs(-7), 7);
  EXPECT_EQ(Math::Pow2(-12), 144);
  EXPECT_EQ(Math::Clamp(-3, 0, 10), 0);
  EXPECT_EQ(Math::Clamp(13, 0, 10), 10);
  EXPECT_EQ(Math::Percent(250, 30), 75);
  // The exact -3.5 is cut toward zero.
  EXPECT_EQ(Math::Percent(-7, 50), -3);
  // Wraps like 32-bit hardware instead of overflowing.
  EXPECT_EQ(Math::Pow2(65536), 0);
}

TEST(MathIntegers, Adler32TakesEachElementAsOneStep) {
  std::vector<int32_t> bytes;
  for (char ch : std::string("Wikipedia")) bytes.push_back(ch);
  EXPECT_EQ(Math::Adler32(bytes), 0x11E60398u);
  EXPECT_EQ(Math::Adler32({}), 1u);
  std::vector<int32_t> negative{-1};
  // -1 is 4294967295 taken whole: a = (1 + 4294967295) mod 65521.
  uint32_t a = static_cast<uint32_t>((1ull + 4294967295ull) % 65521);
  // After one element both running sums equal a, which is 225 here, so it fills the upper and
  // lower halves.
  EXPECT_EQ(Math::Adler32(negative), a * 65536 + a);
}

TEST(MathConversions, DegreesAndRadians) {
  EXPECT_DOUBLE_EQ(Math::DegreeToRadian(180), 3.141592653589793);
  EXPECT_DOUBLE_EQ(Math::RadianToDegree(1), 57.29577951308232);
}

}  // namespace
}  // namespace t2
