#pragma once
// A body that records the pushes it is given. Impulses and velocity changes alter its velocity at
// once; nothing moves it, since the battle's physics lives in the simulation.
#include <optional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/maths.h"

namespace t2::engine {

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class RigidBody : public Component {
 public:
  struct Push {
    Vec3 force;
    ForceMode mode = ForceMode::Force;
    std::optional<Vec3> at;  // world point, for pushes off the centre
    bool torque = false;
  };

  float mass = 1;
  bool isKinematic = false;
  bool useGravity = true;
  Vec3 velocity;
  Vec3 angularVelocity;

  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  const std::vector<Push>& Pushes() const { return pushes_; }

  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }

 private:
  void Apply(Vec3& target, Vec3 amount, ForceMode mode) const;
  std::vector<Push> pushes_;
};

}  // namespace t2::engine
