#pragma once
// Wreck debris: a copy of a part thrown up and away by an explosion next to it, destroyed a
// few seconds later.
#include "platform/engine/maths.h"

namespace t2::engine {
class Object;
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

  // The thrown copy (a root of the scene).
  static t2::engine::Object& Throw(const t2::engine::Object& obj);
};
