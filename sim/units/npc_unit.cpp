/*
 * Runs the tick of a computer unit: Update tries to fight first and travels only when UpdateAttack
 * finds no target. Fighting keeps a target while it passes the life, range, acceptance and sight
 * tests, and brakes the unit meanwhile. Travelling follows _path tile by tile through _next;
 * without a path one is requested, and SetFindPathResult delivers the answer later. Both branches
 * share _curSpeed and _moving, and the change of _moving from true to false starts the wait before
 * the first shot.
 */
#include "sim/units/npc_unit.h"

#include <algorithm>

#include "core/math.h"
#include "core/physics.h"
#include "core/rand.h"
#include "core/tile.h"
#include "core/tile_map.h"
#include "net/io_common.h"
#include "sim/data/attack_type.h"
#include "sim/data/game_impl.h"
#include "sim/units/unit_motion.h"

namespace {
constexpr uint8_t kNone = 0;
constexpr uint8_t kDown = 1;
constexpr uint8_t kUp = 2;
// Below this distance to the next tile's centre a turning unit may slow to a halt.
constexpr int32_t kTurnSlowDistance = 50;
constexpr int32_t kDriveAngle = 4500;
}  // namespace

NpcUnit::NpcUnit() = default;
NpcUnit::~NpcUnit() = default;

bool NpcUnit::Init(int32_t id, int32_t x, int32_t y, int32_t rotation, const std::string& name, uint8_t side,
                   uint16_t uid, uint8_t level, const std::string* userId, const std::vector<int32_t>* userData,
                   UnitGame& game, t2::Physics& physics, t2::TileMap& tileMap) {
  if (!BaseUnit::Init(id, x, y, rotation, name, side, uid, level, userId, userData, game, physics, tileMap)) {
    return false;
  }
  _oppSide = side == kDown ? kUp : (side == kNone ? kNone : kDown);
  int64_t range = _stat->range();
  // The square is taken in 64 bits and capped, since a range above 46340 would overflow the 32-bit
  // field.
  _rangePow2 = static_cast<int32_t>(std::min<int64_t>(range * range, INT32_MAX));
  uint8_t type = _stat->attackType();
  _attackDelay = (AttackType::IsCannon(type) || AttackType::IsBallistic(type)) ? NPC_CANNON_DELAY : MG_DELAY;
  // A speed of 20 gives 6 per tick, so a standing unit reaches full speed in four ticks: 6, 12,
  // 18, 20.
  _accel = _stat->speed() * 3 / 10;
  _curSpeed = 0;
  ClearTarget();
  _stopStartTime = 0;
  // The members from here on may hold leftovers of an earlier use of the object, including a tile
  // pointer.
  DropPath();
  _next = nullptr;
  _pathRequested = false;
  return true;
}

void NpcUnit::Update() {
  if (Dead()) return;
  if (!UpdateAttack()) UpdateMove();
}

int32_t NpcUnit::Speed() const { return _stat->speed(); }
int32_t NpcUnit::Accel() const { return _accel; }

void NpcUnit::ClearTarget() {
  _target = nullptr;
  _targetId = 0;
}

bool NpcUnit::TargetAlive() const {
  // The registry says whether the id still names a live body; the id check catches an id
  // that has since been handed to another unit object.
  return _target != nullptr && _targetId != 0 && _physics->Exist(_targetId) && _target->Id() == _targetId &&
         !_target->Dead();
}

bool NpcUnit::TileConcealed() const { return _tile != nullptr && _tile->Conceal(); }

bool NpcUnit::InRange(const BaseUnit& candidate) const {
  int32_t d2 = _pos.DistancePow2(candidate.Pos());
  // Inside both ranges or past both, concealment cannot change the answer: its state is read
  // (through the candidate's tile) only in between.
  if (d2 <= _rangePow2 && d2 <= CONCEALED_RANGE_POW2) return true;
  if (d2 > _rangePow2 && d2 > CONCEALED_RANGE_POW2) return false;
  // With a range of 500, a candidate 400 away has d2 160000: it is refused when concealed and
  // accepted otherwise.
  if ((candidate.State() & STATE_BIT_CONCEAL) != 0) return d2 <= CONCEALED_RANGE_POW2;
  return d2 <= _rangePow2;
}

