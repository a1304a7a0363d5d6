#pragma once
// The battle camera rig: follows the own vehicle (turned round for side UP), slides toward the aim
// while a stick is held and tweens its field of view. IoCamera is the older plain follow camera.
#include <optional>

#include "platform/engine/handle.h"
#include "platform/engine/maths.h"
#include "platform/engine/scene_singleton.h"

namespace t2::engine {
class Camera;
class Object;
class Routine;
}  // namespace t2::engine

class IoCamera2 : public SceneSingleton<IoCamera2> {
 public:
  static constexpr float SPEED = 1.5f;
  static constexpr float START_FOV = 30;
  static constexpr float FOV_SECONDS = 0.5f;
  // The rig's look: "Tilt" pitched down, the camera hung back along the tilted axis.
  static constexpr float TILT_PITCH = 55;
  static constexpr float CAMERA_DISTANCE = 22;

  // Builds "CameraRig" with "Tilt", "Tilt/Parent" and "Tilt/Parent/Main Camera" (tagged main,
  // carrying the shake) and this component on the root.
  static IoCamera2& BuildRig();

  void Init(t2::engine::Object& unit, bool reverse, bool autoFollow, bool fixedUpdate);
  void Follow();
  // angle: degrees counter-clockwise from +x; dist: engine units. Lasts one frame.
  void Look(float angle, float dist);
  void SetFov(float target);
  // The look-ahead for an aim of that length.
  static float LookDistance(float dist);
  double DeltaTime() const;
  double CurTime() const;

  t2::engine::Camera* Cam() const;
  t2::engine::Object* SlidePart() const { return _camTr.Get(); }
  t2::engine::Object* TiltPart() const { return _camParentTr.Get(); }
  bool Reverse() const { return _reverse; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnCreated() override;
  void OnLateFrame() override;

 private:
  t2::engine::Routine FovRun(float target);
  void Slide();

  t2::engine::ObjectRef _camParentTr;
  t2::engine::ObjectRef _camTr;
  t2::engine::Handle<t2::engine::Camera> _cam;
  t2::engine::ObjectRef _objTr;
  std::optional<t2::engine::Vec3> _lookPos;
  bool _reverse = false;
  bool _autoFollow = false;
  bool _fixedUpdate = false;
  uint64_t _fovTask = 0;
};

class IoCamera : public SceneSingleton<IoCamera> {
 public:
  void Init(t2::engine::Object& unit, bool reverse);
  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnLateFrame() override;

 private:
  t2::engine::ObjectRef _objTr;
};
