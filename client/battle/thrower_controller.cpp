/*
 * Moves thrown objects along their arc by the clock and plays the ends of the mine and the smoke
 * grenade. Init stores the path and the start time, and Step places the object from the time
 * passed since then. The OnFrame methods act only between Init and the end, when they hand the
 * object back to the pool.
 */
#include "client/battle/thrower_controller.h"

#include "client/battle/my_pool.h"
#include "client/battle/res.h"
#include "client/battle/sound_manager.h"
#include "client/battle/str.h"
#include "client/battle/view_common.h"
#include "platform/engine/object.h"
#include "platform/engine/playback.h"
#include "platform/engine/world.h"

using t2::engine::Object;
using t2::engine::ParticleSystem;
using t2::engine::Quat;
using t2::engine::Vec3;

namespace {

double Now() { return t2::engine::World::Get().Time().time; }

Vec3 Ground(Vec3 p, float height) { return {p.x, height, p.z}; }

}  // namespace

void ThrowerController::Init(Vec3 startPos, Vec3 targetPos, float throwTime) {
  _targetPos = targetPos;
  _startTime = Now();
  _throwTime = throwTime;
  _start = startPos;
  // This is the control point, not the top of the path: a quadratic curve between ends near the
  // ground passes at about 1.5, half this height.
  _mid = {(startPos.x + targetPos.x) / 2, MID_HEIGHT, (startPos.z + targetPos.z) / 2};
  _end = targetPos;
  _isEnd = false;
}

void ThrowerController::Step() {
  Object* o = _tr.Get();
  if (!o) return;
  const double e = Now() - _startTime;
  // A throw time of 0 would divide by zero, so such an object lands at once.
  if (_throwTime > 0 && e <= _throwTime) {
    o->SetPosition(ViewCommon::Bezier3(_start, _mid, _end, static_cast<float>(e / _throwTime)));
  } else {
    o->SetPosition(_end);
    _isEnd = true;
  }
}

void MineController::Init(Vec3 targetPos) {
  ThrowerController::Init(Ground(Owner().Position(), GROUND_HEIGHT), targetPos, MINE_THROW_TIME);
  _inited = true;
}

void MineController::OnFrame() {
  if (!_inited) return;
  Step();
  // Counted from the throw: the mine lands after 1 second and lies for another before the blast.
  if (Now() - _startTime < EXPLOSION_TIME) return;
  // The blast shows after this fixed time whatever the server decides.
  _inited = false;
  const Vec3 at = Ground(Owner().Position(), GROUND_HEIGHT);
  MyPool::Instantiate(Res::GetTemplate(Str::CannonDebris), at, Quat::Identity());
  if (SoundManager* s = SoundManager::Instance()) s->Play(SOUND_ID::HOWITZER_EXPLODE, at);
  MyPool::Destroy(&Owner());
}

void SmokeController::OnCreated() {
  ThrowerController::OnCreated();
  for (ParticleSystem* p : Owner().GetAllInChildren<ParticleSystem>(true)) _particles.push_back(p->RefAs<ParticleSystem>());
}

void SmokeController::Init(Vec3 targetPos, float duration) {
  ThrowerController::Init(Ground(Owner().Position(), GROUND_HEIGHT), targetPos, SMOKE_THROW_TIME);
  // The added second covers the flight, so a duration of 10 ends 11 seconds after Init.
  SMOKE_END_TIME = duration + 1;
  for (auto& h : _particles)
    if (ParticleSystem* p = h.Get(); p && p->Owner().Name() != DIRTY_SMOKE) p->Pause();
  _particleStarted = false;
  _inited = true;
}

void SmokeController::OnFrame() {
  if (!_inited) return;
  Step();
  // The flag lets the waiting particles start once per throw, at the landing.
  if (_isEnd && !_particleStarted) {
    _particleStarted = true;
    for (auto& h : _particles)
      if (ParticleSystem* p = h.Get(); p && p->Owner().Name() != DIRTY_SMOKE) p->Play();
  }
  if (Now() - _startTime >= SMOKE_END_TIME) {
    _inited = false;
    MyPool::Destroy(&Owner());
  }
}
