#pragma once
// A 50 x 50 grid of 100-wide tiles over -2500..2500 with its query object, and helpers that
// place bodies on it. Shared by the grid, query and path search tests.
#include <memory>
#include <vector>

#include "core/physics.h"
#include "core/tile_map.h"
#include "core/unit.h"

namespace t2::testing {

constexpr int32_t kAllObstacleMask = -65537;
constexpr int32_t kConcealLayer = 16;

class GridWorld {
 public:
  GridWorld() {
    map.Create(-2500, -2500, 2500, 2500, 100);
    physics.Init(map);
  }

  // Centre of tile (x, y).
  static Vector Centre(int32_t x, int32_t y) { return Vector(x * 100 - 2450, y * 100 - 2450); }

  Unit& Body(int32_t id, Vector pos, int32_t size = 50, int32_t layer = 1) {
    return Add(id, layer, pos, size, true, false);
  }
  Unit& Obstacle(int32_t id, Vector pos, int32_t size = 100, int32_t layer = 0) {
    return Add(id, layer, pos, size, true, true);
  }
  Unit& Add(int32_t id, int32_t layer, Vector pos, int32_t size, bool isPhysics, bool isObstacle) {
    auto unit = std::make_unique<Unit>();
    unit->Initialize(id, layer, pos, 0, size, size, isPhysics, isObstacle, physics, map);
    units.push_back(std::move(unit));
    return *units.back();
  }

  TileMap map;
  Physics physics;
  std::vector<std::unique_ptr<Unit>> units;
};

}  // namespace t2::testing
