/*
 * Runs one tick of a player's body: at most one queued frame becomes the current input, then the
 * body moves, then it attacks. Presses and releases are found by comparing the current attack
 * fields with the "Old" ones, which UpdateAttack saves as its last step. Shots are resolved at
 * once against the physics world, but their damage is handed to the game with a travel time.
 * Derived units change speed, blocking and skills through the virtual methods called along the
 * way.
 */
#include "sim/units/user_unit.h"

#include <string>

#include "core/physics.h"
#include "core/tile.h"
#include "core/tile_map.h"
#include "net/io_common.h"
#include "net/log.h"
#include "sim/data/game_impl.h"

// Scratch space: each cone query writes an entry just before casting to it, so nothing here may be
// kept between queries.
std::array<t2::Vector, UnitMotion::FIRE_CONE_RAYS> UserUnit::_lineEnds;

namespace {
// The attack code takes values up to this one as a real direction and anything larger as a centred
// stick.
constexpr int32_t kDirMax = IoCommon::DIR_MAX;
constexpr int32_t kNone = IoCommon::INVALID_DIRECTION;

// Weapon kind of a main-weapon or skill shot (skill shots are the weapon kind + 20).
uint8_t WeaponKind(uint8_t attackType) {
  // Only values above 20 are shifted: 24 gives 4, while 20 stays 20 and then matches no branch of
  // DoAttack.
  return attackType > 20 ? static_cast<uint8_t>(attackType - 20) : attackType;
}
}  // namespace

UserUnit::UserUnit() = default;
UserUnit::~UserUnit() = default;

// Resets the per-life state, so a reused body carries over no held button, aim or queued frame.
// The base call comes first because the acceleration below reads _stat.
bool UserUnit::Init(int32_t id, int32_t x, int32_t y, int32_t rotation, const std::string& name, uint8_t side,
                    uint16_t uid, uint8_t level, const std::string* userId,
                    const std::vector<int32_t>* userData, UnitGame& game, t2::Physics& physics,
                    t2::TileMap& tileMap) {
  if (!BaseUnit::Init(id, x, y, rotation, name, side, uid, level, userId, userData, game, physics, tileMap)) {
    return false;
  }
  _userId = userId ? *userId : std::string();
  _peerKey = -1;
  // Client-driven movement needs _inputSeq above _seq, so from this start a frame numbered 0 moves
  // nothing and 1 is the first that can.
  _seq = _inputSeq = 0;
  _moveDown = false;
  _moveDirection = kNone;
  _inputPos.Set(x, y);
  _inputDirection = static_cast<uint16_t>(rotation);
  _inputTurretDirection = 0;
  _attackId = _attackIdOld = 0;
  _attackDown = _attackDownOld = false;
  _attackMagnitude = 0;
  _attackDirection = _attackDirectionOld = _attackDirectionHistory = kNone;
  _attackMagnitudeHistory = 0;
  _rotationOld = _turretRotationOld = 0;
  _attackDownStartTime = 0;
  _clientPrediction = false;
  _curSpeed = 0;
  // Three tenths of the base speed, multiplied before dividing to lose less: 25 gives 75 / 10 = 7.
  // Speeds below 4 give 0.
  _accel = _stat->speed() * 3 / 10;
  _lastReverseDown = false;
  _oldPos.Set(x, y);
  _inputs.Clear();
  _inputOverflowLogged = false;
  return true;
}

// Only queues the frame. The current input stays as it is until a later Update takes the frame
// out, and a frame the queue refuses is lost.
void UserUnit::SetInput(uint32_t seq, uint16_t moveDirection, uint8_t moveDown, uint8_t attackId,
                        uint8_t attackDown, uint16_t attackDirection, uint8_t attackMagnitude, int16_t x, int16_t y,
                        uint16_t direction, uint16_t turretDirection, uint8_t clientPrediction) {
  UserInput frame;
  frame.Set(seq, moveDirection, moveDown, attackId, attackDown, attackDirection, attackMagnitude, x, y, direction,
            turretDirection, clientPrediction);
  if (_inputs.Push(frame)) {
    _inputOverflowLogged = false;
  } else if (!_inputOverflowLogged) {
    _inputOverflowLogged = true;
    Log::Error("input queue full, dropping frames of unit " + std::to_string(_id));
  }
}

// A dead unit takes no frames, moves or attacks. _seq catches up only after the move, because
// UpdateMoveByClient compares the two numbers to tell a new frame from one already applied.
void UserUnit::Update() {
  if (!Dead()) {
    GetInput();
    UpdateMove();
    UpdateAttack();
  }
  _seq = _inputSeq;
}

int32_t UserUnit::Speed() const { return _stat->speed(); }

