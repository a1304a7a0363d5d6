/*
 * Holds the rig's settings beside the touch state that must last from one frame to the next. The
 * public limits and switches are read while handling touches, so changes take effect at once,
 * while the pixel scales are computed on the first frame only.
 */
#pragma once
// A touch-driven camera rig: one finger scrolls, two fingers zoom, turn and pan, three fingers
// tilt. The rig has a child "Tilt" whose child "Camera" carries the camera; the camera child's
// local z is the zoom distance.
#include <array>
#include <optional>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/maths.h"

namespace t2::engine {
class Camera;
class Object;
}  // namespace t2::engine

class MyCamera : public t2::engine::Component {
 public:
  bool ENABLE_SCROLL = true, ENABLE_ZOOM = true, ENABLE_ROTATE = true, ENABLE_TILE = true;
  float MIN_X = -100, MAX_X = 100, MIN_Z = -100, MAX_Z = 100;
  // Compared with the absolute value of the camera child's local z.
  float MIN_ZOOM = 20, MAX_ZOOM = 100;
  float MIN_TILT = 10, MAX_TILT = 90;
  float ZOOM_MULTIFIER = 1, ROTATE_MULTIFIER = 1;
  bool _checkOverUI = false;
  // Dragging across the full pixel height moves the rig by 0.75 times the zoom distance.
  static constexpr float RATIO_BY_HEIGHT = 0.75f;
  static constexpr float ZOOM_VAL = 0.5f;
  static constexpr float ROTATE_VAL = 1;

  bool Pause() const { return _pause; }
  void SetPause(bool pause) { _pause = pause; }
  void Scroll(t2::engine::Vec2 velocity);
  void Zoom(t2::engine::Vec3 localPosition);
  void Rotate(float angle);
  void Tilt(t2::engine::Quat localRotation);
  void CheckPosition();
  float GetRatioByHeight() const;
  void Set(float posX, float posZ, float rotY, float tilt, float zoom);
  // True if vec lies counterclockwise from rhs, by the sign of their cross product: rhs (1, 0) and
  // vec (0, 1) give 1.
  static bool CheckLeft(t2::engine::Vec2 vec, t2::engine::Vec2 rhs) { return vec.y * rhs.x - vec.x * rhs.y > 0; }
  bool Scrolling() const { return _scroll; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void UpdateTouch();
  void StartTwo(t2::engine::Vec2 p0, t2::engine::Vec2 p1);
  t2::engine::Object* TiltObj() const { return _tilt.Get(); }
  t2::engine::Object* CameraObj() const { return _camObj.Get(); }

  // Empty until a touch has been recorded, so a gesture cannot start from a stale position.
  std::array<std::optional<t2::engine::Vec2>, 2> _oldTouchPositions;
  t2::engine::Vec2 _oldTouchVector;
  float _oldTouchDistance = 0;
  t2::engine::Vec2 _oldCenterPosition;
  int _oldTouchCount = 0;
  bool _scroll = false;
  t2::engine::Vec2 _velocity2;
  float TILT_RATIO = 0;
  float TOUCH_DIST_THRESHOLD = 0;
  bool _pause = false;
  // Filled on the first frame; until then the accessors find nothing, and Zoom and Tilt do
  // nothing.
  t2::engine::ObjectRef _tilt, _camObj;
  t2::engine::Ref<t2::engine::Camera> _cam;
};
