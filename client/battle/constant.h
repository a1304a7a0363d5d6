#pragma once
// Map bounds, side colours and the terrain's layer mask shared by battle views and the editor.
#include <cstdint>

#include "platform/engine/maths.h"

class CONSTANT {
 public:
  static constexpr int16_t MAP_MIN_X = -2500;
  static constexpr int16_t MAP_MIN_Y = -2500;
  static constexpr int16_t MAP_MAX_X = 2500;
  static constexpr int16_t MAP_MAX_Y = 2500;
  static constexpr t2::engine::Color UP_COLOR{0.8627f, 0, 0, 0.7f};
  static constexpr t2::engine::Color DOWN_COLOR{0, 0, 1, 0.7f};
  static constexpr t2::engine::Color YELLOW_COLOR{1, 1, 0, 0.7f};
  static constexpr t2::engine::Color GREEN_COLOR{0, 1, 0, 0.7f};
  static constexpr t2::engine::Color VIOLET_COLOR{1, 0, 1, 0.7f};
  static constexpr int32_t TERRAIN_LAYER_MASK = 512;
};
