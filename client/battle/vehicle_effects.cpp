/*
 * Creates and steers the particle effects of a vehicle and its wreck. The dust trail comes from
 * the scene pool if there is one and must go back through GiveBack before its vehicle is
 * destroyed; otherwise, like the engine fire, it is a plain child copy. The wreck fire is not
 * parented here but copies the wreck's world pose each late frame.
 */
#include "client/battle/vehicle_effects.h"

#include "client/battle/my_pool.h"
#include "client/battle/res.h"
#include "client/battle/str.h"
#include "platform/engine/world.h"

using t2::engine::Object;
using t2::engine::ParticleSystem;
using t2::engine::Quat;
using t2::engine::World;

namespace {

// A plain copy of the template with the component T on it, under `unit`.
template <class T>
T* CopyUnder(const std::string& name, Object& unit) {
  const Object* original = Res::GetTemplate(name);
  if (!original) return nullptr;
  Object& copy = World::Get().Instantiate(*original, &unit);
  T* c = copy.Get<T>();
  return c ? c : &copy.Add<T>();
}

// Looks on the object itself first, then among its children, so a template may carry the component
// in either place.
template <class T>
t2::engine::Handle<T> Own(const Object& o) {
  T* c = o.Get<T>();
  if (!c) c = o.GetInChildren<T>(true);
  return c ? c->template RefAs<T>() : t2::engine::Handle<T>();
}

}  // namespace

BrownSmoke* BrownSmoke::Create(Object& unit) {
  // From the scene pool where there is one, so a vehicle shown again makes no new trail.
  BrownSmoke* smoke = nullptr;
  // With a pool present the plain copy is not tried: a missing template or a null from Acquire
  // makes Create return null.
  if (MyPool* pool = MyPool::Instance()) {
    const Object* original = Res::GetTemplate(Str::BrownSmoke);
    if (Object* copy = original ? pool->Acquire(original) : nullptr) {
      copy->SetParent(&unit, false);
      smoke = copy->Get<BrownSmoke>();
      if (!smoke) smoke = &copy->Add<BrownSmoke>();
      smoke->_pooled = true;
    }
  } else {
    smoke = CopyUnder<BrownSmoke>(Str::BrownSmoke, unit);
  }
  if (!smoke) return nullptr;
  Object& o = smoke->Owner();
  // A reused copy may still have the height from Hide or the world pose kept by GiveBack, so the
  // pose is reset.
  o.SetLocalPosition({0, 0, 0});
  o.SetLocalRotation(Quat::AngleAxis(TILT_DEGREES, {1, 0, 0}));
  return smoke;
}

void BrownSmoke::OnCreated() { _brownSmokeParticle = Own<ParticleSystem>(Owner()); }

void BrownSmoke::GiveBack() {
  if (!_pooled) return;
  Stop();
  // Detached first, because a child would be destroyed along with the vehicle.
  Owner().SetParent(nullptr, true);
  MyPool::Destroy(&Owner());
}

void BrownSmoke::Play() {
  if (ParticleSystem* p = _brownSmokeParticle.Get()) p->Play();
}

void BrownSmoke::Stop() {
  if (ParticleSystem* p = _brownSmokeParticle.Get()) p->Stop();
}

void BrownSmoke::Show() { SetHeight(0); }
// Moves the trail 1000 units down without stopping its particle system.
void BrownSmoke::Hide() { SetHeight(HIDDEN_HEIGHT); }

void BrownSmoke::SetHeight(float y) {
  t2::engine::Vec3 p = Owner().LocalPosition();
  p.y = y;
  Owner().SetLocalPosition(p);
}

EngineFire* EngineFire::Create(Object& unit) {
  EngineFire* fire = CopyUnder<EngineFire>(Str::EngineFire, unit);
  if (fire) fire->Init(unit);
  return fire;
}

void EngineFire::OnCreated() {
  _tr = OwnerRef();
  _effect = Own<ParticleSystem>(Owner());
}

void EngineFire::Init(Object& unit) {
  Object& o = Owner();
  o.SetParent(&unit, false);
  o.SetLocalPosition(LOCAL_POSITION);
}

void EngineFire::Play() {
  if (ParticleSystem* p = _effect.Get()) p->Play();
}

void EngineFire::Stop() {
  if (ParticleSystem* p = _effect.Get()) p->Stop();
}

void FollowController::Init(Object& followObj) {
  _followObj = followObj.Ref();
  // Copies at once, so the fire does not wait at its old place for the next late frame.
  Copy();
}

void FollowController::Copy() {
  // Once the wreck is gone its handle is null and the fire stays at the last pose copied.
  const Object* wreck = _followObj.Get();
  Object* self = _tr.Get();
  if (wreck && self) self->SetPositionAndRotation(wreck->Position(), wreck->Rotation());
}
