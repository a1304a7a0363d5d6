#pragma once
// Cameras as projections only: world points to viewport and screen, and screen points back to
// rays. A camera looks along its object's forward (+z) with its up (+y) at the top of the view.
#include "platform/engine/component.h"
#include "platform/engine/maths.h"

namespace t2::engine {

class Camera : public Component {
 public:
  static constexpr const char* MAIN_TAG = "MainCamera";

  bool orthographic = false;
  float fieldOfView = 60;      // vertical, degrees
  float orthographicSize = 5;  // half the view's height, world units
  float nearClip = 0.3f;
  float farClip = 1000;
  int depth = 0;
  Rect viewport{0, 0, 1, 1};  // part of the screen, normalised

  float Aspect() const;
  Rect PixelRect() const;
  // x, y: 0..1 across the view (bottom left is 0, 0); z: distance in front of the camera.
  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec3 viewportPoint) const;
  // Viewport x, y to screen pixels of this camera's part of the screen; z is kept.
  Vec3 ViewportToScreenPoint(Vec3 viewportPoint) const;
  Vec3 ScreenToWorldPoint(Vec3 screenPoint) const;
  Ray ViewportPointToRay(Vec2 viewportPoint) const;
  Ray ScreenPointToRay(Vec2 screenPoint) const;
  Vec2 ScreenToViewport(Vec2 screen) const;

  // The first active camera tagged MAIN_TAG, or nullptr.
  static Camera* Main();

  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }
};

}  // namespace t2::engine
