/*
 * Adds skills and timed effects to the player's body. Init fills two parallel lists, skill rows
 * and last-use times, and DoSkill picks a slot from the attack id and hands its row and time to
 * the handler for that skill. Effects that end later are game timers under a single key, and their
 * callbacks hold this body, so the key has to be dropped on death, detach and destruction. While
 * active, the effect flags change armour, cooldown, speed and the damage taken.
 */
#include "sim/units/vuk_user_unit.h"

#include <algorithm>
#include <string>

#include "core/physics.h"
#include "core/rand.h"
#include "core/tile.h"
#include "core/tile_map.h"
#include "net/io_common.h"
#include "net/log.h"
#include "sim/data/game_impl.h"
#include "sim/data/stat_util.h"

namespace {
using zorvo::SID;

// Codes 36 to 40 are sent out as actions, while the other numbers here are attack types of queued
// damage.
constexpr uint8_t kHullAuto = 7;
constexpr uint8_t kSecondCannon = 24;
constexpr uint8_t kTulipRocket = 25;
constexpr uint8_t kBomb1 = 33;
constexpr uint8_t kBomb2 = 34;
constexpr uint8_t kBomb3 = 35;
constexpr uint8_t kSandbag = 36;
constexpr uint8_t kQuickReload = 37;
constexpr uint8_t kRecon = 38;
constexpr uint8_t kFastMove = 39;
constexpr uint8_t kSmoke = 40;
constexpr uint8_t kMine = 41;
constexpr uint8_t kVehicle = static_cast<uint8_t>(zorvo::UNIT_TYPE::M);
}  // namespace

VukUserUnit::VukUserUnit() = default;
VukUserUnit::~VukUserUnit() {
  // A unit dropped without Release must not leave callbacks behind.
  if (_timerKey != -1 && _game != nullptr) _game->RemoveTimers(_timerKey);
}

bool VukUserUnit::Init(int32_t id, int32_t x, int32_t y, int32_t rotation, const std::string& name, uint8_t side,
                       uint16_t uid, uint8_t level, const std::string* userId,
                       const std::vector<int32_t>* userData, UnitGame& game, t2::Physics& physics,
                       t2::TileMap& tileMap) {
  if (!UserUnit::Init(id, x, y, rotation, name, side, uid, level, userId, userData, game, physics, tileMap)) {
    return false;
  }
  // The loop below appends, so a reused body would otherwise keep its old slots in front of the
  // new ones.
  ResetLife();
  int64_t now = _game->Timestamp();
  if (userData != nullptr) {
    // Element 0 is not a skill slot and is skipped; element 1 becomes slot 0. Null user data
    // leaves the unit without skills.
    for (size_t i = 1; i < userData->size(); ++i) {
      int32_t sid = (*userData)[i];
      const zorvo::SkillStat* row = nullptr;
      // The range is checked before the cast, which would otherwise turn 257 into 1 and fetch the
      // wrong row.
      if (sid >= 0 && sid < static_cast<int32_t>(SID::MAX)) row = _game->GetSkillStat(static_cast<uint8_t>(sid));
      // NONE is an empty slot, not a missing row.
      if (row == nullptr && sid != static_cast<int32_t>(SID::NONE)) {
        Log::Error("skill without row left empty: " + std::to_string(sid));
      }
      // A null row is stored too, so that later skills keep the slot their attack id points to.
      _skillStats.push_back(row);
      // Starting at the current time means a skill has to wait out its cooldown once before its
      // first use.
      _lastSkills.push_back(now);
    }
  }
  _timerKey = _game->AcquireTimerKey();
  return true;
}

// Timers go first because the smoke callbacks index into _smokes. The smoke records are dropped
// without lifting their concealment, so SettleSmokes must have run before, as it does in Die and
// Detach.
void VukUserUnit::ResetLife() {
  if (_timerKey != -1) _game->RemoveTimers(_timerKey);
  _timerKey = -1;
  _skillStats.clear();
  _lastSkills.clear();
  _sandbagSkill = _quickReloadSkill = _fastMoveSkill = false;
  _state.Assign(0);
  _smokes.clear();
}

int32_t VukUserUnit::FrontArmor() const { return _stat->frontArmor() * (_sandbagSkill ? 2 : 1); }
int32_t VukUserUnit::FlankArmor() const { return _stat->flankArmor() * (_sandbagSkill ? 2 : 1); }
int32_t VukUserUnit::RearArmor() const { return _stat->rearArmor() * (_sandbagSkill ? 2 : 1); }
// Only the main weapon reads this halved value; the skills take their cooldown from the skill row
// and _stat. An odd 901 becomes 450.
int32_t VukUserUnit::Cooldown() const { return _quickReloadSkill ? _stat->cooldown() / 2 : _stat->cooldown(); }

