/*
 * Turns one attack action into flying projectiles. Spawn picks the template from the action's
 * type, fires the first shot at once and leaves the others of a burst to a routine. Each shot goes
 * through ProjectileSpawnerUtil, which takes a copy from the pool, works out the destination and
 * flight time and hands both to the copy's Init. The spawner's own type, not the action's, decides
 * the burst size, the random spread and the sound.
 */
#include "client/battle/projectile_spawner.h"

#include <cmath>

#include "client/battle/my_pool.h"
#include "client/battle/projectile_controller.h"
#include "client/battle/res.h"
#include "client/battle/sound_manager.h"
#include "client/battle/str.h"
#include "client/battle/view_common.h"
#include "client/battle/view_impl.h"
#include "net/log.h"
#include "platform/engine/object.h"
#include "platform/engine/random.h"
#include "sim/data/attack_type.h"
#include "sim/data/stat_util.h"

using t2::engine::Object;
using t2::engine::ObjectRef;
using t2::engine::Vec3;

// The tests run in order and the first match wins. Basic attack types are tried before skills, and
// an unknown type is logged and falls back to the cannon template, so callers get a usable name.
const std::string& ProjectileSpawner::GetProjectileName(uint16_t attackType) {
  const uint8_t t = static_cast<uint8_t>(attackType);
  // The cast above keeps only the low byte, so without this check 0x101 would pass for type 1.
  if (attackType <= 0xff) {
    if (AttackType::IsGun(t)) return Str::GunProjectile;
    if (AttackType::IsCannon(t)) return Str::CannonProjectile;
    if (AttackType::IsRocket(t)) return Str::RocketProjectile;
    if (AttackType::IsBallistic(t)) return Str::CannonBallistic;
    if (StatUtil::IsCannonSkill(t)) return Str::CannonSkillProjectile;
    if (StatUtil::IsRocketSkill(t)) return Str::RocketProjectile;
    if (StatUtil::IsBallisticSkill(t)) return Str::CannonSkillBallistic;
    if (StatUtil::IsGunSkill(t)) {
      Log::Error("invalid gun skill projectile:" + std::to_string(attackType));
      return Str::GunProjectile;
    }
  }
  Log::Error("invalid actionType:" + std::to_string(attackType));
  return Str::CannonProjectile;
}

ProjectileSpawner::TYPE ProjectileSpawner::TypeFor(uint8_t attackType) {
  // Mapped through ToAttackType first, so the cases below compare the mapped value and not the one
  // passed in.
  const uint8_t t = StatUtil::ToAttackType(attackType);
  switch (t) {
    case 1: case 7: return TYPE::GUN5;
    case 3: case 9: return TYPE::GUN3;
    default: break;
  }
  if (AttackType::IsCannon(t)) return TYPE::CANNON;
  if (AttackType::IsRocket(t)) return TYPE::ROCKET;
  if (AttackType::IsBallistic(t)) return TYPE::HOWITZER;
  return TYPE::GUN;
}

bool ProjectileSpawner::IsRandomDest() const {
  return _type == TYPE::GUN || _type == TYPE::GUN3 || _type == TYPE::GUN5;
}

int ProjectileSpawner::BurstSize() const {
  switch (_type) {
    case TYPE::GUN3: return 3;
    case TYPE::GUN5: return 5;
    default: return 1;
  }
}

void ProjectileSpawner::Spawn(Object& tr, Object& fireTr, const ioengine::Action& action) {
  _tr = tr.Ref();
  _fireTr = fireTr.Ref();
  _action = action;
  ProjectileSpawnerUtil::Spawn(tr, fireTr, action, GetProjectileName(action.type), IsRandomDest());
  // The first shot is already out, so GUN5 asks for 4 more, due about 0.05, 0.10, 0.15 and 0.20
  // seconds later. An inactive spawner starts no routine and fires just the one.
  if (BurstSize() > 1 && IsActiveAndEnabled()) StartRoutine(Burst(tr.Ref(), fireTr.Ref(), action, BurstSize() - 1));
  // Played once per action, not once per shot, at the unit's position.
  PlaySound(tr.Position());
}

// The references and the action are taken by value because the routine outlives the call that
// started it.
t2::engine::Routine ProjectileSpawner::Burst(ObjectRef tr, ObjectRef fireTr, ioengine::Action action, int more) {
  const std::string& name = GetProjectileName(action.type);
  for (int i = 0; i < more; ++i) {
    co_await t2::engine::WaitSeconds{BURST_INTERVAL};
    // Looked up again after each wait, since the unit or its fire point may be gone by then; the
    // rest of the burst is then dropped.
    Object* unit = tr.Get();
    Object* fire = fireTr.Get();
    if (!unit || !fire) co_return;
    ProjectileSpawnerUtil::Spawn(*unit, *fire, action, name, IsRandomDest());
  }
}

void ProjectileSpawner::PlaySound(Vec3 position) const {
  SoundManager* sound = SoundManager::Instance();
  if (!sound) return;
  switch (_type) {
    case TYPE::GUN: sound->Play(SOUND_ID::RIFLE_FIRE, position); return;
    case TYPE::GUN3: sound->Play(SOUND_ID::SMG_FIRE, position); return;
    case TYPE::GUN5: sound->Play(SOUND_ID::MG_FIRE, position); return;
    case TYPE::CANNON:
    case TYPE::HOWITZER: sound->Play(SOUND_ID::CANNON_FIRE, position); return;
    case TYPE::ROCKET: sound->Play(SOUND_ID::ROCKET_FIRE, position); return;
  }
}

void ProjectileSpawnerUtil::Spawn(Object& tr, Object& fireTr, const ioengine::Action& action,
                                  const std::string& name, bool randomDest) {
  const Vec3 firePos = fireTr.Position();
  Object* copy = MyPool::Instantiate(Res::GetTemplate(name));
  if (!copy) return;
  // Both forms keep the destination at the height of the fire point, so the shot flies level.
  const Vec3 dest =
      randomDest ? getDest(tr.Position(), firePos, action) : ViewCommon::ToVector3(action.targetX, action.targetY, firePos.y);
  const float elapsed = ViewImpl::GetElapsed(firePos, dest, static_cast<uint8_t>(action.type & 0xff));
  if (ProjectileController* p = copy->Get<ProjectileController>()) {
    p->Init(firePos, dest, elapsed, action.targetId, action.hit != 0);
  } else {
    Log::Error("no projectile view on " + name);
    // The copy was already taken from the pool, so it has to go back when nothing can drive it.
    MyPool::Destroy(copy);
  }
}

Vec3 ProjectileSpawnerUtil::getDest(Vec3, Vec3 firePos, const ioengine::Action& action) {
  const Vec3 target = ViewCommon::ToVector3(action.targetX, action.targetY, firePos.y);
  const float dx = target.x - firePos.x;
  const float dz = target.z - firePos.z;
  const float distance = std::sqrt(dx * dx + dz * dz);
  // Only the angle changes and the distance is kept: at 10 units, the full 0.1 radians moves the
  // end point about 1 unit sideways.
  const float angle = std::atan2(dz, dx) + t2::engine::EngineRandom::Range(-SPREAD, SPREAD);
  return {firePos.x + std::cos(angle) * distance, firePos.y, firePos.z + std::sin(angle) * distance};
}

// Rotation 0 points along +x and a quarter turn along +z, the same convention as getDest; the
// height is unchanged.
Vec3 ProjectileSpawnerUtil::SetByRotation(Vec3 position, float rotation, float magnitude) {
  return {position.x + std::cos(rotation) * magnitude, position.y, position.z + std::sin(rotation) * magnitude};
}