void UserUnit::Detach() {
  BaseUnit::Detach();
  // Frames of the departing player must not be played by whoever gets this body next.
  _inputs.Clear();
}

void UserUnit::GetInput() {
  // Without a frame the last input stays in force: a held trigger keeps firing and the server
  // model keeps driving, while a client pose is not applied twice because its number has not
  // advanced.
  if (!_inputs.Take(_frame)) return;
  _moveDown = _frame.moveDown == 1;
  _moveDirection = _frame.moveDirection;
  _inputSeq = _frame.seq;
  _inputPos.Set(_frame.x, _frame.y);
  _inputDirection = _frame.direction;
  _inputTurretDirection = _frame.turretDirection;
  _attackId = _frame.attackId;
  _attackDown = _frame.attackDown == 1;
  _attackDirection = _frame.attackDirection;
  _attackMagnitude = _frame.attackMagnitude;
  _clientPrediction = _frame.clientPrediction == 1;
}

void UserUnit::UpdateMove() {
  if (_clientPrediction) {
    UpdateMoveByClient();
  } else {
    UpdateMoveByServer();
  }
}

// Applies a frame's pose once. With _seq at 7, a frame numbered 7 or lower changes nothing, not
// even _moving; 8 sets both rotations and the position.
void UserUnit::UpdateMoveByClient() {
  // The client is authoritative for its own pose; the map bounds still hold.
  if (_seq >= _inputSeq) return;
  _moving = _moveDown;
  _rotation = UnitMotion::Wrap(_inputDirection);
  _turretRotation = UnitMotion::Wrap(_inputTurretDirection);
  _oldPos = _pos;
  _pos = _inputPos;
  PostMove();
}

// Copies the unit's state into plain structs, lets UnitMotion::Drive advance them, and copies the
// result back before testing the step against the tiles. A new field in UnitMotion::State has to
// be added to both copies.
void UserUnit::UpdateMoveByServer() {
  UnitMotion::Params params;
  params.speed = Speed();
  params.accel = Accel();
  params.rotateSpeed = _stat->rotateSpeed();
  params.turretType = _stat->turretType();
  params.reverse = _stat->reverse();
  params.forceStop = ForceStop();
  params.canRotateTurret = CanRotateTurretByAttackDirection(_attackId);
  params.canRotateHull = CanRotateHullAttackDirection(_attackId);
  UnitMotion::Input input;
  input.moveDown = _moveDown;
  input.moveDirection = _moveDirection;
  input.attackDown = _attackDown;
  input.attackDirection = _attackDirection;
  UnitMotion::State state;
  state.rotation = _rotation;
  state.turretRotation = _turretRotation;
  state.curSpeed = _curSpeed;
  state.lastReverseDown = _lastReverseDown;
  state.moving = _moving;
  state.speed = _speed;
  UnitMotion::Drive(params, input, state);
  _rotation = state.rotation;
  _turretRotation = state.turretRotation;
  _curSpeed = state.curSpeed;
  _lastReverseDown = state.lastReverseDown;
  _moving = state.moving;
  _speed = state.speed;
  // Rotation and speed are already stored at this point, so a unit that cannot change place still
  // turns.
  if (!_moving || _tile == nullptr || _tileMap == nullptr) return;

  UnitMotion::ApplyClosedSides(*_tile, _pos, _speed);
  auto blocks = [this](const t2::Unit* unit) { return unit->_id != _id && NotEmptyUnitFilter(*unit); };
  // A tile that already holds this unit never blocks it; otherwise a unit sharing its tile with
  // another could not move within it.
  auto blocked = [&](const t2::Tile& tile) {
    return !tile.Contains(this) && !tile.IsEmptyBy(IoCommon::ALL_OBSTACLE_MASK, blocks);
  };
  _newPos = _pos + _speed;
  _newTile = _tileMap->GetTile(_newPos);
  if (_newTile == nullptr) return;
  if (blocked(*_newTile)) {
    // Slide along the blocked tile: a vertical crossing keeps the x part, a horizontal one
    // the y part; a diagonal one has nothing to slide along.
    int32_t dx = _newTile->X() - _tile->X();
    int32_t dy = _newTile->Y() - _tile->Y();
    // Going from tile (4, 7) to (4, 8) gives dx 0 and dy 1, so the y part of the step is dropped
    // and x still advances.
    if (dx == 0 && dy != 0) {
      _newPos.Set(_pos._x + _speed._x, _pos._y);
    } else if (dy == 0 && dx != 0) {
      _newPos.Set(_pos._x, _pos._y + _speed._y);
    }
    // Tested again because the slide may end in another tile. After a diagonal crossing _newPos is
    // unchanged, so this finds the same blocked tile and the unit stays put.
    _newTile = _tileMap->GetTile(_newPos);
    if (_newTile == nullptr || blocked(*_newTile)) return;
  }
  _pos = _newPos;
  PostMove();
}

