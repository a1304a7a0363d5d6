/*
 * Gives a turretless vehicle an engine fire that a critical hit starts and a timer, healing or
 * death ends. The fire is one bit in _state, which Speed and Accel read on each call, so movement
 * slows without any stored speed being changed. Timers hang on _timerKey, taken in Init and given
 * up in Die, Detach and the destructor.
 */
#include "sim/units/npc_no_turret_vehicle_unit.h"

#include <algorithm>

#include "core/tile.h"

// A unit dropped without Release must not leave callbacks behind.
NpcNoTurretVehicleUnit::~NpcNoTurretVehicleUnit() { RemoveTimers(); }

bool NpcNoTurretVehicleUnit::Init(int32_t id, int32_t x, int32_t y, int32_t rotation, const std::string& name,
                                  uint8_t side, uint16_t uid, uint8_t level, const std::string* userId,
                                  const std::vector<int32_t>* userData, UnitGame& game, t2::Physics& physics,
                                  t2::TileMap& tileMap) {
  if (!NpcUnit::Init(id, x, y, rotation, name, side, uid, level, userId, userData, game, physics, tileMap)) {
    return false;
  }
  // An object initialised again may still hold a key, so that one goes before another is acquired.
  RemoveTimers();
  _moving = true;
  _timerKey = _game->AcquireTimerKey();
  _state.Assign(0);
  return true;
}

bool NpcNoTurretVehicleUnit::RotateToNextPos() { return TurnHullToNext(false); }

int32_t NpcNoTurretVehicleUnit::Speed() const { return EngineOnFire() ? _stat->speed() / 3 : _stat->speed(); }

// Without the floor of 1 an acceleration of 2 would divide to 0, and a burning unit could neither
// speed up nor brake.
int32_t NpcNoTurretVehicleUnit::Accel() const { return EngineOnFire() ? std::max(_accel / 3, 1) : _accel; }

void NpcNoTurretVehicleUnit::AddHp(int32_t hp) {
  NpcUnit::AddHp(hp);
  if (!Dead()) _state.Remove(STATE_BIT_ENGINE_FIRE);
}

void NpcNoTurretVehicleUnit::AddDamage(int32_t damage, bool critical) {
  if (Dead()) return;
  NpcUnit::AddDamage(damage, critical);
  // Dead is tested again because this damage may have been fatal. A critical hit on a burning
  // engine starts no second timer.
  if (Dead() || !critical || EngineOnFire()) return;
  _state.Add(STATE_BIT_ENGINE_FIRE);
  // The callback holds this, so the key must be removed before the object goes away.
  _game->SetTimer(_timerKey, STATE_RESTORE_TIME, [this] { _state.Remove(STATE_BIT_ENGINE_FIRE); });
}

void NpcNoTurretVehicleUnit::Die() {
  NpcUnit::Die();
  RemoveTimers();
  _state.Remove(STATE_BIT_ENGINE_FIRE);
}

uint16_t NpcNoTurretVehicleUnit::State() const {
  // Concealment depends on the tile under the unit, so it is worked out per call and never stored
  // in _state.
  return TileConcealed() ? _state.Plus(STATE_BIT_CONCEAL) : _state.Value();
}

void NpcNoTurretVehicleUnit::RemoveTimers() {
  // The key -1 means none is held, which makes repeated calls harmless.
  if (_timerKey != -1 && _game != nullptr) _game->RemoveTimers(_timerKey);
  _timerKey = -1;
}

void NpcNoTurretVehicleUnit::Detach() {
  NpcUnit::Detach();
  RemoveTimers();
}

BaseUnit::GiveFn NpcNoTurretVehicleUnit::PoolGiver() const {
  return &GiveToPool<NpcNoTurretVehicleUnit>;
}
