/*
 * Intersects rays with boxes and spheres and gathers the hits across the world's colliders.
 * RaycastAll normalises the direction, filters the colliders, asks each for its distance and
 * sorts; Raycast takes the front of that list, so it costs as much as the full query.
 */
#include "platform/engine/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/object.h"
#include "platform/engine/world.h"

namespace t2::engine {

std::optional<float> BoxCollider::Intersect(const Ray& ray, float maxDistance) const {
  const Object& o = Owner();
  const Vec3 s = o.LossyScale();
  const Quat inv = Quat::Inverse(o.Rotation());
  // An axis with zero scale yields 0 instead of dividing by zero.
  auto div = [](Vec3 v, Vec3 d) {
    return Vec3{d.x == 0 ? 0 : v.x / d.x, d.y == 0 ? 0 : v.y / d.y, d.z == 0 ? 0 : v.z / d.z};
  };
  // In the box's own space the ray is still affine in the same parameter, so t stays in world units.
  const Vec3 lo = div(inv * (ray.origin - o.Position()), s) - center;
  const Vec3 ld = div(inv * ray.direction, s);
  const Vec3 half = size * 0.5f;
  // Starting at 0 ignores surfaces behind the origin and makes a ray that begins inside the box
  // hit at distance 0.
  float tmin = 0, tmax = maxDistance;
  const float origin[3] = {lo.x, lo.y, lo.z}, dir[3] = {ld.x, ld.y, ld.z}, h[3] = {half.x, half.y, half.z};
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: the ray misses if it starts outside them, otherwise the axis
    // sets no limit.
    if (std::fabs(dir[i]) < 1e-12f) {
      if (origin[i] < -h[i] || origin[i] > h[i]) return std::nullopt;
      continue;
    }
    // Entry and exit distances for this axis. With half size 0.5, origin -5 and direction 1 they
    // are 4.5 and 5.5; the box is hit while the intervals of all axes overlap.
    float t1 = (-h[i] - origin[i]) / dir[i], t2 = (h[i] - origin[i]) / dir[i];
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return std::nullopt;
  }
  return tmin;
}

std::optional<float> SphereCollider::Intersect(const Ray& ray, float maxDistance) const {
  const Object& o = Owner();
  const Vec3 s = o.LossyScale();
  // Uneven scale keeps the shape a sphere, sized by the largest axis.
  const float r = radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  const Vec3 c = o.TransformPoint(center);
  const Vec3 m = ray.origin - c;
  const float b = Vec3::Dot(m, ray.direction);
  const float cc = m.SqrMagnitude() - r * r;
  // Origin outside and heading away from the centre.
  if (cc > 0 && b > 0) return std::nullopt;
  const float disc = b * b - cc;
  if (disc < 0) return std::nullopt;
  // The nearer root, valid only for a unit direction; it is negative when the origin is inside,
  // hence the clamp to 0.
  const float t = std::max(0.0f, -b - std::sqrt(disc));
  return t <= maxDistance ? std::optional<float>(t) : std::nullopt;
}

std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
  std::vector<RaycastHit> hits;
  const Ray unit{ray.origin, ray.direction.Normalized()};
  for (Collider* c : World::Get().FindComponents<Collider>()) {
    if (!c->IsActiveAndEnabled() || c->isTrigger) continue;
    const int layer = c->Owner().Layer();
    // The range check comes first because shifting by a negative or too large count is undefined.
    if (layer < 0 || layer > 31 || (static_cast<uint32_t>(layerMask) & (1u << layer)) == 0) continue;
    if (const auto t = c->Intersect(unit, maxDistance)) hits.push_back({c, &c->Owner(), unit.GetPoint(*t), *t});
  }
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, int layerMask) {
  auto hits = RaycastAll(ray, maxDistance, layerMask);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

}  // namespace t2::engine
