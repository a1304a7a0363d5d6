#pragma once
// The main camera's projection taken once per frame: world points to camera space and camera
// space to screen pixels, exactly as Camera::WorldToScreenPoint computes them, without asking the
// world for the screen size at every vertex.
#include "platform/engine/camera.h"
#include "platform/engine/maths.h"

namespace t2::desktop {

class Projector {
 public:
  Projector() = default;
  Projector(const engine::Camera& camera, engine::Vec2 screenSize);

  // Camera space: x right, y up, z the distance in front of the camera.
  engine::Vec3 ToView(engine::Vec3 world) const { return inverse_ * (world - position_); }
  engine::Vec3 ToViewDirection(engine::Vec3 world) const { return inverse_ * world; }
  bool Orthographic() const { return orthographic_; }
  // Engine screen pixels (origin bottom left) of a camera-space point in front of the camera.
  engine::Vec2 ViewToScreen(engine::Vec3 view) const;
  engine::Vec3 WorldToScreen(engine::Vec3 world) const;
  // Screen pixels covered by one world unit at camera depth z.
  float PixelsPerUnit(float z) const;
  float NearClip() const { return near_; }
  float FarClip() const { return far_; }
  engine::Vec3 Forward() const { return forward_; }

 private:
  engine::Vec3 position_;
  engine::Quat inverse_;
  engine::Vec3 forward_{0, 0, 1};
  bool orthographic_ = false;
  float tanHalf_ = 0.577f;
  float orthoSize_ = 5;
  float aspect_ = 1;
  float near_ = 0.3f;
  float far_ = 1000;
  engine::Rect pixels_;
};

}  // namespace t2::desktop