// The conceal bit is worked out on each read and not stored, so it vanishes as soon as the unit
// leaves the tile or the tile stops concealing.
uint16_t VukUserUnit::State() const {
  bool concealed = _tile != nullptr && _tile->Conceal();
  return concealed ? _state.Plus(STATE_BIT_CONCEAL) : _state.Value();
}

int32_t VukUserUnit::Speed() const {
  return static_cast<int32_t>(GameImpl::CalcSpeed(static_cast<float>(_stat->speed()), _fastMoveSkill, _state.Value()));
}

int32_t VukUserUnit::Accel() const {
  int32_t accel =
      static_cast<int32_t>(GameImpl::CalcSpeed(static_cast<float>(_accel), _fastMoveSkill, _state.Value()));
  // A small scaled value can be cut to 0 by the cast; the floor of 1 keeps some acceleration.
  return std::max(accel, 1);
}

// Soldiers do not block this unit's way. A body that is not a BaseUnit does.
bool VukUserUnit::NotEmptyUnitFilter(const t2::Unit& unit) const {
  const auto* other = dynamic_cast<const BaseUnit*>(&unit);
  return other == nullptr || other->Tier() != GameImpl::TIER_SOLDIER;
}

int32_t VukUserUnit::GetSkillPercent(size_t index) const {
  if (index >= _skillStats.size() || _skillStats[index] == nullptr) return 0;
  int64_t cooldown = _skillStats[index]->cooldown;
  // A skill without cooldown is always full, and the division below is kept away from zero.
  if (cooldown == 0) return SKILL_PERCENT_MAX;
  // Multiplies first in 64 bits, since dividing first would give 0 until the cooldown is over.
  // With 2000 of 8000 elapsed the result is a quarter of SKILL_PERCENT_MAX.
  int64_t per = (_game->Timestamp() - _lastSkills[index]) * SKILL_PERCENT_MAX / cooldown;
  return static_cast<int32_t>(std::clamp<int64_t>(per, 0, SKILL_PERCENT_MAX));
}

const zorvo::SkillStat* VukUserUnit::SkillOfAttackId(int32_t attackId) const {
  // Attack id 2 is slot 0. An id below 2 turns into a huge unsigned number and fails the bounds
  // check, so it gives null.
  size_t slot = static_cast<size_t>(attackId - 2);
  return slot < _skillStats.size() ? _skillStats[slot] : nullptr;
}

// An id of 2 or more that leads to an empty slot never turns the turret; id 1 and below are judged
// by the main weapon alone.
bool VukUserUnit::CanRotateTurretByAttackDirection(int32_t attackId) const {
  if (attackId >= 2) {
    const zorvo::SkillStat* row = SkillOfAttackId(attackId);
    return row != nullptr && GameImpl::CanRotateTurretByAttackDirection(attackId, _stat->attackType(), row);
  }
  return GameImpl::CanRotateTurretByAttackDirection(attackId, _stat->attackType(), nullptr);
}

bool VukUserUnit::CanRotateHullAttackDirection(int32_t attackId) const {
  if (attackId >= 2) {
    const zorvo::SkillStat* row = SkillOfAttackId(attackId);
    return row != nullptr && GameImpl::CanRotateHullAttackDirection(attackId, _stat->attackType(), row);
  }
  return GameImpl::CanRotateHullAttackDirection(attackId, _stat->attackType(), nullptr);
}

void VukUserUnit::AddHp(int32_t hp) {
  UserUnit::AddHp(hp);
  // Any healing of a living unit also puts out an engine fire.
  if (!Dead()) _state.Remove(STATE_BIT_ENGINE_FIRE);
}

void VukUserUnit::AddDamage(int32_t damage, bool critical) {
  if (Dead()) return;
  // With sandbags one hit takes at most a fifth of the stat's hp: of 500 hp, a hit of 180 costs
  // 100.
  if (_sandbagSkill) damage = std::min(damage, _stat->hp() / 5);
  // Negative damage counts as 0 and the result stops at 0, so 80 hp minus 100 gives 0 and the test
  // below catches it.
  _curHp = static_cast<int32_t>(std::max<int64_t>(int64_t{_curHp} - std::max(damage, 0), 0));
  if (_curHp == 0) {
    Die();
    return;
  }
  // A critical hit during a fire starts no second timer, so the fire is not prolonged.
  if (critical && !EngineOnFire() && !_sandbagSkill) {
    _state.Add(STATE_BIT_ENGINE_FIRE);
    _game->SetTimer(_timerKey, STATE_RESTORE_TIME, [this] { _state.Remove(STATE_BIT_ENGINE_FIRE); });
  }
}

