#pragma once
// A server-side body of a game: a tile-grid body with a unit kind, side, level-scaled stats,
// hit points, turret, enemy masks, attack clocks and the attack actions of the next snapshot.
// Base of player units, computer units and obstacles; objects are pooled and reused.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/pool.h"
#include "core/unit.h"
#include "core/vector.h"
#include "net/messages/unit.h"
#include "net/stat.h"
#include "sim/units/unit_game.h"

class GameLogic;
class UserUnit;
namespace t2 {
class Physics;
class TileMap;
}  // namespace t2

class BaseUnit : public t2::Unit {
 public:
  BaseUnit();
  ~BaseUnit() override;
  BaseUnit(const BaseUnit&) = delete;
  BaseUnit& operator=(const BaseUnit&) = delete;

  // Sets the unit up for a new life in `gameLogic`. False (logged, nothing entered the
  // grid) when the unit kind has no stat row. userId and userData are null for computer
  // units and obstacles.
  bool Init(int32_t id, int32_t x, int32_t y, int32_t rotation, const std::string& name, uint8_t side,
            uint16_t uid, uint8_t level, const std::string* userId, const std::vector<int32_t>* userData,
            GameLogic& gameLogic, t2::Physics& physics, t2::TileMap& tileMap);
  // The same against any game services (tests use their own).
  virtual bool Init(int32_t id, int32_t x, int32_t y, int32_t rotation, const std::string& name,
                    uint8_t side, uint16_t uid, uint8_t level, const std::string* userId,
                    const std::vector<int32_t>* userData, UnitGame& game, t2::Physics& physics,
                    t2::TileMap& tileMap);

  virtual int32_t FrontArmor() const;
  virtual int32_t FlankArmor() const;
  virtual int32_t RearArmor() const;
  virtual int32_t Cooldown() const;
  virtual int32_t SkillPer1() const { return 0; }
  virtual int32_t SkillPer2() const { return 0; }
  virtual std::vector<int32_t> UserData() const { return {}; }
  virtual bool IsUser() const { return false; }
  // The player unit behind this body, or null.
  virtual UserUnit* AsUser() { return nullptr; }
  virtual const std::string& UserId() const;
  virtual void SetUserId(const std::string& /*userId*/) {}
  virtual int32_t PeerKey() const { return -1; }
  virtual void SetPeerKey(int32_t /*peerKey*/) {}
  virtual uint16_t State() const { return 0; }
  virtual void SetState(uint16_t /*state*/) {}
  virtual int32_t Tier() const;
  virtual uint8_t Level() const { return _level; }
  virtual void SetLevel(uint8_t level) { _level = level; }
  // Leaves the grid, drops the unit's timers and returns the object (`self` owns this
  // unit) to its game's pool. The object must not be touched afterwards.
  void Release(std::unique_ptr<BaseUnit> self);
  virtual void AddHp(int32_t hp);
  virtual void AddDamage(int32_t damage, bool critical);
  virtual void Die();
  virtual uint32_t Seq() const { return 0; }

  // Records one attack for the next snapshot.
  void EnqueueAction(uint8_t attackType, int32_t targetId, int32_t targetX, int32_t targetY, bool hit);
  void EnqueueAction(const ioengine::Action& action);
  // Appends the pending actions in order and empties them: each goes out exactly once.
  void PassActions(std::vector<ioengine::Action>& actions);
  const std::vector<ioengine::Action>& PendingActions() const { return _actions; }

  static int32_t GetRotationToTarget(int32_t curY, int32_t toY, int32_t rotateSpeed, bool& done);

  uint8_t Side() const { return _side; }
  int32_t Id() const { return _id; }
  uint16_t Uid() const { return _uid; }
  int32_t Hp() const { return _curHp; }
  // Hit points in 31sts of the maximum; at least 1 while alive, 0 only when dead.
  int32_t HpPer() const;
  int32_t Rotation() const { return _rotation; }
  int32_t TurretRotation() const { return _turretRotation; }
  int32_t X() const { return _pos._x; }
  int32_t Y() const { return _pos._y; }
  const t2::Vector& Pos() const { return _pos; }
  const std::string& Name() const { return _name; }
  bool Moving() const { return _moving; }
  uint8_t UnitType() const;
  bool Dead() const { return _curHp <= 0; }
  bool IsOpp(const BaseUnit& unit) const { return (unit._layerMask & _enemyLayerMask) != 0; }
  int32_t LayerMask() const { return _layerMask; }
  int32_t EnemyLayerMask() const { return _enemyLayerMask; }
  int32_t EnemyObstacleLayerMask() const { return _enemyObstacleLayerMask; }
  const ioengine::Stat& GetStat() const { return *_stat; }
  UnitGame& Game() const { return *_game; }

 protected:
  using GiveFn = UnitGame::GiveFn;
  // Undoes what the unit's life left in the grid and the timers (Release runs it first).
  virtual void Detach();
  // Hands an object of the concrete class to the game's pool of that class.
  virtual GiveFn PoolGiver() const = 0;
  // Checks a row exists for the kind before anything enters the grid.
  bool LoadStat(uint16_t uid, uint8_t level, const std::vector<int32_t>* userData);

  UnitGame* _game = nullptr;
  std::string _name;
  uint8_t _side = 0;
  uint16_t _uid = 0;
  int32_t _enemyObstacleLayerMask = 0;
  int32_t _enemyLayerMask = 0;
  int32_t _turretRotation = 0;
  bool _moving = false;
  std::unique_ptr<ioengine::Stat> _stat;
  int64_t _lastAttack1 = 0;
  int64_t _lastAttack2 = 0;
  int64_t _lastAttack3 = 0;
  t2::Vector _speed;
  t2::Vector _newPos;
  t2::Tile* _newTile = nullptr;
  int32_t _curHp = 0;
  std::vector<ioengine::Action> _actions;
  uint8_t _level = 0;

 private:
  // Services of the owning game when the unit was set up through a GameLogic.
  UnitGame _ownGame;
};

// The PoolGiver of unit class T: the object goes back to T's stack of the game's pool.
template <class T>
void GiveToPool(t2::Pool& pool, std::unique_ptr<BaseUnit> unit) {
  pool.Release<T>(std::unique_ptr<T>(static_cast<T*>(unit.release())));
}
