/*
 * Samples Perlin noise over a grid scaled to its own size, then stretches the result around 0.5.
 */
#include "tools/map_editor/my_perlin.h"

#include <algorithm>

#include "platform/engine/random.h"

float MyPerlin::Amplify(float n, float amplify) { return std::clamp(amplify * (n - 0.5f) + 0.5f, 0.0f, 1.0f); }

float MyPerlin::Get(int32_t width, int32_t height, float x, float y, float scale, float xOffset, float yOffset,
                    float amplify) {
  const float n = t2::engine::PerlinNoise(x / static_cast<float>(width) * scale + xOffset,
                                          y / static_cast<float>(height) * scale + yOffset);
  return Amplify(n, amplify);
}

MyPerlin::MyPerlin(int32_t width, int32_t height, float scale, float xOffset, float yOffset, float amplify)
    : _width(width), _height(height), _scale(scale), _xOffset(xOffset), _yOffset(yOffset), _amplify(amplify) {
  // Drawn once and kept, so repeated samples from one instance belong to the same pattern.
  if (_xOffset < 0) _xOffset = t2::engine::EngineRandom::Range(0.0f, 99999.0f);
  if (_yOffset < 0) _yOffset = t2::engine::EngineRandom::Range(0.0f, 99999.0f);
}