void VukUserUnit::Die() {
  UserUnit::Die();
  // Nothing of this life may act on the body any more.
  if (_timerKey != -1) _game->RemoveTimers(_timerKey);
  _timerKey = -1;
  // The timers that would have cleared the smoke were just removed, so without this the tiles
  // would stay concealed.
  SettleSmokes();
  _sandbagSkill = _quickReloadSkill = _fastMoveSkill = false;
  _state.Remove(STATE_BIT_ENGINE_FIRE);
}

// Can follow Die without harm: the key is then -1, and smokes already settled are not lifted
// twice.
void VukUserUnit::Detach() {
  UserUnit::Detach();
  if (_timerKey != -1) _game->RemoveTimers(_timerKey);
  _timerKey = -1;
  SettleSmokes();
}

BaseUnit::GiveFn VukUserUnit::PoolGiver() const {
  return &GiveToPool<VukUserUnit>;
}

bool VukUserUnit::SkillReady(int64_t lastSkill, int32_t cooldown) const {
  return _game->Timestamp() >= lastSkill + cooldown;
}

// Chooses the slot from the current or the previous id, so the release of a skill button is still
// handled when the id is already gone. Id 2 wins over 3: on the tick of a change from 2 to 3 slot
// 0 runs. Ids above 3 do nothing.
void VukUserUnit::DoSkill() {
  bool two = _attackId == 2 || _attackIdOld == 2;
  bool three = _attackId == 3 || _attackIdOld == 3;
  size_t slot = 0;
  if (two && !_skillStats.empty()) {
    slot = 0;
  } else if (three && _skillStats.size() >= 2) {
    slot = 1;
  } else {
    return;
  }
  const zorvo::SkillStat* row = _skillStats[slot];
  if (row == nullptr) return;
  // Handlers work on a copy and advance it only when the skill goes off, so on other ticks the
  // write-back below stores the same value.
  int64_t clock = _lastSkills[slot];
  switch (row->sid) {
    case SID::AP:
    case SID::HE:
    case SID::BBUSTER:
    case SID::LONGRANGE: DoSkillAttack(clock, *row); break;
    case SID::BOMB1:
    case SID::BOMB2:
    case SID::BOMB3: DoSkillBomb(clock, *row); break;
    case SID::HULLMG: DoSkillAttackHullMg(clock, *row); break;
    case SID::SECONDCANNON: DoSkillSingle(clock, *row, kSecondCannon); break;
    case SID::TULIPROCKET: DoSkillSingle(clock, *row, kTulipRocket); break;
    case SID::REPAIR:
    case SID::SANDBAG:
    case SID::FASTMOVE:
    case SID::QUICKRELOAD:
    case SID::RECON: DoSkillPersist(clock, *row); break;
    case SID::SMOKE: DoSkillSmoke(clock, *row); break;
    case SID::MINE: DoSkillMine(clock, *row); break;
    case SID::SUPPLY: DoSkillSupport(clock, *row); break;
    default: break;  // the coaxial gun and the rocket barrage have no server effect
  }
  _lastSkills[slot] = clock;
}

// Fires through DoAttack in the main weapon's own manner, with values drawn from the skill row and
// the unit's stats. It passes the skill's clock, so skill and main weapon cool down separately.
void VukUserUnit::DoSkillAttack(int64_t& lastSkill, const zorvo::SkillStat& skill) {
  const ioengine::Stat& s = *_stat;
  DoAttack(lastSkill, StatUtil::ToSkillAttackType(s.attackType()), StatUtil::GetSkillValue(skill.fireAngle, s.fireAngle()),
           StatUtil::GetSkillValue(skill.range, s.range()), StatUtil::GetSkillValue(skill.cooldown, s.cooldown()),
           StatUtil::GetSkillValue(skill.damage, s.damage()), StatUtil::GetSkillValue(skill.penetrate, s.penetrate()),
           StatUtil::GetSkillValue(skill.radius, s.radius()), s.delay());
}