void UserUnit::UpdateAttack() {
  // The previous id counts too, so a release frame that already carries id 0 still reaches the
  // weapon that was held. Id 1 has priority: a change from 2 to 1 runs DoAttack and not DoSkill.
  if (_attackId == 1 || _attackIdOld == 1) {
    DoAttack(_lastAttack1, _stat->attackType(), _stat->fireAngle(), _stat->range(), Cooldown(), _stat->damage(),
             _stat->penetrate(), _stat->radius(), _stat->delay());
  } else if (_attackId >= 2 || _attackIdOld >= 2) {
    DoSkill();
  }
  // Saved only after the attack ran; any earlier and JustPressed and JustReleased would never be
  // true.
  _attackIdOld = _attackId;
  _attackDownOld = _attackDown;
  _attackDirectionOld = _attackDirection;
  if (_attackDown) {
    // Remembers the last real direction of this hold even when the stick is centred later, which
    // is how AttackSingle recognises a cancelled shot.
    if (_attackDirection <= kDirMax) _attackDirectionHistory = _attackDirection;
    _attackMagnitudeHistory = _attackMagnitude;
  } else {
    _attackDirectionHistory = kNone;
  }
  // Release shots fire along these, the rotations of the last tick with the button held.
  _rotationOld = _rotation;
  _turretRotationOld = _turretRotation;
}

// Picks the firing mode and the barrel: kinds 1 to 6 fire along the turret, 7 to 12 along the
// hull. Automatic fire uses the current rotation, release shots the previous tick's. Type 24 is
// handled as kind 4, a single turret shot, but is passed on as 24.
void UserUnit::DoAttack(int64_t& lastAttack, uint8_t attackType, int32_t fireAngle, int32_t range, int32_t cooldown,
                        int32_t damage, int32_t penetrate, int32_t radius, int32_t delay) {
  uint8_t weapon = WeaponKind(attackType);
  if (weapon == 1) {
    AttackAuto(lastAttack, attackType, _turretRotation, fireAngle, range, cooldown, damage, penetrate, radius, delay);
  } else if (weapon >= 2 && weapon <= 5) {
    AttackSingle(lastAttack, attackType, _turretRotationOld, fireAngle, range, cooldown, damage, penetrate, radius);
  } else if (weapon == 6) {
    AttackBallistic(lastAttack, attackType, _turretRotationOld, range, cooldown, damage, penetrate, radius);
  } else if (weapon == 7) {
    AttackAuto(lastAttack, attackType, _rotation, fireAngle, range, cooldown, damage, penetrate, radius, delay);
  } else if (weapon >= 8 && weapon <= 11) {
    AttackSingle(lastAttack, attackType, _rotationOld, fireAngle, range, cooldown, damage, penetrate, radius);
  } else if (weapon == 12) {
    AttackBallistic(lastAttack, attackType, _rotationOld, range, cooldown, damage, penetrate, radius);
  }
}

void UserUnit::AttackAuto(int64_t& lastAttack, uint8_t attackType, int32_t rotation, int32_t fireAngle,
                          int32_t range, int32_t cooldown, int32_t damage, int32_t penetrate, int32_t radius,
                          int32_t delay) {
  int64_t now = _game->Timestamp();
  if (JustPressed()) _attackDownStartTime = now;
  // The delay test is strict. Pressed at 1000 with a delay of 200, the first shot can come at
  // 1201; with a cooldown of 500 the next comes at 1701. Even a delay of 0 holds fire on the tick
  // of the press.
  if (!_attackDown || now <= _attackDownStartTime + delay || now < lastAttack + cooldown) return;
  lastAttack = now;
  FireShot(attackType, rotation, fireAngle, range, damage, penetrate, radius);
}

// A cancelled or too early release returns before lastAttack is written, so it costs no cooldown.
// A tap that never aimed is not a cancel: its history holds no direction, and the shot goes along
// the barrel.
void UserUnit::AttackSingle(int64_t& lastAttack, uint8_t attackType, int32_t rotation, int32_t fireAngle,
                            int32_t range, int32_t cooldown, int32_t damage, int32_t penetrate, int32_t radius) {
  if (!JustReleased()) return;
  // The stick went back to its centre before the release: the shot is called off.
  if (_attackDirectionOld > kDirMax && _attackDirectionHistory <= kDirMax) return;
  int64_t now = _game->Timestamp();
  if (now < lastAttack + cooldown) return;
  lastAttack = now;
  FireShot(attackType, rotation, fireAngle, range, damage, penetrate, radius);
}

