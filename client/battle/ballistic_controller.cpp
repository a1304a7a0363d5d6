/*
 * Moves a shell by the clock rather than by physics. Init stores the start, the ground target and
 * the end time; OnFrame places the shell by the fraction of time gone and calls Explode once when
 * the time is up; a delayed task then returns it to the pool. _exploded gates the movement: it is
 * true before the first Init and after impact, so OnFrame does nothing then.
 */
#include "client/battle/ballistic_controller.h"

#include <algorithm>

#include "client/battle/my_pool.h"
#include "client/battle/res.h"
#include "client/battle/sound_manager.h"
#include "client/battle/str.h"
#include "net/log.h"
#include "platform/engine/object.h"
#include "platform/engine/playback.h"
#include "platform/engine/renderers.h"
#include "platform/engine/world.h"

using t2::engine::MeshRenderer;
using t2::engine::Object;
using t2::engine::ParticleSystem;
using t2::engine::Quat;
using t2::engine::Vec3;

namespace {

double Now() { return t2::engine::World::Get().Time().time; }

const char* BallisticTypeName(BallisticController::TYPE type) {
  switch (type) {
    case BallisticController::TYPE::GRENADE: return "GRENADE";
    case BallisticController::TYPE::MORTAR: return "MORTAR";
    case BallisticController::TYPE::HOWITZER: return "HOWITZER";
    case BallisticController::TYPE::HALF: return "HALF";
  }
  return nullptr;
}

// A direction of almost no length cannot be turned into a rotation, so the object keeps the one it
// has.
void Face(Object& o, Vec3 point) {
  const Vec3 d = point - o.Position();
  if (d.SqrMagnitude() > 1e-12f) o.SetRotation(Quat::LookRotation(d));
}

}  // namespace

float BallisticController::ArcFactor(TYPE type) {
  return type == TYPE::MORTAR || type == TYPE::HOWITZER ? 4.0f : 2.0f;
}

Vec3 BallisticController::ArcPoint(Vec3 firePos, Vec3 dest, float k, float t) {
  const float c = std::clamp(t, 0.0f, 1.0f);
  return {firePos.x + (dest.x - firePos.x) * c, dest.y + (firePos.y - dest.y) * (1 - t) + k * t * (1 - t),
          firePos.z + (dest.z - firePos.z) * c};
}

void BallisticController::OnCreated() {
  _tr = OwnerRef();
  for (MeshRenderer* r : Owner().GetAllInChildren<MeshRenderer>(true)) _renderers.push_back(r->RefAs<MeshRenderer>());
  switch (_type) {
    case TYPE::GRENADE: _debrisParticle = &Str::GrenadeDebris; break;
    case TYPE::MORTAR:
    case TYPE::HOWITZER:
    case TYPE::HALF:
      _debrisParticle = &Str::HowitzerDebris;
      if (auto* smoke = Owner().GetInChildren<ParticleSystem>(true)) _whiteSmoke = smoke->RefAs<ParticleSystem>();
      break;
    default: {
      const char* name = BallisticTypeName(_type);
      // The name is null for a value outside the enum, in which case the number is logged.
      Log::Error(std::string("invalid ballistic type:") + (name ? name : std::to_string(static_cast<int32_t>(_type))));
    }
  }
}

void BallisticController::Init(Vec3 firePos, Vec3 dest, float elapsed, int32_t targetId, bool hit) {
  // A release still pending from an earlier impact would otherwise pool the shell in mid-flight.
  CancelTasks();
  ProjectileController::Init(firePos, dest, elapsed, targetId, hit);
  Object& o = Owner();
  o.SetPosition(firePos);
  Face(o, {dest.x, 0, dest.z});
  _firePos = firePos;
  // The height of the target is dropped, so the arc ends at ground level 0.
  _dest = {dest.x, 0, dest.z};
  _startTime = Now();
  _endTime = _startTime + elapsed;
  if (ParticleSystem* smoke = _whiteSmoke.Get()) smoke->Play();
  _exploded = false;
  ShowRenderers(true);
}

void BallisticController::OnFrame() {
  if (_exploded) return;
  const double now = Now();
  // Tested before the division below, so a flight time of 0 explodes at once and never divides by
  // zero.
  if (now >= _endTime) {
    _exploded = true;
    Explode();
    return;
  }
  const float t = static_cast<float>((now - _startTime) / (_endTime - _startTime));
  const Vec3 next = ArcPoint(_firePos, _dest, ArcFactor(_type), t);
  Object& o = Owner();
  // Has to precede the move: once the shell is at next, the direction to it is zero and the nose
  // would stop turning.
  Face(o, next);
  o.SetPosition(next);
}

void BallisticController::Explode() {
  ShowRenderers(false);
  if (_debrisParticle) MyPool::Instantiate(Res::GetTemplate(*_debrisParticle), {_dest.x, 0.01f, _dest.z}, Quat::Identity());
  // Only the meshes vanish at impact; the object stays for RELEASE_DELAY so that smoke already in
  // the air can thin out.
  CallLater(RELEASE_DELAY, [this] { MyPool::Destroy(&Owner()); });
  if (ParticleSystem* smoke = _whiteSmoke.Get()) smoke->Stop();
  if (SoundManager* s = SoundManager::Instance()) s->Play(SOUND_ID::HOWITZER_EXPLODE, _dest);
}

void BallisticController::ShowRenderers(bool on) {
  for (auto& r : _renderers)
    if (MeshRenderer* m = r.Get()) m->SetEnabled(on);
}
