#pragma once
// Wreck debris: a copy of a part thrown up and away by an explosion next to it, gone a few
// seconds later.
#include "platform/engine/maths.h"

namespace t2::engine {
class Object;
class RigidBody;
}

class DiePos {
 public:
  // One of eight ground offsets around pos, picked at random.
  static t2::engine::Vec3 Get(t2::engine::Vec3 pos);
};

class ThrowObject {
 public:
  static constexpr float EXPLOSION_POWER = 7.0f;
  static constexpr float EXPLOSION_RADIUS = 0.0f;
  static constexpr float EXPLOSION_UPWARDSMODIFIER = 15.0f;

  // The thrown copy (a root of the scene), destroyed after AutoDestroy::DELAY.
  static t2::engine::Object& Throw(const t2::engine::Object& obj);
  // A copy of `original` (the part's template) from the scene pool, thrown from where `part` is
  // and given back after the same time, so deaths stop making objects once the pool is warm;
  // Throw(part) when there is no pool or template.
  static t2::engine::Object& Throw(const t2::engine::Object& part, const t2::engine::Object* original);

 private:
  static void Push(t2::engine::RigidBody& body, t2::engine::Vec3 from);
};
