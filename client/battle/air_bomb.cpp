/*
 * Plays an air strike as one timed sequence driven by the seconds elapsed since Init. OnCreated
 * resolves the child handles, Init resets the flags and plots the flight path around the owner's
 * position, and OnFrame then picks the phases by elapsed time: the aircraft from 1 s, the falling
 * bomb from 2 s to 3 s, the blast at 3 s and the return to the pool at 5 s. OnFrame does nothing
 * until Init has run, and one-shot flags keep start actions from repeating.
 */
#include "client/battle/air_bomb.h"

#include <algorithm>

#include "client/battle/asset_catalogue.h"
#include "client/battle/my_pool.h"
#include "client/battle/res.h"
#include "client/battle/sound_manager.h"
#include "client/battle/str.h"
#include "client/battle/thrower_controller.h"
#include "client/battle/view_common.h"
#include "net/zorvo/game_enums.h"
#include "platform/engine/object.h"
#include "platform/engine/playback.h"
#include "platform/engine/world.h"

using t2::engine::Object;
using t2::engine::ObjectRef;
using t2::engine::ParticleSystem;
using t2::engine::Quat;
using t2::engine::Vec3;

namespace {

double Now() { return t2::engine::World::Get().Time().time; }

ObjectRef Child(const Object& root, const char* path) {
  const Object* o = root.Find(path);
  return o ? o->Ref() : ObjectRef();
}

void SetActive(const ObjectRef& ref, bool on) {
  if (Object* o = ref.Get()) o->SetActive(on);
}

void PlaySound(SOUND_ID id, Vec3 at) {
  if (SoundManager* s = SoundManager::Instance()) s->Play(id, at);
}

// Turns toward the point, then moves there.
void FaceAndMove(Object& o, Vec3 point) {
  // The direction comes from the old position, so the rotation must be set before the move. A step
  // of almost zero length gives no direction, and the object then keeps its rotation.
  const Vec3 d = point - o.Position();
  if (d.SqrMagnitude() > 1e-12f) o.SetRotation(Quat::LookRotation(d));
  o.SetPosition(point);
}

}  // namespace

void AirBomb::OnCreated() {
  Object& root = Owner();
  _tr = root.Ref();
  _fighterTr = Child(root, AssetCatalogue::FIGHTER);
  _bombTr = Child(root, AssetCatalogue::BOMB);
  _U = Child(root, AssetCatalogue::FIGHTER_U);
  _G = Child(root, AssetCatalogue::FIGHTER_G);
  _S = Child(root, AssetCatalogue::FIGHTER_S);
  if (Object* smoke = root.Find(DIRTY_SMOKE)) {
    ThrowerController* thrower = smoke->Get<ThrowerController>();
    // A template without the thrower gets one here, so _smoke is set whenever the smoke child
    // exists.
    if (!thrower) thrower = &smoke->Add<ThrowerController>();
    _smoke = thrower->RefAs<ThrowerController>();
  }
  for (ParticleSystem* p : root.GetAllInChildren<ParticleSystem>(true)) _particles.push_back(p->RefAs<ParticleSystem>());
}

// Leaves the smoke marker's own particles alone, since they must run during the throw while the
// rest stay paused until it ends.
void AirBomb::PlayParticles(bool play) {
  for (auto& h : _particles)
    if (ParticleSystem* p = h.Get(); p && p->Owner().Name() != DIRTY_SMOKE) play ? p->Play() : p->Pause();
}

