#include "platform/engine/rigid_body.h"

namespace t2::engine {

void RigidBody::Apply(Vec3& target, Vec3 amount, ForceMode mode) const {
  if (isKinematic) return;
  if (mode == ForceMode::Impulse) target += amount / (mass > 0 ? mass : 1);
  else if (mode == ForceMode::VelocityChange) target += amount;
}

void RigidBody::AddForce(Vec3 force, ForceMode mode) {
  pushes_.push_back({force, mode, std::nullopt, false});
  Apply(velocity, force, mode);
}

void RigidBody::AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode) {
  pushes_.push_back({force, mode, position, false});
  Apply(velocity, force, mode);
}

void RigidBody::AddTorque(Vec3 torque, ForceMode mode) {
  pushes_.push_back({torque, mode, std::nullopt, true});
  Apply(angularVelocity, torque, mode);
}

}  // namespace t2::engine
