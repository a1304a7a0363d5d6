/*
 * Logs each push that reaches the body and turns impulses and velocity changes into velocity,
 * which the fixed step then turns into position. Pushes are logged before Apply decides whether
 * they have an effect, so kinematic bodies and plain forces still leave a record. Landing puts the
 * body to sleep, and the fixed step skips it until a force, an explosion within reach or Reset
 * wakes it.
 */
#include "platform/engine/rigid_body.h"

#include "platform/engine/object.h"
#include "platform/engine/world.h"

namespace t2::engine {

void RigidBody::Apply(Vec3& target, Vec3 amount, ForceMode mode) const {
  if (isKinematic) return;
  // An impulse of 10 on mass 2 adds 5; a mass of 0 or less counts as 1, which avoids dividing by
  // zero.
  if (mode == ForceMode::Impulse) target += amount / (mass > 0 ? mass : 1);
  else if (mode == ForceMode::VelocityChange) target += amount;
}

void RigidBody::AddForce(Vec3 force, ForceMode mode) {
  pushes_.push_back({force, mode, std::nullopt, false, std::nullopt});
  Apply(velocity, force, mode);
  sleeping_ = false;
}

void RigidBody::AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode) {
  pushes_.push_back({force, mode, position, false, std::nullopt});
  // The point is only recorded: the push acts as if through the centre and adds no spin.
  Apply(velocity, force, mode);
  sleeping_ = false;
}

void RigidBody::AddTorque(Vec3 torque, ForceMode mode) {
  pushes_.push_back({torque, mode, std::nullopt, true, std::nullopt});
  Apply(angularVelocity, torque, mode);
}

void RigidBody::AddExplosionForce(float power, Vec3 origin, float radius, float upwardsModifier, ForceMode mode) {
  const Vec3 centre = Owner().Position();
  const Vec3 lowered{origin.x, origin.y - upwardsModifier, origin.z};
  const Vec3 away = centre - lowered;
  // Reach and fading use the true origin; only the direction uses the lowered one. Power 100 at
  // distance 4 of radius 10 gives 100 * 0.6 = 60.
  const float distance = Vec3::Distance(centre, origin);
  if (radius > 0 && distance > radius) return;
  const float fade = radius > 0 ? 1 - distance / radius : 1;
  const float length = away.Magnitude();
  // A body right at the lowered origin has no direction away from it, so it is pushed straight up.
  const Vec3 direction = length > 1e-6f ? away / length : Vec3::Up();
  const Vec3 force = direction * (power * fade);
  pushes_.push_back({force, mode, std::nullopt, false, Explosion{power, origin, radius, upwardsModifier}});
  Apply(velocity, force, mode);
  sleeping_ = false;
}

void RigidBody::OnFixedStep() {
  if (isKinematic || sleeping_) return;
  const float dt = static_cast<float>(World::Get().Time().fixedDeltaTime);
  // Velocity changes before position, so this step already moves with the new speed.
  if (useGravity) velocity.y += GRAVITY * dt;
  Vec3 p = Owner().Position() + velocity * dt;
  // Without gravity there is no ground, and the body may pass below 0.
  if (useGravity && p.y <= 0) {
    // Lands: the ground takes the fall and the slide.
    p.y = 0;
    velocity = Vec3{};
    angularVelocity = Vec3{};
    sleeping_ = true;
  }
  Owner().SetPosition(p);
}

void RigidBody::Reset() {
  velocity = {};
  angularVelocity = {};
  pushes_.clear();
  sleeping_ = false;
}

}  // namespace t2::engine