void UserUnit::AttackBallistic(int64_t& lastAttack, uint8_t attackType, int32_t rotation, int32_t range,
                               int32_t cooldown, int32_t damage, int32_t penetrate, int32_t radius) {
  if (!ReleasedAtAim()) return;
  int64_t now = _game->Timestamp();
  if (now < lastAttack + cooldown) return;
  lastAttack = now;
  // The stick sets only the distance, from the last held magnitude; the direction is that of the
  // barrel.
  t2::Vector point = t2::Vector::CreateByRotation(
      rotation, UnitMotion::AimDistance(range, _attackMagnitudeHistory), _pos);
  int32_t elapsed = GameImpl::GetElapsed(_pos, point, attackType);
  // There is no target yet, so the damage goes out as given, without the GetDamage step that
  // FireShot applies.
  _game->EnqueueDamage(*this, attackType, damage, penetrate, radius, elapsed, IoCommon::INVALID_TARGET_ID,
                       point._x, point._y, true, false);
}

bool UserUnit::ReleasedAtAim() const {
  return JustReleased() && _attackDirectionOld <= kDirMax && _attackDirectionHistory <= kDirMax;
}

// Valid only after ReleasedAtAim returned true; otherwise _attackDirectionOld may hold no real
// direction. Unlike AttackBallistic it follows the stick and not the barrel.
t2::Vector UserUnit::AimPoint(int32_t range) const {
  return t2::Vector::CreateByRotation(_attackDirectionOld, UnitMotion::AimDistance(range, _attackMagnitudeHistory),
                                      _pos);
}

void UserUnit::FireShot(uint8_t attackType, int32_t rotation, int32_t fireAngle, int32_t range, int32_t damage,
                        int32_t penetrate, int32_t radius) {
  t2::Vector hitPoint;
  t2::Unit* body = GetEnemyByFireAngle(rotation, range, fireAngle, hitPoint);
  auto* target = dynamic_cast<BaseUnit*>(body);
  // The cast gives null for an obstacle as well as for no body. A unit of side 0 is also passed
  // over and handled like an obstacle below.
  if (target != nullptr && target->Side() != 0) {
    bool critical = false;
    // Damage and the critical result are fixed at the moment of firing, from the positions at that
    // time, and not when the shot lands.
    int32_t dealt = GameImpl::GetDamage(_pos, *target, attackType, damage, penetrate, critical);
    int32_t elapsed = GameImpl::GetElapsed(_pos, target->Pos(), attackType);
    _game->EnqueueDamage(*this, attackType, dealt, penetrate, radius, elapsed, target->Id(), hitPoint._x,
                         hitPoint._y, false, critical);
    return;
  }
  // An obstacle or nothing: the shot is shown and hurts nobody.
  const t2::Vector& end = body != nullptr ? body->_pos : hitPoint;
  int32_t elapsed = GameImpl::GetElapsed(_pos, end, attackType);
  // Damage and penetration are 0, but the radius and the real hit point still go out.
  _game->EnqueueDamage(*this, attackType, 0, 0, radius, elapsed, IoCommon::INVALID_TARGET_ID, hitPoint._x,
                       hitPoint._y, false, false);
}

// Casts the rays in order and returns the first body on an enemy layer, so the order of the rays
// decides which enemy is hit. If ray 0 meets a wall and ray 1 an enemy, the enemy is returned.
t2::Unit* UserUnit::GetEnemyByFireAngle(int32_t rotation, int32_t range, int32_t fireAngle, t2::Vector& hitPoint) {
  t2::Unit* remembered = nullptr;
  t2::Vector rememberedHit;
  t2::Vector collision;
  for (int i = 0; i < UnitMotion::FIRE_CONE_RAYS; ++i) {
    _lineEnds[i].SetByRotation(UnitMotion::FireConeRotation(rotation, fireAngle, i), range, _pos);
    t2::Unit* body = _physics->Linecast(_pos, _lineEnds[i], _enemyObstacleLayerMask, collision);
    if (body == nullptr) continue;
    if ((body->_layerMask & _enemyLayerMask) != 0) {
      hitPoint = collision;
      return body;
    }
    // Only the obstacle on ray 0 is kept for later; those on the other rays are ignored. Its hit
    // point needs a copy because the next cast reuses collision.
    if (i == 0) {
      remembered = body;
      rememberedHit = collision;
    }
  }
  // With nothing on ray 0 the shot ends at that ray's full range.
  hitPoint = remembered != nullptr ? rememberedHit : _lineEnds[0];
  return remembered;
}
