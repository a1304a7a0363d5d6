/*
 * Drives small effect components through their creation and frame hooks, each working on its own
 * owner and sharing no state with the others.
 */
#include "client/battle/effect_components.h"

#include "client/battle/bomb_crater_controller.h"
#include "platform/engine/object.h"
#include "platform/engine/playback.h"

using t2::engine::Object;
using t2::engine::ParticleSystem;
using t2::engine::Quat;
using t2::engine::Vec3;

void ShadowController::OnCreated() {
  _tr = OwnerRef();
  if (Object* parent = Owner().Parent()) _parent = parent->Ref();
}

void ShadowController::Follow() {
  Object* self = _tr.Get();
  const Object* parent = _parent.Get();
  if (!self || !parent) return;
  const Vec3 p = parent->Position();
  // Sets the world pose, which cancels the pitch, roll and height the shadow would otherwise
  // inherit from its parent.
  self->SetPositionAndRotation({p.x, 0, p.z}, Quat::Yaw(parent->EulerAngles().y));
}

void Propeller::OnFrame() {
  if (Object* o = _tr.Get()) o->SetLocalRotation(o->LocalRotation() * Quat::Yaw(DEGREES_PER_FRAME));
}

void FireEffect::OnCreated() {
  ParticleSystem* ps = Owner().Get<ParticleSystem>();
  if (!ps) ps = Owner().GetInChildren<ParticleSystem>(true);
  if (!ps) return;
  _ps = ps->RefAs<ParticleSystem>();
  ps->Stop();
}

void FireEffect::Play() {
  if (ParticleSystem* ps = _ps.Get()) {
    ps->Stop();
    ps->Play();
  }
}

void ExplosionController::OnFrame() {
  // Enabling raises the flag and the next frame lowers it, so one enabling asks for at most one
  // crater, placed where the owner stands by then.
  if (!_update) return;
  _update = false;
  if (_createCrater) BombCraterController::Create(Owner().Position(), 1);
}
