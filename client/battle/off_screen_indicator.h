#pragma once
// An arrow at the screen's edge pointing at a target that is off screen, with the target's name
// below it; hidden while the target is in view.
#include <string>

#include "platform/engine/handle.h"
#include "platform/engine/maths.h"
#include "platform/engine/scene_singleton.h"

namespace t2::engine {
class Camera;
class Image;
class Object;
class Text;
}  // namespace t2::engine

class OffScreenIndicatorCore {
 public:
  // In front of the camera and strictly inside the screen.
  static bool IsTargetVisible(t2::engine::Vec3 screenPosition);
  // Moves `screenPosition` onto the rectangle of half-size `screenBounds` about `screenCentre`,
  // along the direction to the target; `angle` (radians) is that direction.
  static void GetArrowIndicatorPositionAndAngle(t2::engine::Vec3& screenPosition, float& angle,
                                                t2::engine::Vec3 screenCentre, t2::engine::Vec3 screenBounds);
};

class OffScreenIndicator : public t2::engine::Component {
 public:
  static constexpr float NAME_BELOW = 50.5f;
  float _screenBoundOffset = 0.9f;

  void Init(t2::engine::Object& target, bool autoFollow, t2::engine::Color color, const std::string& name);
  void Follow();
  void Show(bool show);
  void DestroySelf();

  t2::engine::Vec3 ScreenCentre() const { return _screenCentre; }
  t2::engine::Vec3 ScreenBounds() const { return _screenBounds; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  bool AssignFrom(const t2::engine::Component& o) override { return AssignOf(*this, o); }

 protected:
  void OnCreated() override;
  void OnLateFrame() override;

 private:
  t2::engine::Object* Arrow() const;
  t2::engine::Object* Name() const;

  t2::engine::Vec3 _screenCentre;
  t2::engine::Vec3 _screenBounds;
  t2::engine::ObjectRef _target;
  t2::engine::Handle<t2::engine::Camera> _mainCamera;
  bool _autoFollow = false;
};
