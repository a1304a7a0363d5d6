/*
 * Exercises a terrain's blend weights, the noise function and the seeded random source through
 * their public calls. The weight test sizes the map first, overwrites one block and reads it back,
 * then maps a world position into map cells. The noise and random tests sample many values and
 * check repeatability and bounds.
 */
#include "platform/engine/terrain.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/random.h"
#include "platform/engine_fixture.h"

namespace t2::engine {
namespace {

using TerrainTest = test::EngineTest;

TEST_F(TerrainTest, BlendWeightsAreReadAndWrittenByBlock) {
  Object& o = World().CreateObject("Terrain");
  auto& t = o.Add<Terrain>();
  t.SetAlphamapSize(4, 3, 2);
  EXPECT_FLOAT_EQ(t.Weight(3, 2, 0), 1);
  EXPECT_FLOAT_EQ(t.Weight(3, 2, 1), 0);
  t.SetAlphamaps(1, 1, 2, 1, {0.25f, 0.75f, 0.5f, 0.5f});
  EXPECT_EQ(t.GetAlphamaps(1, 1, 2, 1), (std::vector<float>{0.25f, 0.75f, 0.5f, 0.5f}));
  EXPECT_FLOAT_EQ(t.Weight(0, 1, 0), 1);
  // Column 3 is the last of 4, so a block 2 wide starting there runs past the edge and throws.
  EXPECT_THROW(t.GetAlphamaps(3, 0, 2, 1), std::out_of_range);
  EXPECT_THROW(t.SetAlphamaps(0, 0, 1, 1, {1}), std::out_of_range);  // two layers expected
  EXPECT_THROW(t.Weight(0, 0, 2), std::out_of_range);
  t.size = {40, 0, 30};
  o.SetPosition({-20, 0, -15});
  // The origin lies 20 of 40 along x and 15 of 30 along z, half way on both: 0.5 * 4 = 2 and 0.5 *
  // 3 = 1.5.
  EXPECT_EQ(t.WorldToAlphamap({0, 0, 0}), (Vec2{2, 1.5f}));
}

TEST_F(TerrainTest, NoiseIsRepeatableSmoothAndInRange) {
  float lo = 1, hi = 0;
  for (int i = 0; i < 400; ++i) {
    const float x = static_cast<float>(i) * 0.37f, y = static_cast<float>(i % 17) * 0.91f;
    const float n = PerlinNoise(x, y);
    EXPECT_EQ(n, PerlinNoise(x, y));
    EXPECT_NEAR(n, PerlinNoise(x + 0.001f, y), 0.01f);
    lo = std::min(lo, n);
    hi = std::max(hi, n);
  }
  EXPECT_GE(lo, 0);
  EXPECT_LE(hi, 1);
  EXPECT_GT(hi - lo, 0.3f);  // it does vary
  EXPECT_FLOAT_EQ(PerlinNoise(3, 5), 0.5f);  // zero at lattice points
}

TEST_F(TerrainTest, TheSeededRandomSourceRepeatsItsSequence) {
  EngineRandom::SetSeed(11);
  const float a = EngineRandom::Value();
  const int b = EngineRandom::Range(0, 10);
  EngineRandom::SetSeed(11);
  EXPECT_EQ(EngineRandom::Value(), a);
  EXPECT_EQ(EngineRandom::Range(0, 10), b);
  // An empty integer range gives back its lower bound.
  EXPECT_EQ(EngineRandom::Range(5, 5), 5);
  for (int i = 0; i < 100; ++i) {
    const float r = EngineRandom::Range(-2.0f, 3.0f);
    EXPECT_GE(r, -2);
    EXPECT_LE(r, 3);
    // The extra 0.0001 leaves room for float rounding on the rim of the circle.
    EXPECT_LE(EngineRandom::InsideUnitCircle().Magnitude(), 1.0001f);
  }
}

}  // namespace
}  // namespace t2::engine
