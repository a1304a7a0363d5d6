/*
 * Moves a projectile object from the fire point to its destination over a given time, then ends
 * the flight with effects and a return to the pool. Init sets up each flight, OnFrame interpolates
 * the position and calls the virtual Explode once when time is up. The cannon and rocket variants
 * replace Explode, while the flight itself stays shared. Since objects are reused, Init has to
 * reset whatever an earlier flight left behind.
 */
#include "client/battle/projectile_controller.h"

#include <algorithm>

#include "client/battle/asset_catalogue.h"
#include "client/battle/bomb_crater_controller.h"
#include "client/battle/game_manager.h"
#include "client/battle/my_pool.h"
#include "client/battle/res.h"
#include "client/battle/sound_manager.h"
#include "client/battle/str.h"
#include "client/battle/unit_controller.h"
#include "data/stat_records.h"
#include "platform/engine/object.h"
#include "platform/engine/playback.h"
#include "platform/engine/renderers.h"
#include "platform/engine/world.h"
#include "sim/data/game_impl.h"

using t2::engine::Object;
using t2::engine::ParticleSystem;
using t2::engine::Quat;
using t2::engine::TrailRenderer;
using t2::engine::Vec3;

namespace {

double Now() { return t2::engine::World::Get().Time().time; }

// Impacts lie flat on the ground.
const Quat& Flat() {
  static const Quat flat = Quat::Euler(-90, 0, 0);
  return flat;
}

void PooledEffect(const std::string& name, Vec3 at) { MyPool::Instantiate(Res::GetTemplate(name), at, Flat()); }

void PlaySound(SOUND_ID id, Vec3 at) {
  if (SoundManager* s = SoundManager::Instance()) s->Play(id, at);
}

UnitController* Target(int32_t id) {
  GameManager* gm = GameManager::Instance();
  return gm ? gm->GetUnitCtrl(id) : nullptr;
}

bool IsVehicle(const UnitController& unit) {
  const zorvo::Stat* stat = GameImpl::GetStat(unit.Uid());
  return stat && stat->unitType == zorvo::UNIT_TYPE::M;
}

}  // namespace

void ProjectileController::Init(Vec3 firePos, Vec3 dest, float, int32_t targetId, bool hit) {
  _targetId = targetId;
  _hit = hit;
  const Vec3 d = dest - firePos;
  // A shot of almost no length has no usable direction, so it keeps a zero vector rather than
  // dividing by a tiny length.
  _hitVector = d.Magnitude() < MIN_HIT_VECTOR ? Vec3::Zero() : d.Normalized();
}

// Turns the shot direction a quarter turn on the ground: a shot along (1, 0, 0) passes (0, 0, 1)
// to the target.
void ProjectileController::HitTarget() const {
  if (UnitController* target = Target(_targetId)) target->Hit({-_hitVector.z, 0, _hitVector.x});
}

void GunProjectileController::OnCreated() {
  _tr = OwnerRef();
  if (Object* tracer = Owner().Find(AssetCatalogue::TRACER))
    if (auto* trail = tracer->Get<TrailRenderer>()) _trailRenderer = trail->RefAs<TrailRenderer>();
}

void GunProjectileController::Init(Vec3 firePos, Vec3 dest, float elapsed, int32_t targetId, bool hit) {
  ProjectileController::Init(firePos, dest, elapsed, targetId, hit);
  Owner().SetPosition(firePos);
  _firePos = firePos;
  _dest = dest;
  _startTime = Now();
  _endTime = _startTime + elapsed;
  // Cleared after the move to the fire point, or a reused trail would draw a streak from where the
  // last flight ended.
  if (TrailRenderer* trail = _trailRenderer.Get()) trail->Clear();
  _exploded = false;
}

void GunProjectileController::OnFrame() {
  if (_exploded) return;
  const double now = Now();
  // This test also catches an elapsed time of 0, so the span divided by below is above zero.
  if (now >= _endTime) {
    _exploded = true;
    Explode();
    return;
  }
  const double span = _endTime - _startTime;
  const float t = static_cast<float>(std::clamp((now - _startTime) / span, 0.0, 1.0));
  Owner().SetPosition(Vec3::Lerp(_firePos, _dest, t));
}

void GunProjectileController::Explode() {
  PooledEffect(Str::GunDebris, {_dest.x, 0, _dest.z});
  MyPool::Destroy(&Owner());
}

void CannonProjectileController::Explode() {
  MyPool::Destroy(&Owner());
  UnitController* target = Target(_targetId);
  // Only a missed vehicle gets the ricochet. A miss on another kind of unit, or a target that is
  // gone, still leaves debris and a crater.
  if (target && IsVehicle(*target) && !_hit) {
    PooledEffect(Str::Ricochet, {_dest.x, RICOCHET_HEIGHT, _dest.z});
    PlaySound(SOUND_ID::TANK_RICOCHET, _dest);
    return;
  }
  const Vec3 ground{_dest.x, 0, _dest.z};
  PooledEffect(Str::CannonDebris, ground);
  BombCraterController::Create(ground, 1);
  HitTarget();
}

void RocketProjectileController::OnCreated() {
  GunProjectileController::OnCreated();
  if (auto* smoke = Owner().GetInChildren<ParticleSystem>(true)) _whiteSmoke = smoke->RefAs<ParticleSystem>();
}

void RocketProjectileController::Init(Vec3 firePos, Vec3 dest, float elapsed, int32_t targetId, bool hit) {
  // A release still pending from the previous flight would return this object to the pool in the
  // middle of the new one.
  CancelTasks();
  GunProjectileController::Init(firePos, dest, elapsed, targetId, hit);
  if (ParticleSystem* smoke = _whiteSmoke.Get()) smoke->Play();
  if (TrailRenderer* trail = _trailRenderer.Get()) trail->emitting = true;
}

void RocketProjectileController::Explode() {
  const Vec3 ground{_dest.x, 0, _dest.z};
  PooledEffect(Str::CannonDebris, ground);
  BombCraterController::Create(ground, 1);
  if (ParticleSystem* smoke = _whiteSmoke.Get()) smoke->Stop();
  if (TrailRenderer* trail = _trailRenderer.Get()) trail->emitting = false;
  // The object stays out of the pool for RELEASE_DELAY so that smoke and trail can fade. Meanwhile
  // _exploded is true, so OnFrame leaves it where it is.
  CallLater(RELEASE_DELAY, [this] { MyPool::Destroy(&Owner()); });
  // Unlike the cannon, a rocket that missed causes no hit reaction, though its debris and crater
  // appear either way.
  if (_hit) HitTarget();
}
