/*
 * Copies the camera's pose, lens and viewport at construction, then projects points from those
 * copies alone. Later camera changes therefore need a new Projector. World points go through the
 * inverse rotation into camera space, then are scaled by the half extents of the view at their
 * depth.
 */
#include "platform/desktop/projector.h"

#include <cmath>

#include "platform/engine/object.h"

namespace t2::desktop {

using engine::Vec2;
using engine::Vec3;

Projector::Projector(const engine::Camera& camera, Vec2 screen) {
  const engine::Object& o = camera.Owner();
  position_ = o.Position();
  const engine::Quat rotation = o.Rotation();
  inverse_ = engine::Quat::Inverse(rotation);
  forward_ = rotation * Vec3::Forward();
  orthographic_ = camera.orthographic;
  tanHalf_ = std::tan(camera.fieldOfView * 0.5f * engine::kDeg2Rad);
  orthoSize_ = camera.orthographicSize;
  near_ = camera.nearClip;
  far_ = camera.farClip;
  const engine::Rect& v = camera.viewport;
  pixels_ = {v.x * screen.x, v.y * screen.y, v.width * screen.x, v.height * screen.y};
  // A viewport without height would divide by zero, so it gets a square aspect.
  aspect_ = pixels_.height > 0 ? pixels_.width / pixels_.height : 1.0f;
}

Vec2 Projector::ViewToScreen(Vec3 view) const {
  const float halfH = orthographic_ ? orthoSize_ : tanHalf_ * view.z;
  const float halfW = halfH * aspect_;
  // At zero depth a perspective view has no extent to divide by; the viewport's centre stands in.
  if (std::fabs(halfH) < 1e-12f) return {pixels_.x + pixels_.width / 2, pixels_.y + pixels_.height / 2};
  return {pixels_.x + (0.5f + 0.5f * view.x / halfW) * pixels_.width,
          pixels_.y + (0.5f + 0.5f * view.y / halfH) * pixels_.height};
}

Vec3 Projector::WorldToScreen(Vec3 world) const {
  const Vec3 view = ToView(world);
  const Vec2 s = ViewToScreen(view);
  return {s.x, s.y, view.z};
}

float Projector::PixelsPerUnit(float z) const {
  // With a 60 degree field of view, depth 10 and 1080 pixels of height, halfH is about 5.77 and
  // the result about 93.5.
  const float halfH = orthographic_ ? orthoSize_ : tanHalf_ * z;
  return halfH > 1e-6f ? pixels_.height / (2 * halfH) : 0;
}

}  // namespace t2::desktop