// Bypasses DoAttack, so it fires automatically along the hull whatever the main weapon is. Its
// rate comes from MG_COOLDOWN and not from the skill row.
void VukUserUnit::DoSkillAttackHullMg(int64_t& lastSkill, const zorvo::SkillStat& skill) {
  const ioengine::Stat& s = *_stat;
  AttackAuto(lastSkill, kHullAuto, _rotation, StatUtil::GetSkillValue(skill.fireAngle, s.fireAngle()),
             StatUtil::GetSkillValue(skill.range, s.range()), MG_COOLDOWN,
             StatUtil::GetSkillValue(skill.damage, s.damage()), StatUtil::GetSkillValue(skill.penetrate, s.penetrate()),
             StatUtil::GetSkillValue(skill.radius, s.radius()), s.delay());
}

void VukUserUnit::DoSkillSingle(int64_t& lastSkill, const zorvo::SkillStat& skill, uint8_t attackType) {
  const ioengine::Stat& s = *_stat;
  // Fires on release, hence the turret rotation of the last held tick.
  AttackSingle(lastSkill, attackType, _turretRotationOld, StatUtil::GetSkillValue(skill.fireAngle, s.fireAngle()),
               StatUtil::GetSkillValue(skill.range, s.range()), StatUtil::GetSkillValue(skill.cooldown, s.cooldown()),
               StatUtil::GetSkillValue(skill.damage, s.damage()),
               StatUtil::GetSkillValue(skill.penetrate, s.penetrate()),
               StatUtil::GetSkillValue(skill.radius, s.radius()));
}

void VukUserUnit::DoSkillBomb(int64_t& lastSkill, const zorvo::SkillStat& skill) {
  const ioengine::Stat& s = *_stat;
  // Both tests come before the clock is touched, so a release without aim costs nothing.
  if (!ReleasedAtAim() || !SkillReady(lastSkill, StatUtil::GetSkillValue(skill.cooldown, s.cooldown()))) return;
  int64_t now = _game->Timestamp();
  lastSkill = now;
  t2::Vector point = AimPoint(StatUtil::GetSkillValue(skill.range, s.range()));
  int32_t damage = StatUtil::GetSkillValue(skill.damage, s.damage());
  int32_t penetrate = StatUtil::GetSkillValue(skill.penetrate, s.penetrate());
  int32_t radius = StatUtil::GetSkillValue(skill.radius, s.radius());
  // The stick of bombs falls to one side or the other, by the parity of the release time.
  int32_t a = (now % 2 != 0) ? -BOMB_OFFSET : BOMB_OFFSET;
  // Bombs differ only in type, delay and x; they share the aimed y, damage and radius.
  auto drop = [&](uint8_t type, int64_t delay, int32_t x) {
    _game->EnqueueDamage(*this, type, damage, penetrate, radius, static_cast<int32_t>(delay),
                         IoCommon::INVALID_TARGET_ID, x, point._y, true, false);
  };
  // The first bomb falls on the aimed point for all three skills. With an even release time the
  // second lands BOMB_OFFSET to the plus side of x and the third the same distance to the minus
  // side, each BOMB_STEP_DELAY after the one before.
  drop(kBomb1, BOMB_DELAY, point._x);
  if (skill.sid == SID::BOMB2 || skill.sid == SID::BOMB3) drop(kBomb2, BOMB_DELAY + BOMB_STEP_DELAY, point._x + a);
  if (skill.sid == SID::BOMB3) drop(kBomb3, BOMB_DELAY + 2 * BOMB_STEP_DELAY, point._x - a);
}

// The timer keeps a reference to the flag, so pass only a member of this unit, never a local. The
// callback must not outlive the body, which is why it runs under _timerKey.
void VukUserUnit::SetEffect(bool& flag, int64_t duration, uint8_t action) {
  flag = true;
  EnqueueAction(action, _id, X(), Y(), false);
  _game->SetTimer(_timerKey, duration, [&flag] { flag = false; });
}

void VukUserUnit::DoSkillPersist(int64_t& lastSkill, const zorvo::SkillStat& skill) {
  if (!JustReleased() || !SkillReady(lastSkill, skill.cooldown)) return;
  lastSkill = _game->Timestamp();
  switch (skill.sid) {
    case SID::REPAIR: {
      int32_t amount = skill.damage;
      AddHp(amount);
      // The first heal is given at once, so k starts at 1. A duration of 5000 sets four timers and
      // heals five times in all; below 2000 there is only the immediate heal.
      for (int32_t k = 1; k < skill.duration / 1000; ++k) {
        _game->SetTimer(_timerKey, k * REPAIR_INTERVAL, [this, amount] { AddHp(amount); });
      }
      break;
    }
    case SID::SANDBAG: SetEffect(_sandbagSkill, skill.duration, kSandbag); break;
    case SID::FASTMOVE: SetEffect(_fastMoveSkill, skill.duration, kFastMove); break;
    case SID::QUICKRELOAD: SetEffect(_quickReloadSkill, skill.duration, kQuickReload); break;
    // DoSkill sends five skills here, so this branch is left with RECON, which only announces an
    // action.
    default: EnqueueAction(kRecon, _id, X(), Y(), false); break;
  }
}

