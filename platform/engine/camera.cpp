/*
 * Converts between world, viewport and screen coordinates using the owner's position and rotation
 * and the current screen size. Viewport space is the hub: screen conversions go through it, and
 * PixelRect supplies the scale and offset for pixels.
 */
#include "platform/engine/camera.h"

#include <cmath>

#include "platform/engine/object.h"
#include "platform/engine/world.h"

namespace t2::engine {

Rect Camera::PixelRect() const {
  const Vec2 s = World::Get().ScreenSize();
  return {viewport.x * s.x, viewport.y * s.y, viewport.width * s.x, viewport.height * s.y};
}

float Camera::Aspect() const {
  const Rect r = PixelRect();
  return r.height > 0 ? r.width / r.height : 1.0f;
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  const Object& o = Owner();
  const Vec3 local = Quat::Inverse(o.Rotation()) * (world - o.Position());
  // Half the view's height at the point's depth. With a 60 degree field of view and z = 10 it is
  // tan(30°) * 10, about 5.77; an orthographic view has the same height at every depth.
  const float halfH = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * kDeg2Rad) * local.z;
  const float halfW = halfH * Aspect();
  // A point level with a perspective camera has no projection; the view's centre stands in and
  // avoids a division by zero.
  if (std::fabs(halfH) < 1e-12f) return {0.5f, 0.5f, local.z};
  return {0.5f + 0.5f * local.x / halfW, 0.5f + 0.5f * local.y / halfH, local.z};
}

Vec2 Camera::ScreenToViewport(Vec2 screen) const {
  const Rect r = PixelRect();
  return {r.width > 0 ? (screen.x - r.x) / r.width : 0, r.height > 0 ? (screen.y - r.y) / r.height : 0};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Vec3 v = WorldToViewportPoint(world);
  const Rect r = PixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
  const Rect r = PixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
  const Object& o = Owner();
  const float halfH = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * kDeg2Rad) * v.z;
  const float halfW = halfH * Aspect();
  // Undoes WorldToViewportPoint: 0..1 becomes -1..1, then is scaled by the half extents at depth
  // v.z.
  const Vec3 local{(v.x - 0.5f) * 2 * halfW, (v.y - 0.5f) * 2 * halfH, v.z};
  return o.Position() + o.Rotation() * local;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
  const Vec2 v = ScreenToViewport({s.x, s.y});
  return ViewportToWorldPoint({v.x, v.y, s.z});
}

Ray Camera::ViewportPointToRay(Vec2 v) const {
  const Vec3 nearPoint = ViewportToWorldPoint({v.x, v.y, nearClip});
  // Orthographic rays are all parallel to forward; perspective rays fan out from the camera's
  // position.
  if (orthographic) return {nearPoint, Owner().Forward().Normalized()};
  return {nearPoint, (nearPoint - Owner().Position()).Normalized()};
}

Ray Camera::ScreenPointToRay(Vec2 s) const { return ViewportPointToRay(ScreenToViewport(s)); }

Camera* Camera::Main() {
  return World::Get().FindComponentIf<Camera>(
      [](const Camera& c) { return c.IsActiveAndEnabled() && c.Owner().Tag() == MAIN_TAG; });
}

}  // namespace t2::engine
