#pragma once
// The engine's random source (seedable for tests) and its two-dimensional Perlin noise.
#include <cstdint>

#include "platform/engine/maths.h"

namespace t2::engine {

class EngineRandom {
 public:
  static void SetSeed(uint32_t seed);
  static float Value();                       // 0..1 inclusive
  static float Range(float min, float max);   // min..max inclusive
  static int Range(int min, int maxExclusive);  // min..max-1; min when max <= min
  static Vec2 InsideUnitCircle();
};

// Smooth noise in 0..1; equal inputs give equal outputs in every run.
float PerlinNoise(float x, float y);

}  // namespace t2::engine