bool NpcUnit::InSight(BaseUnit& candidate) {
  t2::Vector collision;
  t2::Unit* first = _physics->Linecast(_pos, candidate.Pos(), _enemyObstacleLayerMask, collision);
  return first != nullptr && first->_id == candidate.Id();
}

bool NpcUnit::CanAttack() {
  return TargetAlive() && InRange(*_target) && AcceptTarget(*_target) && InSight(*_target);
}

bool NpcUnit::FindAttackableEnemy() {
  for (BaseUnit* unit : _game->GetUnitList(_oppSide)) {
    if (unit == nullptr || unit->Dead() || unit == this) continue;
    // The line cast comes last, so it runs only for candidates that passed the other tests. The
    // first match in list order wins, not the nearest.
    if (InRange(*unit) && AcceptTarget(*unit) && InSight(*unit)) {
      _target = unit;
      _targetId = unit->Id();
      return true;
    }
  }
  return false;
}

bool NpcUnit::UpdateAttack() {
  // A vanished id is cleared before anything looks at the object behind _target.
  if (_targetId != 0 && !_physics->Exist(_targetId)) ClearTarget();
  if (_targetId == 0 || !CanAttack()) {
    ClearTarget();
    if (!FindAttackableEnemy()) return false;
  }
  if (_moving) {
    // Stamped only on the tick that leaves travelling; stamping each tick would restart the delay
    // and the unit would never fire.
    _moving = false;
    _stopStartTime = _game->Timestamp();
  }
  if (RotateToTarget() && CheckAttackStartTime()) Attack();
  // The unit does not stop dead: it slides on along its hull, losing one Accel per tick.
  _curSpeed = std::max(_curSpeed - Accel(), 0);
  MoveSome();
  return true;
}

bool NpcUnit::RotateToTarget() {
  if (!TargetAlive()) return false;
  bool done = false;
  int32_t direction = t2::Physics::LookRotation(_pos, _target->Pos());
  Rotate(UnitMotion::GetRotationToTarget(_rotation, direction, _stat->rotateSpeed(), done));
  return done;
}

// The comparison is strict: stopped at 1000 with a delay of 200, the unit may fire from 1201.
bool NpcUnit::CheckAttackStartTime() const { return _game->Timestamp() > _stopStartTime + _attackDelay; }

void NpcUnit::Attack() {
  int64_t now = _game->Timestamp();
  if (now < _lastAttack1 + _stat->cooldown()) return;
  _lastAttack1 = now;
  uint8_t type = _stat->attackType();
  bool ballistic = AttackType::IsBallistic(type);
  bool critical = false;
  // A shell's blast rolls its damage per unit when it lands.
  int32_t damage = ballistic ? _stat->damage()
                             : GameImpl::GetDamage(_pos, *_target, type, _stat->damage(), _stat->penetrate(), critical);
  int32_t elapsed = GameImpl::GetElapsed(_pos, _target->Pos(), type);
  // The hit is queued with the target's id and present position; nothing is applied to the target
  // here.
  _game->EnqueueDamage(*this, type, damage, _stat->penetrate(), _stat->radius(), elapsed, _targetId, _target->X(),
                       _target->Y(), ballistic, critical);
}

bool NpcUnit::TryStep(t2::Vector& newPos) {
  _speed.SetByRotation(_rotation, _curSpeed);
  newPos = _pos + _speed;
  t2::Tile* tile = _tileMap->GetTile(newPos);
  if (tile == nullptr) return false;
  // Computer units need wholly empty tiles, unlike players' vehicles.
  if (tile != _tile && !tile->IsEmptyAll(IoCommon::ALL_OBSTACLE_MASK)) {
    // Remembering the occupied tile lets UpdateMove tell this refusal from a missing tile, which
    // leaves _newTile alone.
    _newTile = tile;
    return false;
  }
  _pos = newPos;
  PostMove();
  return true;
}

