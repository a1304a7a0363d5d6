/*
 * Carries a unit through its pooled life. Init loads the stats, resets the combat state and enters
 * the grid; healing and damage then move the hit points between zero and the stat maximum, and
 * Release leaves the grid and hands the object to the pool. Attacks collect in one list until
 * PassActions drains it. Init must have succeeded before anything that reads the stats is called,
 * and the game pointer is null again after Release.
 */
#include "sim/units/base_unit.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/tile_map.h"
#include "net/io_common.h"
#include "net/log.h"
#include "sim/units/unit_motion.h"

namespace {
// UserId returns a reference, so the empty answer needs an object that outlives the call.
const std::string kNoUserId;
}

BaseUnit::BaseUnit() {
  // Room for a busy tick's shots, so a fresh unit's first fights do not allocate.
  _actions.reserve(8);
}
BaseUnit::~BaseUnit() = default;

bool BaseUnit::Init(int32_t id, int32_t x, int32_t y, int32_t rotation, const std::string& name, uint8_t side,
                    uint16_t uid, uint8_t level, const std::string* userId,
                    const std::vector<int32_t>* userData, GameLogic& gameLogic, t2::Physics& physics,
                    t2::TileMap& tileMap) {
  // The other Init keeps only the address of its services, so they are stored in the unit itself.
  _ownGame = UnitGame(&gameLogic);
  return Init(id, x, y, rotation, name, side, uid, level, userId, userData, _ownGame, physics, tileMap);
}

bool BaseUnit::LoadStat(uint16_t uid, uint8_t level, const std::vector<int32_t>* userData) {
  _game->LoadStat(_stat, uid, level, userData);
  if (!_stat) {
    Log::Error("unit kind without stat row refused: " + std::to_string(uid));
    return false;
  }
  return true;
}

bool BaseUnit::Init(int32_t id, int32_t x, int32_t y, int32_t rotation, const std::string& name, uint8_t side,
                    uint16_t uid, uint8_t level, const std::string* /*userId*/,
                    const std::vector<int32_t>* userData, UnitGame& game, t2::Physics& physics,
                    t2::TileMap& tileMap) {
  _game = &game;
  // Stats come first because size and hit points below read them; on failure only _game and _stat
  // have been touched.
  if (!LoadStat(uid, level, userData)) return false;
  _name = name;
  _side = side;
  _uid = uid;
  _level = level;
  _moving = false;
  _enemyObstacleLayerMask = IoCommon::GetEnemyObstacleLayerMask(side);
  _enemyLayerMask = IoCommon::GetEnemyLayerMask(side);
  _turretRotation = rotation;
  _speed.Set(0, 0);
  _newPos.Set(0, 0);
  _newTile = nullptr;
  _actions.clear();
  Initialize(id, side, t2::Vector(x, y), rotation, _stat->width(), _stat->height(), _stat->isPhysics(),
             _stat->isObstacle(), physics, tileMap);
  _lastAttack1 = _lastAttack2 = _lastAttack3 = 0;
  _curHp = _stat->hp();
  // A kind's own layer mask has the last word, so it is applied after Initialize.
  if (std::optional<int32_t> mask = _stat->overrideLayerMask()) _layerMask = *mask;
  return true;
}

int32_t BaseUnit::FrontArmor() const { return _stat->frontArmor(); }
int32_t BaseUnit::FlankArmor() const { return _stat->flankArmor(); }
int32_t BaseUnit::RearArmor() const { return _stat->rearArmor(); }
int32_t BaseUnit::Cooldown() const { return _stat->cooldown(); }
int32_t BaseUnit::Tier() const { return _stat->tier(); }
uint8_t BaseUnit::UnitType() const { return _stat->unitType(); }
const std::string& BaseUnit::UserId() const { return kNoUserId; }

void BaseUnit::Release(std::unique_ptr<BaseUnit> self) {
  // Runs while _game is still set, so an override can still reach the game's services.
  Detach();
  GiveFn give = PoolGiver();
  UnitGame* game = _game;
  _game = nullptr;
  // The move gives away the owner of this object, so only locals are used from here on.
  if (game) game->ReturnToPool(std::move(self), give);
}

void BaseUnit::Detach() {
  // Die may have run this already, so a second call has to be harmless.
  RemovePhysics();
  // An idle object keeps no hold on the grid; a failed Init must not find an old tile.
  _tile = nullptr;
  _actions.clear();
}

// Healing never revives. The sum is made in 64 bits and capped: 95 plus 10 with a maximum of 100
// gives 100.
void BaseUnit::AddHp(int32_t hp) {
  if (Dead() || hp <= 0) return;
  _curHp = static_cast<int32_t>(std::min<int64_t>(int64_t{_curHp} + hp, _stat->hp()));
}

// Negative damage counts as 0. A hit of 50 on 30 points leaves 0 and calls Die, and later hits
// return early.
void BaseUnit::AddDamage(int32_t damage, bool /*critical*/) {
  if (Dead()) return;
  _curHp = static_cast<int32_t>(std::max<int64_t>(int64_t{_curHp} - std::max(damage, 0), 0));
  if (_curHp == 0) Die();
}

void BaseUnit::Die() { RemovePhysics(); }

int32_t BaseUnit::HpPer() const {
  if (Dead()) return 0;
  int32_t max = _stat->hp();
  // With a maximum of 100, 50 points give 1550 / 100 = 15, while 1 point gives 0 and is raised to
  // 1 below.
  int32_t per = max > 0 ? static_cast<int32_t>(int64_t{_curHp} * 31 / max) : 0;
  return std::max(per, 1);
}

// Values are narrowed to 16 bits, so ids must fit 0..65535 and coordinates the signed range to
// arrive unchanged.
void BaseUnit::EnqueueAction(uint8_t attackType, int32_t targetId, int32_t targetX, int32_t targetY, bool hit) {
  _actions.emplace_back(static_cast<uint16_t>(attackType), static_cast<uint16_t>(targetId),
                        static_cast<uint16_t>(hit ? 1 : 0), static_cast<int16_t>(targetX),
                        static_cast<int16_t>(targetY));
}

void BaseUnit::EnqueueAction(const ioengine::Action& action) { _actions.push_back(action); }

void BaseUnit::PassActions(std::vector<ioengine::Action>& actions) {
  actions.insert(actions.end(), _actions.begin(), _actions.end());
  _actions.clear();
}

int32_t BaseUnit::GetRotationToTarget(int32_t curY, int32_t toY, int32_t rotateSpeed, bool& done) {
  return UnitMotion::GetRotationToTarget(curY, toY, rotateSpeed, done);
}
