#pragma once
// A computer-controlled unit: each tick it either fights (keeps or finds a target of the
// opposing side in range and sight, turns to it and fires after standing still long enough)
// or travels along a path to a waypoint of the rules, asked for through the game's queue.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/path.h"
#include "sim/units/base_unit.h"
#include "sim/units/path_find_callback.h"

class NpcUnit : public BaseUnit, public PathFindCallback {
 public:
  static constexpr int32_t MG_DELAY = 200;
  static constexpr int32_t NPC_CANNON_DELAY = 1000;
  static constexpr int32_t CONCEALED_RANGE_POW2 = 90000;
  static constexpr int32_t STATE_BIT_CONCEAL = 4;
  // Half the spread of a path target around its waypoint (ten tiles).
  static constexpr int32_t WAYPOINT_SPREAD = 1000;

  NpcUnit();
  ~NpcUnit() override;

  using BaseUnit::Init;
  bool Init(int32_t id, int32_t x, int32_t y, int32_t rotation, const std::string& name, uint8_t side,
            uint16_t uid, uint8_t level, const std::string* userId, const std::vector<int32_t>* userData,
            UnitGame& game, t2::Physics& physics, t2::TileMap& tileMap) override;
  void Update() override;

  std::unique_ptr<t2::Path> SetFindPathResult(std::unique_ptr<t2::Path> path) override;
  virtual bool UpdateAttack();
  virtual void UpdateMove();
  virtual bool CanAttack();
  virtual bool FindAttackableEnemy();
  virtual bool RotateToTarget();
  virtual bool RotateToNextPos();
  virtual bool CheckAttackStartTime() const;
  virtual int32_t Speed() const;
  virtual int32_t Accel() const;

  uint8_t OppSide() const { return _oppSide; }
  int32_t TargetId() const { return _targetId; }
  int32_t AttackDelay() const { return _attackDelay; }
  bool PathRequested() const { return _pathRequested; }
  const t2::Path* CurrentPath() const { return _path.get(); }
  int32_t CurSpeed() const { return _curSpeed; }

 protected:
  // Range of a candidate: the stat range, or 300 against a concealed one.
  bool InRange(const BaseUnit& candidate) const;
  // The first body on the line to the candidate is the candidate.
  virtual bool InSight(BaseUnit& candidate);
  // Extra test of a candidate (bunkers of the second kind check their arc).
  virtual bool AcceptTarget(const BaseUnit& /*candidate*/) const { return true; }
  bool TargetAlive() const;
  void Attack();
  void MoveSome();
  // A step of _curSpeed along the hull into the same tile or a wholly empty one.
  bool TryStep(t2::Vector& newPos);
  void EnqueueFindPath();
  // Stops following the path; its object is kept as the spent one.
  void DropPath();
  void ClearTarget();
  bool TileConcealed() const;
  // Turns toward the next tile's centre; true when the direction was within 45 degrees.
  bool TurnHullToNext(bool turnTurret);

  uint8_t _oppSide = 0;
  int32_t _rangePow2 = 0;
  int32_t _attackDelay = MG_DELAY;
  int32_t _accel = 0;
  int32_t _curSpeed = 0;
  BaseUnit* _target = nullptr;
  int32_t _targetId = 0;
  int64_t _stopStartTime = 0;
  std::unique_ptr<t2::Path> _path;
  // The last finished path, kept for the path queue to reuse with the next answer.
  std::unique_ptr<t2::Path> _spentPath;
  t2::Tile* _next = nullptr;
  bool _pathRequested = false;
};
