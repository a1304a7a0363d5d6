#pragma once
// Shakes the view sideways for blasts that are on screen: a few swings whose width halves each
// cycle; a new shake replaces one in progress.
#include "platform/engine/handle.h"
#include "platform/engine/maths.h"
#include "platform/engine/scene_singleton.h"

namespace t2::engine {
class Camera;
}

class CameraShake : public SceneSingleton<CameraShake> {
 public:
  static constexpr float _startingShakeDistance = 0.8f;
  static constexpr int _numberOfShakes = 10;
  static constexpr float _startingShakeDistanceSmall = 0.6f;
  static constexpr int _numberOfShakesSmall = 6;
  static constexpr float _startingShakeDistanceTiny = 0.1f;
  static constexpr int _numberOfShakesTiny = 2;
  static constexpr float _decreasePercentage = 0.5f;
  static constexpr float _shakeSpeed = 50.0f;

  void Shake(t2::engine::Vec3 position) { Start(position, _numberOfShakes, _startingShakeDistance); }
  void ShakeSmall(t2::engine::Vec3 position) { Start(position, _numberOfShakesSmall, _startingShakeDistanceSmall); }
  void ShakeTiny(t2::engine::Vec3 position) { Start(position, _numberOfShakesTiny, _startingShakeDistanceTiny); }
  // On the main camera's screen, edges included; false without a main camera.
  static bool CheckInScreen(t2::engine::Vec3 position);

  int ShakesLeft() const { return _shake; }
  float ShakeDistance() const { return _shakeDistance; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void Start(t2::engine::Vec3 position, int shakes, float distance);

  // The main camera, kept between checks (a search walks every component).
  t2::engine::Handle<t2::engine::Camera> _mainCamera;
  t2::engine::Vec3 _orgPos;
  double _hitTime = 0;
  int _shake = 0;
  float _shakeDistance = 0;
};
