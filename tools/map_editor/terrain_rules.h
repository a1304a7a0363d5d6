#pragma once
// The painter's settings: a noise, an area rule that forces a texturing, and one blend entry.
#include <cstdint>

struct NoiseInfo {
  float _scale = 10;
  float _xOffset = 0;
  float _yOffset = 0;
};

struct AlphaAreaInfo {
  enum class TYPE { OBSTACLE = 0, GROUND = 1, SEA = 2 };
  int32_t _startX = 0, _startY = 0, _endX = 0, _endY = 0;  // texel offsets from the centre, inclusive
  TYPE _type = TYPE::GROUND;
};

struct AlphaInfo {
  float _per = 1;
  int32_t _texture01 = 0;
  int32_t _texture02 = 0;
  NoiseInfo _noise;
  AlphaInfo(float per, int32_t texture01, int32_t texture02, NoiseInfo noise)
      : _per(per), _texture01(texture01), _texture02(texture02), _noise(noise) {}
};
