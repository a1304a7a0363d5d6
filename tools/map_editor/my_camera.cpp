/*
 * Moves a camera rig by touch. Each unpaused frame UpdateTouch compares the current fingers with
 * those remembered from the last frame, turns the difference into calls to Scroll, Zoom, Rotate or
 * Tilt, and finally clamps the rig's position. A gesture acts only if the finger count is the same
 * as before; a new count just records a starting point, so adding or lifting a finger causes no
 * jump. OnFirstFrame must run first, as it finds the child objects and works out the pixel scales.
 */
#include "tools/map_editor/my_camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "net/log.h"
#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/ui_system.h"
#include "platform/engine/world.h"

using t2::engine::Quat;
using t2::engine::TouchPhase;
using t2::engine::Vec2;
using t2::engine::Vec3;
using t2::engine::World;

namespace {

float PixelHeight(const t2::engine::Camera* cam) { return cam ? cam->PixelRect().height : 0; }

}  // namespace

void MyCamera::OnFirstFrame() {
  t2::engine::Object* tilt = Owner().Find("Tilt");
  t2::engine::Object* camObj = tilt ? tilt->Find("Camera") : nullptr;
  _tilt = tilt ? tilt->Ref() : t2::engine::ObjectRef();
  _camObj = camObj ? camObj->Ref() : t2::engine::ObjectRef();
  auto* cam = camObj ? camObj->Get<t2::engine::Camera>() : nullptr;
  _cam = cam ? cam->RefAs<t2::engine::Camera>() : t2::engine::Ref<t2::engine::Camera>();
  const Vec3 p = Owner().Position();
  // Values outside the limits are only logged here, and the scene's setup is left as it is.
  if (p.x < MIN_X || p.x > MAX_X || p.z < MIN_Z || p.z > MAX_Z)
    Log::Error("Invalid position value:" + std::to_string(p.x) + "," + std::to_string(p.z));
  if (camObj) {
    // The limits apply to the distance, so the camera may sit at a negative local z.
    const float z = std::abs(camObj->LocalPosition().z);
    if (z < MIN_ZOOM || z > MAX_ZOOM) Log::Error("Invalid zoom value:" + std::to_string(camObj->LocalPosition().z));
  }
  if (tilt) {
    const float pitch = tilt->LocalEulerAngles().x;
    if (pitch < MIN_TILT || pitch > MAX_TILT) Log::Error("Invalid tilt value:" + std::to_string(pitch));
  }
  const float h = PixelHeight(cam);
  // A drag over the full pixel height tilts by 100 degrees. Without a camera the ratio is 0 and
  // tilting has no effect.
  TILT_RATIO = h > 0 ? 100 / h : 0;
  _scroll = false;
  // A one-finger drag must cover 5% of the screen height before it scrolls, which is 54 pixels on
  // a 1080 pixel screen.
  TOUCH_DIST_THRESHOLD = World::Get().ScreenSize().y * 0.05f;
}

void MyCamera::OnFrame() {
  if (!_pause) UpdateTouch();
}

// Gives world units per pixel, growing with zoom distance so that a drag feels the same at any
// zoom. At distance 40 and 1000 pixels it is 40 * 0.75 / 1000 = 0.03.
float MyCamera::GetRatioByHeight() const {
  const float h = PixelHeight(_cam.Get());
  const t2::engine::Object* camObj = CameraObj();
  if (h <= 0 || !camObj) return 0;  // no pixels: nothing moves
  return std::abs(camObj->LocalPosition().z) * RATIO_BY_HEIGHT / h;
}

void MyCamera::Scroll(Vec2 velocity) {
  // OnFrame already stops touch handling during a pause; this test, like those in Zoom, Rotate and
  // Tilt, also covers direct callers.
  if (_pause) return;
  Owner().SetPosition(Owner().Position() + Owner().Right() * velocity.x + Owner().Forward() * velocity.y);
}

void MyCamera::Zoom(Vec3 localPosition) {
  if (_pause) return;
  if (t2::engine::Object* c = CameraObj()) c->SetLocalPosition(localPosition);
}

void MyCamera::Rotate(float angle) {
  if (_pause) return;
  Owner().RotateAround(Owner().Position(), Vec3::Up(), angle);
}

void MyCamera::Tilt(Quat localRotation) {
  if (_pause) return;
  if (t2::engine::Object* t = TiltObj()) t->SetLocalRotation(localRotation);
}

void MyCamera::CheckPosition() {
  Vec3 p = Owner().Position();
  p.x = std::clamp(p.x, MIN_X, MAX_X);
  p.z = std::clamp(p.z, MIN_Z, MAX_Z);
  Owner().SetPosition(p);
}

// Places the rig directly, ignoring both the pause and the limits. zoom is written as the signed
// local z, not as a distance.
void MyCamera::Set(float posX, float posZ, float rotY, float tilt, float zoom) {
  const Vec3 e = Owner().EulerAngles();
  Owner().SetPosition({posX, Owner().Position().y, posZ});
  Owner().SetEulerAngles({e.x, rotY, e.z});
  if (t2::engine::Object* t = TiltObj()) t->SetLocalEulerAngles({tilt, 0, 0});
  if (t2::engine::Object* c = CameraObj()) {
    Vec3 lp = c->LocalPosition();
    lp.z = zoom;
    c->SetLocalPosition(lp);
  }
}

