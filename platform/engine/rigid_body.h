#pragma once
// A body that records the pushes it is given. Impulses and velocity changes alter its velocity at
// once; a non-kinematic body then moves under its velocity (and gravity) in the fixed step and
// comes to rest on the ground plane (y = 0). Forces that need integration are only recorded.
#include <optional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/maths.h"

namespace t2::engine {

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class RigidBody : public Component {
 public:
  static constexpr float GRAVITY = -9.81f;  // engine units per second squared, along y

  struct Explosion {
    float power = 0;
    Vec3 origin;
    float radius = 0;  // 0 or less: full power at any distance
    float upwardsModifier = 0;
  };
  struct Push {
    Vec3 force;
    ForceMode mode = ForceMode::Force;
    std::optional<Vec3> at;  // world point, for pushes off the centre
    bool torque = false;
    std::optional<Explosion> explosion;  // the explosion this push came from
  };

  float mass = 1;
  bool isKinematic = false;
  bool useGravity = true;
  Vec3 velocity;
  Vec3 angularVelocity;

  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  // A push away from `origin` lowered by `upwardsModifier` (so the body is also lifted), fading
  // linearly to nothing at `radius`; beyond the radius nothing happens.
  void AddExplosionForce(float power, Vec3 origin, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);
  const std::vector<Push>& Pushes() const { return pushes_; }
  // Still and with no pushes recorded, as a new body (keeping the list's room): for a pooled copy
  // thrown again.
  void Reset();
  // Resting on the ground: not moving and at y = 0.
  bool IsSleeping() const { return sleeping_; }

  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnFixedStep() override;

 private:
  void Apply(Vec3& target, Vec3 amount, ForceMode mode) const;
  std::vector<Push> pushes_;
  bool sleeping_ = false;
};

}  // namespace t2::engine
