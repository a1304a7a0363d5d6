/*
 * Points an arrow and a name label at a target outside the screen and hides both while the target
 * is in view. Follow projects the target to screen coordinates, and the core functions test
 * visibility and find the spot on an inner rectangle around the screen centre. Init must supply
 * the target first; with autoFollow off, Follow has to be called from elsewhere.
 */
#include "client/battle/off_screen_indicator.h"

#include <cmath>

#include "client/battle/asset_catalogue.h"
#include "client/battle/screen_place.h"
#include "platform/engine/camera.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"

using t2::engine::Object;
using t2::engine::Vec2;
using t2::engine::Vec3;
using t2::engine::World;

bool OffScreenIndicatorCore::IsTargetVisible(Vec3 p) {
  const Vec2 size = World::Get().ScreenSize();
  // A z of 0 or less is not in front of the camera, so such a point is off screen whatever its x
  // and y.
  return p.z > 0 && p.x > 0 && p.x < size.x && p.y > 0 && p.y < size.y;
}

void OffScreenIndicatorCore::GetArrowIndicatorPositionAndAngle(Vec3& p, float& angle, Vec3 centre, Vec3 bounds) {
  p -= centre;
  // Projection mirrors points behind the camera, so the offset is turned round: (100, 50, -5)
  // becomes (-100, -50, 5).
  if (p.z < 0) p = -p;
  angle = std::atan2(p.y, p.x);
  // The arrow lies on the line y = m * x through the centre, first at the left or right bound and
  // then pulled in if that is too high or low. With bounds (900, 500) and offset (100, 100), m is
  // 1 and (900, 900) becomes (500, 500).
  const float m = std::tan(angle);
  float x = p.x > 0 ? bounds.x : -bounds.x;
  float y = m * x;
  if (y > bounds.y) {
    x = bounds.y / m;
    y = bounds.y;
  } else if (y < -bounds.y) {
    x = -bounds.y / m;
    y = -bounds.y;
  }
  p = centre + Vec3{x, y, 0};
}

void OffScreenIndicator::OnCreated() {
  if (Object* canvas = World::Get().FindRoot("Canvas")) {
    Owner().SetParent(canvas, false);
    Owner().SetAsFirstSibling();
  }
  const Vec2 size = World::Get().ScreenSize();
  _screenCentre = {size.x / 2, size.y / 2, 0};
  // Half the screen size, scaled: a half width of 960 with an offset of 0.9 gives 864, which keeps
  // the arrow off the edge.
  _screenBounds = {size.x / 2 * _screenBoundOffset, size.y / 2 * _screenBoundOffset, 0};
}

Object* OffScreenIndicator::Arrow() const { return Owner().Find(AssetCatalogue::INDICATOR_ARROW); }
Object* OffScreenIndicator::Name() const { return Owner().Find(AssetCatalogue::INDICATOR_NAME); }

void OffScreenIndicator::Init(Object& target, bool autoFollow, t2::engine::Color color, const std::string& name) {
  _target = target.Ref();
  _autoFollow = autoFollow;
  if (Object* arrow = Arrow())
    if (auto* image = arrow->Get<t2::engine::Image>()) image->color = color;
  if (Object* label = Name())
    if (auto* text = label->Get<t2::engine::Text>()) text->text = name;
}

void OffScreenIndicator::OnLateFrame() {
  if (_autoFollow) Follow();
}

void OffScreenIndicator::Show(bool show) {
  if (Object* arrow = Arrow()) arrow->SetActive(show);
  if (Object* label = Name()) label->SetActive(show);
}

void OffScreenIndicator::Follow() {
  Object* target = _target.Get();
  const t2::engine::Camera* cam = ScreenPlace::MainCamera(_mainCamera);
  // If the target or camera is gone, the indicator keeps its last place and visibility.
  if (!target || !cam) return;
  Vec3 p = cam->WorldToScreenPoint(target->Position());
  if (OffScreenIndicatorCore::IsTargetVisible(p)) {
    Show(false);
    return;
  }
  Show(true);
  float angle = 0;
  OffScreenIndicatorCore::GetArrowIndicatorPositionAndAngle(p, angle, _screenCentre, _screenBounds);
  if (Object* arrow = Arrow())
    if (auto* rt = arrow->Get<t2::engine::RectTransform>()) {
      rt->SetPivotScreenPoint({p.x, p.y});
      // The angle comes from atan2 in radians, 0 to the right and growing anticlockwise; the
      // transform takes degrees.
      rt->screenRotation = angle * t2::engine::kRad2Deg;
    }
  if (Object* label = Name())
    if (auto* rt = label->Get<t2::engine::RectTransform>()) {
      rt->SetPivotScreenPoint({p.x, p.y - NAME_BELOW});
      // The label stays level so the name can be read whichever way the arrow turns.
      rt->screenRotation = 0;
    }
}

void OffScreenIndicator::DestroySelf() { World::Get().Destroy(&Owner()); }
