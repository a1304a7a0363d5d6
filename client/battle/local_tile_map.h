#pragma once
// The client's own copy of the battle grid with a body per unit and obstacle, under the same
// ids as on the server; the own vehicle's predicted movement is tested against it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/physics.h"
#include "platform/engine/scene_singleton.h"
#include "core/tile_map.h"
#include "core/unit.h"
#include "core/vector.h"
#include "net/messages/unit.h"
#include "platform/engine/handle.h"
#include "platform/engine/maths.h"

class UnitController;

class LocalUnit : public t2::Unit {
 public:
  using Filter = std::function<bool(const t2::Unit*)>;

  uint16_t _uid = 0;
  uint8_t _side = 0;
  // The presenter that owns the body; empty for map obstacles.
  t2::engine::Handle<UnitController> _unitCtrl;
  int32_t _tier = 0;
  // What the last predicted moves did not cover, in map units.
  double _carryX = 0;
  double _carryY = 0;

  void Init(uint16_t uid, uint8_t side, int32_t id, const t2::Vector& pos, int32_t rotation, int32_t width,
            int32_t height, t2::Physics& physics, t2::TileMap& tileMap, t2::engine::Handle<UnitController> unitCtrl);
  // Server-driven: there whatever the grid says.
  void MoveTo(const t2::Vector& pos);
  // Predicted: slides along a blocked side, stops at a blocked diagonal or closed tile side.
  void MoveBySpeed(const t2::Vector& pos, const t2::Vector& speed, const Filter& notEmptyUnitFilter);
  // Off the grid (its tile's list or obstacle slot).
  void Die();
  // Back to a new body's values before Init, for a body made again from a kept one.
  void Reset();
  int32_t Id() const { return _id; }

 private:
  bool CanEnter(const t2::Tile* tile, const Filter& notEmptyUnitFilter) const;
  t2::Vector _newPos;
  t2::Tile* _newTile = nullptr;
};

class LocalTileMap : public SceneSingleton<LocalTileMap> {
 public:
  static constexpr int32_t OBSTACLE_ID_BASE = 512;
  static constexpr int32_t ALL_OBSTACLE_MASK = -65537;

  // Rebuilds the grid from the map file; false (logged) for an unknown map.
  bool Init(int32_t mapId, LocalUnit::Filter notEmptyUnitFilter = {});
  LocalUnit* CreateUnit(const ioengine::Unit& unit, t2::engine::Handle<UnitController> unitCtrl);
  // A body made under an id that is in use replaces the old one.
  LocalUnit* CreateUnit(int32_t id, uint16_t uid, uint8_t side, const t2::Vector& pos,
                        t2::engine::Handle<UnitController> unitCtrl);
  void MoveUnit(int32_t id, t2::engine::Vec3 pos);
  // The body's new engine position; zero for an unknown id.
  t2::engine::Vec3 MoveUnitBySpeed(int32_t id, t2::engine::Vec3 pos, t2::engine::Vec3 speed);
  void DestroyUnit(int32_t id);
  const std::vector<LocalUnit*>& GetUnitList() const { return _gameUnits; }
  void OverlapCircle(const t2::Vector& pos, int32_t radius, int32_t layerMask, std::vector<t2::Unit*>& result);
  static bool DefaultNotEmptyUnitFilter(const t2::Unit* unit) { return unit != nullptr && unit->_isPhysics; }

  LocalUnit* Find(int32_t id) const;
  const t2::TileMap& Tiles() const { return _tileMap; }
  t2::TileMap& Tiles() { return _tileMap; }
  size_t BodyCount() const { return _localUnits.size(); }
  bool Ready() const { return _ready; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return std::make_unique<LocalTileMap>(); }

 private:
  void Clear();

  t2::Physics _physics;
  t2::TileMap _tileMap;
  std::map<int32_t, std::unique_ptr<LocalUnit>> _localUnits;
  // Removed bodies with their map entries, for the next units: a respawn allocates nothing.
  std::vector<std::map<int32_t, std::unique_ptr<LocalUnit>>::node_type> _spareBodies;
  std::vector<LocalUnit*> _gameUnits;
  t2::Vector _pos;
  t2::Vector _speed;
  t2::engine::Vec3 _pos3d;
  LocalUnit::Filter _notEmptyUnitFilter = DefaultNotEmptyUnitFilter;
  bool _ready = false;
};
