/*
 * With auto-follow on, the rig's root jumps to the followed unit each late frame, while the inner
 * Parent object eases toward a look-ahead point. Look leaves that point in _lookPos and the next
 * Follow uses it up, so callers repeat Look for as long as the aim lasts.
 */
#include "client/battle/io_camera.h"

#include <algorithm>

#include "client/battle/camera_shake.h"
#include "platform/engine/camera.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/world.h"

using t2::engine::Object;
using t2::engine::Quat;
using t2::engine::Vec3;
using t2::engine::World;

IoCamera2& IoCamera2::BuildRig() {
  World& world = World::Get();
  world.BeginCreation();
  Object& rig = world.CreateObject("CameraRig");
  Object& tilt = world.CreateObject("Tilt", &rig);
  tilt.SetLocalEulerAngles({TILT_PITCH, 0, 0});
  Object& parent = world.CreateObject("Parent", &tilt);
  Object& camObj = world.CreateObject("Main Camera", &parent);
  camObj.SetTag(t2::engine::Camera::MAIN_TAG);
  camObj.SetLocalPosition({0, 0, -CAMERA_DISTANCE});
  camObj.Add<t2::engine::Camera>().fieldOfView = START_FOV;
  camObj.Add<CameraShake>();
  IoCamera2& self = rig.Add<IoCamera2>();
  world.EndCreation();
  return self;
}

void IoCamera2::OnCreated() {
  if (Object* tilt = Owner().Find("Tilt")) _camParentTr = tilt->Ref();
  if (Object* parent = Owner().Find("Tilt/Parent")) _camTr = parent->Ref();
  if (Object* cam = Owner().Find("Tilt/Parent/Main Camera"))
    if (auto* c = cam->Get<t2::engine::Camera>()) _cam = c->RefAs<t2::engine::Camera>();
  _lookPos.reset();
}

t2::engine::Camera* IoCamera2::Cam() const { return _cam.Get(); }

void IoCamera2::Init(Object& unit, bool reverse, bool autoFollow, bool fixedUpdate) {
  _objTr = unit.Ref();
  _reverse = reverse;
  _autoFollow = autoFollow;
  _fixedUpdate = fixedUpdate;
  Owner().SetRotation(Quat::Yaw(reverse ? 180.0f : 0.0f));
}

// _fixedUpdate picks the clock for sliding and zooming only; it does not change when Follow runs.
double IoCamera2::DeltaTime() const {
  const auto& t = World::Get().Time();
  return _fixedUpdate ? t.fixedDeltaTime : t.deltaTime;
}

double IoCamera2::CurTime() const {
  const auto& t = World::Get().Time();
  return _fixedUpdate ? t.fixedTime : t.time;
}

void IoCamera2::OnLateFrame() {
  if (_autoFollow) Follow();
}

void IoCamera2::Follow() {
  Object* unit = _objTr.Get();
  if (!unit) return;
  Owner().SetPosition(unit->Position());
  Slide();
  _lookPos.reset();
}

void IoCamera2::Slide() {
  Object* tilt = _camParentTr.Get();
  Object* part = _camTr.Get();
  if (!tilt || !part) return;
  const Vec3 rig = Owner().Position();
  const Vec3 look = _lookPos.value_or(rig);
  // A reversed rig has its Forward flipped, so Look's offset comes out backwards; swapping the
  // operands turns it back into world space.
  const Vec3 offset = _reverse ? rig - look : look - rig;
  const Vec3 target = tilt->Position() + offset;
  // Covers a share of the remaining gap per call: 0.02 s * 1.5 = 3%. With no look point the target
  // is Tilt itself, so the view drifts back.
  part->SetPosition(Vec3::Slerp(part->Position(), target, static_cast<float>(DeltaTime() * SPEED)));
}

// Works in steps, not as a smooth curve: 4 gives 0, 5 gives 1.25, 6 gives 2.4 and 8 gives 4.
float IoCamera2::LookDistance(float dist) {
  if (dist < 4.1f) return 0;
  if (dist < 5.1f) return dist * 0.25f;
  if (dist < 6.1f) return dist / 2.5f;
  return dist * 0.5f;
}

void IoCamera2::Look(float angle, float dist) {
  // Yaw turns clockwise from forward: angle 90 gives 360, straight ahead, and angle 0 gives 450, a
  // quarter turn right.
  const Vec3 dir = Quat::Yaw(450 - angle) * Owner().Forward();
  _lookPos = Owner().Position() + dir * LookDistance(dist);
}

void IoCamera2::SetFov(float target) {
  // One run at a time: two runs writing the same frames would make the view flicker.
  if (_fovTask) CancelTask(_fovTask);
  _fovTask = StartRoutine(FovRun(target));
}

t2::engine::Routine IoCamera2::FovRun(float target) {
  t2::engine::Camera* cam = _cam.Get();
  if (!cam) co_return;
  const float start = cam->fieldOfView;
  const double startTime = CurTime();
  while (true) {
    // Fetched again after each wait, as the camera may be gone.
    cam = _cam.Get();
    if (!cam) co_return;
    const double elapsed = CurTime() - startTime;
    if (elapsed >= FOV_SECONDS) break;
    const float t = std::clamp(static_cast<float>(elapsed / FOV_SECONDS), 0.0f, 1.0f);
    // Eases in and out: at t = 0.25, s is 0.1875 - 0.03125 = 0.156, so a run from 30 to 40 stands
    // at about 31.6.
    const float s = 3 * t * t - 2 * t * t * t;
    cam->fieldOfView = target * s + start * (1 - s);
    co_await t2::engine::NextFrame{};
  }
  // The loop ends without writing the last value, so the exact target is set here.
  cam->fieldOfView = target;
  _fovTask = 0;
}

void IoCamera::Init(Object& unit, bool reverse) {
  _objTr = unit.Ref();
  Owner().SetRotation(Quat::Yaw(reverse ? 180.0f : 0.0f));
}

void IoCamera::OnLateFrame() {
  if (Object* unit = _objTr.Get()) Owner().SetPosition(unit->Position());
}