void NpcUnit::MoveSome() {
  if (_curSpeed <= 0) return;
  TryStep(_newPos);
}

void NpcUnit::UpdateMove() {
  _moving = true;
  if (!_path) {
    // The flag keeps a unit that waits for its answer from queueing a new request every tick.
    if (!_pathRequested) EnqueueFindPath();
    _curSpeed = std::max(_curSpeed - Accel(), 0);
    MoveSome();
    return;
  }
  if (_next == nullptr) _next = _path->Next();
  if (_next == nullptr) {
    DropPath();
    return;
  }
  if (!RotateToNextPos()) {
    // Far from the tile a turning unit keeps a quarter of its speed, 10 of 40, and a standing one
    // is raised to that. Closer in it may stop and turn on the spot instead of circling the
    // centre.
    int32_t floor = _pos.Distance(_next->Pos()) >= kTurnSlowDistance ? std::max(Speed() / 4, 1) : 0;
    _curSpeed = std::max(_curSpeed - Accel(), floor);
    MoveSome();
    return;
  }
  _curSpeed = std::min(_curSpeed + Accel(), Speed());
  // Three full steps count as arrival, 60 for a speed of 20, because a moving unit would seldom
  // hit the centre exactly.
  if (_pos.Distance(_next->Pos()) <= 3 * _stat->speed()) {
    if (_path->IsLast(*_next)) {
      DropPath();
      _next = nullptr;
      return;
    }
    _next = _path->Next();
    if (_next == nullptr) {
      DropPath();
      return;
    }
  }
  _newTile = nullptr;
  if (TryStep(_newPos) || _newTile == nullptr) return;
  // An occupied final tile counts as arrival; one along the way calls for a new path.
  if (_path->IsLast(*_newTile)) {
    DropPath();
    _next = nullptr;
  } else {
    EnqueueFindPath();
  }
}

bool NpcUnit::RotateToNextPos() { return TurnHullToNext(false); }

bool NpcUnit::TurnHullToNext(bool turnTurret) {
  int32_t direction = t2::Physics::LookRotation(_pos, _next->Pos());
  // Measured before the turn below, so a difference of 5000 returns false even if this step brings
  // it under the limit. _next must not be null here.
  bool within = t2::Math::AngleDiffAbs(_rotation, direction) <= kDriveAngle;
  bool done = false;
  int32_t step = UnitMotion::GetRotationToTarget(_rotation, direction, _stat->rotateSpeed(), done);
  Rotate(step);
  if (turnTurret) _turretRotation = UnitMotion::Rotate(_turretRotation, step);
  return within;
}

void NpcUnit::EnqueueFindPath() {
  std::optional<t2::Vector> waypoint = _game->GetNextWaypoint(_side);
  // Without a waypoint the current path stays and no request is marked, so a unit with no path
  // asks again on its next travelling tick.
  if (!waypoint) return;
  DropPath();
  _next = nullptr;
  int32_t x = t2::Rand::Next(waypoint->_x - WAYPOINT_SPREAD, waypoint->_x + WAYPOINT_SPREAD);
  int32_t y = t2::Rand::Next(waypoint->_y - WAYPOINT_SPREAD, waypoint->_y + WAYPOINT_SPREAD);
  _game->EnqueueFindPath(_id, this, 1, t2::Vector(x, y));
  _pathRequested = true;
}

void NpcUnit::DropPath() {
  // The test protects the spent path: dropping twice in a row would otherwise overwrite it with
  // null.
  if (_path) _spentPath = std::move(_path);
}

std::unique_ptr<t2::Path> NpcUnit::SetFindPathResult(std::unique_ptr<t2::Path> path) {
  // An answer nobody waits for belongs to an earlier life of this pooled object.
  if (!_pathRequested) return path;
  // A null answer clears the flag too, which lets UpdateMove ask again.
  _pathRequested = false;
  DropPath();
  _path = std::move(path);
  _next = nullptr;
  if (_path) _path->Smooth2(*_tileMap, this, 1, IoCommon::ALL_OBSTACLE_MASK);
  return std::move(_spentPath);
}