void MyCamera::StartTwo(Vec2 p0, Vec2 p1) {
  _oldTouchPositions = {p0, p1};
  _oldTouchVector = p0 - p1;
  _oldTouchDistance = _oldTouchVector.Magnitude();
  _oldCenterPosition = (p0 + p1) * 0.5f;
}

void MyCamera::UpdateTouch() {
  World& world = World::Get();
  const auto& touches = world.GetInput().Touches();
  const int n = static_cast<int>(touches.size());
  if (n == 0) {
    _oldTouchPositions = {};
  } else if (n == 1) {
    const auto& t = touches[0];
    const bool overUi = _checkOverUI && world.Ui().IsPointOverUi(t.position);
    if (overUi || t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      // Returning here skips the bookkeeping at the end, so the remembered finger count stays as
      // it was.
      _scroll = false;
      return;
    }
    if (_oldTouchCount == 1 && _oldTouchPositions[0]) {
      const Vec2 d = *_oldTouchPositions[0] - t.position;
      // The stored position is not moved while below the threshold, so a slow drag adds up from
      // where the finger went down. Once scrolling has begun, even small moves count.
      if (!_scroll && d.Magnitude() < TOUCH_DIST_THRESHOLD) return;
      if (ENABLE_SCROLL) {
        _scroll = true;
        // d runs from the new position to the old one, so the rig moves against the finger and the
        // ground appears to follow it.
        _velocity2 = d * GetRatioByHeight();
        Scroll(_velocity2);
        _oldTouchPositions[0] = t.position;
      }
    } else {
      _oldTouchPositions[0] = t.position;
      _oldTouchPositions[1].reset();
    }
  } else if (n == 2) {
    const Vec2 p0 = touches[0].position, p1 = touches[1].position;
    if (_oldTouchCount == 2) {
      const Vec2 v = p0 - p1;
      const float l = v.Magnitude();
      if (ENABLE_ZOOM) {
        if (t2::engine::Object* c = CameraObj()) {
          Vec3 lp = c->LocalPosition();
          const float z = lp.z + (l - _oldTouchDistance) * GetRatioByHeight() * ZOOM_MULTIFIER;
          // A step that would leave the zoom range is dropped whole, not cut to the limit. With z
          // = -40 and a ratio of 0.03, spreading the fingers by 50 pixels gives -38.5, which is
          // closer.
          if (std::abs(z) >= MIN_ZOOM && std::abs(z) <= MAX_ZOOM) {
            lp.z = z;
            Zoom(lp);
          }
        }
      }
      if (ENABLE_ROTATE) {
        const float lengths = v.Magnitude() * _oldTouchVector.Magnitude();
        float angle = 0;
        // Fingers at the same point have no direction, and dividing by their zero length is
        // avoided; the angle stays 0.
        if (lengths >= 1e-15f) {
          // Rounding can push the cosine just past 1, where acos would return NaN.
          const float cosine = std::clamp(Vec2::Dot(v, _oldTouchVector) / lengths, -1.0f, 1.0f);
          angle = static_cast<float>(std::acos(cosine) * 180 / std::numbers::pi);
        }
        // acos gives only the size of the turn, from 0 to 180 degrees, so the sign comes from
        // CheckLeft.
        if (!CheckLeft(v, _oldTouchVector)) angle = -angle;
        Rotate(angle * ROTATE_MULTIFIER);
      }
      if (ENABLE_ZOOM) {
        const Vec2 centre = (p0 + p1) * 0.5f;
        Scroll((_oldCenterPosition - centre) * GetRatioByHeight());
        _oldCenterPosition = centre;
      }
      _oldTouchPositions = {p0, p1};
      _oldTouchVector = v;
      _oldTouchDistance = l;
    } else {
      StartTwo(p0, p1);
    }
  } else {
    if (!ENABLE_TILE) return;
    if (_oldTouchCount == 3 && _oldTouchPositions[0] && _oldTouchPositions[1]) {
      // The average vertical move of the first two fingers, negated. If both y values drop by 54
      // on a camera 1080 pixels high, e is 54 and the pitch rises by 5 degrees.
      const float e = -((touches[0].position.y - _oldTouchPositions[0]->y) +
                        (touches[1].position.y - _oldTouchPositions[1]->y)) / 2;
      if (t2::engine::Object* t = TiltObj()) {
        float pitch = t->LocalEulerAngles().x + e * TILT_RATIO;
        // Only the limit in the direction of movement is applied, so a pitch that starts outside
        // the range is not pulled to the far limit by a move back toward it.
        pitch = e > 0 ? std::min(pitch, MAX_TILT) : std::max(pitch, MIN_TILT);
        Tilt(Quat::Euler(pitch, 0, 0));
      }
      StartTwo(touches[0].position, touches[1].position);
    } else {
      StartTwo(touches[0].position, touches[1].position);
    }
  }
  _oldTouchCount = n;
  // Scroll itself does not check the limits, so the rig is brought back inside them here.
  CheckPosition();
}
