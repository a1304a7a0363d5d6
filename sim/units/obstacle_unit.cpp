/*
 * Places a map obstacle and, for grass, marks its tile as concealing. Init and Detach form a pair:
 * whatever concealment the first adds, the second takes back through _concealTile.
 */
#include "sim/units/obstacle_unit.h"

#include "core/physics.h"
#include "core/tile.h"
#include "core/tile_map.h"

bool ObstacleUnit::Init(int32_t id, int32_t x, int32_t y, int32_t rotation, const std::string& name, uint8_t side,
                        uint16_t uid, uint8_t level, const std::string* userId,
                        const std::vector<int32_t>* userData, UnitGame& game, t2::Physics& physics,
                        t2::TileMap& tileMap) {
  // Reset before the base Init, so that a failed start leaves no old tile for Detach to release.
  _concealTile = nullptr;
  if (!BaseUnit::Init(id, x, y, rotation, name, side, uid, level, userId, userData, game, physics, tileMap)) {
    return false;
  }
  if (uid == GRASS_UID) {
    _concealTile = _tile != nullptr ? _tile : tileMap.GetTile(_pos);
    if (_concealTile != nullptr) _concealTile->AddConceal();
  }
  return true;
}

void ObstacleUnit::Detach() {
  if (_concealTile != nullptr) _concealTile->RemoveConceal();
  // Cleared so that a second Detach cannot remove the concealment twice.
  _concealTile = nullptr;
  if (_tile != nullptr) _tile->RemoveObstacle(this);
  BaseUnit::Detach();
  if (_physics != nullptr) _physics->RemoveChecker(_id);
}

BaseUnit::GiveFn ObstacleUnit::PoolGiver() const {
  return &GiveToPool<ObstacleUnit>;
}
