/*
 * Swings the owner's local x on a sine that a shake request arms and the frame hook plays out, one
 * count of _shake per full cycle.
 */
#include "client/battle/camera_shake.h"

#include <cmath>

#include "client/battle/screen_place.h"
#include "platform/engine/camera.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"

using t2::engine::Vec3;
using t2::engine::World;

namespace {
double Now() { return World::Get().Time().time; }
}  // namespace

bool CameraShake::CheckInScreen(Vec3 position) {
  CameraShake* shake = Instance();
  const t2::engine::Camera* cam = shake ? ScreenPlace::MainCamera(shake->_mainCamera) : t2::engine::Camera::Main();
  if (!cam) return false;
  const Vec3 p = ScreenPlace::WorldToScreen(*cam, position);
  const auto size = World::Get().ScreenSize();
  return p.x >= 0 && p.x <= size.x && p.y >= 0 && p.y <= size.y;
}

// A blast off screen returns before touching anything, so a shake already running goes on
// undisturbed.
void CameraShake::Start(Vec3 position, int shakes, float distance) {
  if (!CheckInScreen(position)) return;
  _hitTime = Now();
  _shake = shakes;
  _shakeDistance = distance;
}

void CameraShake::OnFirstFrame() { _orgPos = Owner().LocalPosition(); }

void CameraShake::OnFrame() {
  if (_shake <= 0) {
    // Idle frames keep pinning the owner to its home, so other code that moves its local position
    // is undone.
    Owner().SetLocalPosition(_orgPos);
    return;
  }
  const double t = (Now() - _hitTime) * _shakeSpeed;
  const Vec3 at = Owner().LocalPosition();
  // Swings about the home x, so a rig placed off the parent's axis stays where it was put.
  Owner().SetLocalPosition({_orgPos.x + _shakeDistance * static_cast<float>(std::sin(t)), at.y, at.z});
  // At speed 50 a cycle takes 2π / 50, about 0.126 s, so ten shakes last at least 1.26 s with
  // widths 0.8, 0.4, 0.2 and so on.
  if (t > 2 * M_PI) {
    _hitTime = Now();
    _shakeDistance *= _decreasePercentage;
    _shake -= 1;
  }
}
