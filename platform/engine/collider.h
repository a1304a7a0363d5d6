#pragma once
// Collision shapes for ray casts (what the pointer or a sight line hits). Nothing is simulated.
#include <optional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/maths.h"

namespace t2::engine {

class Collider : public Component {
 public:
  bool isTrigger = false;
  // Distance along the ray (unit direction) to the first hit within maxDistance.
  virtual std::optional<float> Intersect(const Ray& ray, float maxDistance) const = 0;
};

class BoxCollider : public Collider {
 public:
  Vec3 center;
  Vec3 size{1, 1, 1};
  std::optional<float> Intersect(const Ray& ray, float maxDistance) const override;
  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }
};

class SphereCollider : public Collider {
 public:
  Vec3 center;
  float radius = 0.5f;
  std::optional<float> Intersect(const Ray& ray, float maxDistance) const override;
  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }
};

struct RaycastHit {
  Collider* collider = nullptr;
  Object* object = nullptr;
  Vec3 point;
  float distance = 0;
};

// Layer masks have bit (1 << object layer) set for each layer that counts.
constexpr int ALL_LAYERS = -1;

// The nearest active, non-trigger collider on a masked layer that the ray meets.
std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = 1e30f, int layerMask = ALL_LAYERS);
// Every such hit, nearest first.
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = 1e30f, int layerMask = ALL_LAYERS);

}  // namespace t2::engine
