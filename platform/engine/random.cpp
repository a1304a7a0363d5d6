/*
 * Draws random numbers from one shared generator and computes gradient noise from a separate fixed
 * table. Range for floats and InsideUnitCircle build on Value, so after SetSeed the same order of
 * calls repeats the same results. PerlinNoise never touches the generator, so seeding does not
 * change it and calling it does not shift later draws.
 */
#include "platform/engine/random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <random>

namespace t2::engine {

namespace {

std::mt19937& Gen() {
  static std::mt19937 gen{std::random_device{}()};
  return gen;
}

// A fixed permutation, the same in every run.
const std::array<uint8_t, 512>& Perm() {
  // Shuffles 0..255 with a generator of its own. The table is stored twice over so that lookups
  // need no wrapping: the largest index, 255 + 255 + 1 = 511, still fits.
  static const std::array<uint8_t, 512> table = [] {
    std::array<uint8_t, 256> p{};
    std::iota(p.begin(), p.end(), 0);
    std::mt19937 g(0x5eed);
    for (size_t i = p.size() - 1; i > 0; --i) std::swap(p[i], p[g() % (i + 1)]);
    std::array<uint8_t, 512> out{};
    for (size_t i = 0; i < 512; ++i) out[i] = p[i & 255];
    return out;
  }();
  return table;
}

// Eases 0..1 with zero slope at both ends, so neighbouring cells join without a crease; 0.5 gives
// 0.125 * (0.5 * -12 + 10) = 0.5.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

float Grad(uint8_t hash, float x, float y) {
  switch (hash & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
  }
}

}  // namespace

void EngineRandom::SetSeed(uint32_t seed) { Gen().seed(seed); }

// The distribution leaves out its upper bound, so the bound is the next float above 1.
float EngineRandom::Value() { return std::uniform_real_distribution<float>(0.0f, std::nextafter(1.0f, 2.0f))(Gen()); }

float EngineRandom::Range(float min, float max) {
  if (max < min) std::swap(min, max);
  return min + (max - min) * Value();
}

int EngineRandom::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  return std::uniform_int_distribution<int>(min, maxExclusive - 1)(Gen());
}

Vec2 EngineRandom::InsideUnitCircle() {
  // Redraws points that fall in the square's corners, which keeps the spread even. About 79% are
  // accepted, so the number of draws used varies per call.
  for (;;) {
    const Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.SqrMagnitude() <= 1) return p;
  }
}

float PerlinNoise(float x, float y) {
  const auto& p = Perm();
  const float fx = std::floor(x), fy = std::floor(y);
  // Cells repeat every 256 units, negatives included: x = -0.25 has floor -1, cell 255 and dx
  // 0.75.
  const int xi = static_cast<int>(static_cast<int64_t>(fx) & 255), yi = static_cast<int>(static_cast<int64_t>(fy) & 255);
  const float dx = x - fx, dy = y - fy;
  const float u = Fade(dx), v = Fade(dy);
  const uint8_t aa = p[static_cast<size_t>(p[static_cast<size_t>(xi)] + yi)];
  const uint8_t ab = p[static_cast<size_t>(p[static_cast<size_t>(xi)] + yi + 1)];
  const uint8_t ba = p[static_cast<size_t>(p[static_cast<size_t>(xi + 1)] + yi)];
  const uint8_t bb = p[static_cast<size_t>(p[static_cast<size_t>(xi + 1)] + yi + 1)];
  const float x1 = Grad(aa, dx, dy) + u * (Grad(ba, dx - 1, dy) - Grad(aa, dx, dy));
  const float x2 = Grad(ab, dx, dy - 1) + u * (Grad(bb, dx - 1, dy - 1) - Grad(ab, dx, dy - 1));
  const float n = x1 + v * (x2 - x1);  // about -1..1
  // At whole coordinates each offset that counts is 0, so n is 0 and the result 0.5.
  return Clamp01((n + 1) * 0.5f);
}

}  // namespace t2::engine