void VukUserUnit::DoSkillSmoke(int64_t& lastSkill, const zorvo::SkillStat& skill) {
  if (!ReleasedAtAim() || !SkillReady(lastSkill, skill.cooldown)) return;
  lastSkill = _game->Timestamp();
  t2::Vector point = AimPoint(skill.range);
  Smoke smoke;
  _tileMap->GetTileList(point, smoke.tiles);
  // The timers hold an index because a later push_back may move the records. It stays valid since
  // records are removed only in ResetLife, after the timers.
  size_t index = _smokes.size();
  _smokes.push_back(std::move(smoke));
  _game->SetTimer(_timerKey, SMOKE_DELAY, [this, index] { ApplySmoke(index); });
  // SMOKE_DELAY is added here as well, so the concealment lasts the full duration counted from
  // when it appears.
  _game->SetTimer(_timerKey, skill.duration + SMOKE_DELAY, [this, index] { ClearSmoke(index); });
  EnqueueAction(kSmoke, IoCommon::INVALID_TARGET_ID, point._x, point._y, false);
}

// Each smoke adds its concealment once at most, and one that is already done cannot come back.
void VukUserUnit::ApplySmoke(size_t index) {
  Smoke& smoke = _smokes[index];
  if (smoke.applied || smoke.done) return;
  for (t2::Tile* tile : smoke.tiles) tile->AddConceal();
  smoke.applied = true;
}

// Lifts only what ApplySmoke added, so it may run twice, or before the smoke appeared, without
// upsetting the tiles' concealment.
void VukUserUnit::ClearSmoke(size_t index) {
  Smoke& smoke = _smokes[index];
  if (smoke.applied) {
    for (t2::Tile* tile : smoke.tiles) tile->RemoveConceal();
  }
  smoke.applied = false;
  smoke.done = true;
}

void VukUserUnit::SettleSmokes() {
  for (size_t i = 0; i < _smokes.size(); ++i) ClearSmoke(i);
}

void VukUserUnit::DoSkillMine(int64_t& lastSkill, const zorvo::SkillStat& skill) {
  const ioengine::Stat& s = *_stat;
  if (!ReleasedAtAim() || !SkillReady(lastSkill, StatUtil::GetSkillValue(skill.cooldown, s.cooldown()))) return;
  lastSkill = _game->Timestamp();
  t2::Vector point = AimPoint(StatUtil::GetSkillValue(skill.range, s.range()));
  // The critical roll is made on release by a fixed chance, not by GetDamage as for direct shots.
  bool critical = t2::Rand::Next(0, 100) < MINE_CRITICAL_PERCENT;
  _game->EnqueueDamage(*this, kMine, StatUtil::GetSkillValue(skill.damage, s.damage()),
                       StatUtil::GetSkillValue(skill.penetrate, s.penetrate()),
                       StatUtil::GetSkillValue(skill.radius, s.radius()), static_cast<int32_t>(MINE_DELAY),
                       IoCommon::INVALID_TARGET_ID, point._x, point._y, true, critical);
}

void VukUserUnit::DoSkillSupport(int64_t& lastSkill, const zorvo::SkillStat& skill) {
  const ioengine::Stat& s = *_stat;
  if (!ReleasedAtAim() || !SkillReady(lastSkill, StatUtil::GetSkillValue(skill.cooldown, s.cooldown()))) return;
  lastSkill = _game->Timestamp();
  t2::Vector point = AimPoint(StatUtil::GetSkillValue(skill.range, s.range()));
  int32_t amount = StatUtil::GetSkillValue(skill.damage, s.damage());
  std::vector<t2::Unit*> around;
  // Searches this unit's own layers around the aimed point. The caster is not left out, so it can
  // be healed too if it stands in the circle.
  _physics->OverlapCircle(point, StatUtil::GetSkillValue(skill.radius, s.radius()), _layerMask, around);
  for (t2::Unit* body : around) {
    auto* unit = dynamic_cast<BaseUnit*>(body);
    // Bodies that are not units, and units other than vehicles, get nothing.
    if (unit != nullptr && unit->UnitType() == kVehicle) unit->AddHp(amount);
  }
}
