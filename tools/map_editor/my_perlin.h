#pragma once
// The noise sampler of the terrain painter and the random placement: the engine's Perlin noise
// over a scaled, offset grid, with its contrast raised around 0.5 by an amplification.
#include <cstdint>

class MyPerlin {
 public:
  static float Get(int32_t width, int32_t height, float x, float y, float scale, float xOffset, float yOffset,
                   float amplify);
  // amplify x (n - 0.5) + 0.5, limited to 0..1.
  static float Amplify(float n, float amplify);

  // The same sampler with stored parameters; a negative offset becomes a random one.
  MyPerlin(int32_t width, int32_t height, float scale, float xOffset, float yOffset, float amplify);
  float Get(float x, float y) const { return Get(_width, _height, x, y, _scale, _xOffset, _yOffset, _amplify); }

 private:
  int32_t _width, _height;
  float _scale, _xOffset, _yOffset, _amplify;
};