void AirBomb::Init(zorvo::NATION nation, uint8_t side, Vec3 unitPos) {
  PlayParticles(false);
  _startTime = Now();
  _exploded = false;
  _bombsAway = false;
  _fighterShown = false;
  _particleStarted = false;
  switch (nation) {
    case zorvo::NATION::S: _fighterObj = _S; break;
    case zorvo::NATION::G: _fighterObj = _G; break;
    case zorvo::NATION::U: _fighterObj = _U; break;
    default: _fighterObj = {}; break;
  }
  // All three models are hidden, including the chosen one, which FlyFighter shows at 1 s. A pooled
  // object may still have a model active from its last use.
  SetActive(_U, false);
  SetActive(_G, false);
  SetActive(_S, false);

  const Vec3 at = Owner().Position();
  const bool down = side == static_cast<uint8_t>(zorvo::SIDE::DOWN);
  // The DOWN side flies toward +z and the other toward -z: with the owner at z = 10, DOWN starts
  // at -20 and ends at 40.
  const float from = down ? -FLIGHT_REACH : FLIGHT_REACH;
  _start = {at.x, FLIGHT_HEIGHT, at.z + from};
  _mid = {at.x, 0, at.z};
  _end = {at.x, FLIGHT_HEIGHT, at.z - from};
  if (Object* bomb = _bombTr.Get()) {
    bomb->SetActive(false);
    bomb->SetRotation(Quat::Yaw(down ? 90.0f : 270.0f));
  }
  if (Object* fighter = _fighterTr.Get()) fighter->SetPosition(_start);
  if (ThrowerController* smoke = _smoke.Get()) smoke->Init({unitPos.x, GROUND_HEIGHT, unitPos.z}, at, SMOKE_THROW_TIME);
  _inited = true;
}

void AirBomb::OnFrame() {
  if (!_inited) return;
  const double e = Now() - _startTime;
  ThrowerController* smoke = _smoke.Get();
  if (smoke) smoke->Step();
  // The aircraft moves before the bomb, because DropBomb reads the aircraft's position from this
  // same frame when it lets go.
  if (e >= SMOKE_THROW_TIME) FlyFighter(e);
  if (e >= BOMB_START_TIME && e <= EXPLOSION_TIME) DropBomb(e);
  if (e >= EXPLOSION_TIME && !_exploded) Blast();
  if (e >= END_TIME) {
    _inited = false;
    MyPool::Destroy(&Owner());
    return;
  }
  if (smoke && smoke->IsEnd() && !_particleStarted) {
    _particleStarted = true;
    PlayParticles(true);
  }
}

void AirBomb::FlyFighter(double e) {
  if (!_fighterShown) {
    _fighterShown = true;
    SetActive(_fighterObj, true);
    PlaySound(SOUND_ID::FIGHTER_MOVE, Owner().Position());
  }
  // The flight takes 4 s: t is 0 at 1 s, 0.25 at the bomb's release, 0.5 at the blast and 1 at
  // END_TIME.
  const float t = static_cast<float>(std::min(1.0, (e - SMOKE_THROW_TIME) * 0.25));
  if (Object* fighter = _fighterTr.Get()) FaceAndMove(*fighter, ViewCommon::Bezier3(_start, _mid, _end, t));
}

void AirBomb::DropBomb(double e) {
  Object* bomb = _bombTr.Get();
  if (!bomb) return;
  if (!_bombsAway) {
    _bombsAway = true;
    const Object* fighter = _fighterTr.Get();
    // Without a live aircraft object the bomb falls from the start of the flight path.
    const Vec3 from = fighter ? fighter->Position() : _start;
    _bombStart = {from.x, from.y - BOMB_DROP, from.z};
    bomb->SetActive(true);
    bomb->SetPosition(_bombStart);
    return;
  }
  const float t = static_cast<float>(std::clamp(e - BOMB_START_TIME, 0.0, 1.0));
  FaceAndMove(*bomb, Vec3::Lerp(_bombStart, Owner().Position(), t));
}

void AirBomb::Blast() {
  _exploded = true;
  const Vec3 at = Owner().Position();
  MyPool::Instantiate(Res::GetTemplate(Str::BombDebris), {at.x, GROUND_HEIGHT, at.z}, Quat::Identity());
  // Unlike PlayParticles, this also stops the smoke marker's particles.
  for (auto& h : _particles)
    if (ParticleSystem* p = h.Get()) p->Stop();
  SetActive(_bombTr, false);
  PlaySound(SOUND_ID::HOWITZER_EXPLODE, at);
}
