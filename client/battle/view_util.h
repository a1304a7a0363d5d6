#pragma once
// Diagnostic lines and the tile grid drawn into the scene, and a depth-first child search.
#include <string_view>

#include "platform/engine/maths.h"

namespace t2 {
class TileMap;
}
namespace t2::engine {
class Object;
}

class ViewUtil {
 public:
  static constexpr t2::engine::Color RED_LINE_COLOR{0.8627f, 0, 0, 0.7f};
  static constexpr t2::engine::Color BLUE_LINE_COLOR{0, 0, 1, 0.7f};
  static constexpr const char* LINE_SHADER = "Legacy Shaders/Particles/Alpha Blended Premultiply";

  // A line object under the scene object "Grid", destroyed after `duration` seconds.
  static t2::engine::Object& DrawLine(t2::engine::Vec3 start, t2::engine::Vec3 end, t2::engine::Color color,
                                      float duration, float startWidth, float endWidth);
  // Lines along every xStep-th and yStep-th engine unit of the map; every fifth in the UP colour.
  static void DrawGrid(const t2::TileMap& tileMap, int xStep, int yStep);
  // `current` itself or its first descendant of that name, pre-order; nullptr when none.
  static t2::engine::Object* FindRecursive(t2::engine::Object* current, std::string_view name);
};
