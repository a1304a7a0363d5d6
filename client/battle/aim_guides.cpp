/*
 * Places and turns the ground guides that show where a held stick will aim. JoystickGuide updates
 * itself in OnLateFrame, following its unit and pointing one line along the first stick in use.
 * FireGuide instead copies an arc or circle template in an Init call, and its mode then decides
 * where Show and SetEnable are passed on. Units, sticks and guide parts are kept as refs or
 * handles and looked up at each use, so a missing one makes that step do nothing.
 */
#include "client/battle/aim_guides.h"

#include <algorithm>
#include <cmath>

#include "client/battle/asset_catalogue.h"
#include "client/battle/joystick.h"
#include "client/battle/res.h"
#include "client/battle/str.h"
#include "platform/engine/object.h"
#include "platform/engine/renderers.h"
#include "platform/engine/world.h"

using t2::engine::LineRenderer;
using t2::engine::Object;
using t2::engine::Quat;
using t2::engine::Vec3;
using t2::engine::World;

namespace {

// Drops the unit's own height: a unit at (3, 1.2, 5) gives (3, 0.01, 5).
Vec3 OnGround(const Object& unit) {
  const Vec3 p = unit.Position();
  return {p.x, JoystickGuide::HEIGHT, p.z};
}

// The line runs along local +z from the object's origin, so turning the object is enough to aim
// it.
void Reach(Object& o, float range) {
  if (auto* line = o.Get<LineRenderer>()) {
    line->useWorldSpace = false;
    line->positions = {Vec3{0, 0, 0}, Vec3{0, 0, range}};
  }
}

// Paths that are not found are skipped, so out may grow by fewer entries than there are paths.
void Collect(std::vector<t2::engine::ObjectRef>& out, const Object& root, std::initializer_list<const char*> paths) {
  for (const char* p : paths)
    if (Object* o = root.Find(p)) out.push_back(o->Ref());
}

Object* Copy(const char* name) {
  Object* t = Res::GetTemplate(name);
  return t ? &World::Get().Instantiate(*t) : nullptr;
}

}  // namespace

// Call this before Add, since it empties the stick and range lists.
void JoystickGuide::Set(Object& unit, bool reverse) {
  _objTr = unit.Ref();
  Owner().SetPosition(OnGround(unit));
  Object* line = Owner().Find(AssetCatalogue::GUIDE_LINE);
  LineRenderer* renderer = line ? line->Get<LineRenderer>() : nullptr;
  _line = renderer ? renderer->RefAs<LineRenderer>() : t2::engine::Handle<LineRenderer>();
  _joysticks.clear();
  _ranges.clear();
  _reverse = reverse;
}

// The two lists share an index and must grow together. The order of adding is also the priority:
// OnLateFrame takes the first stick that is held and dragged.
void JoystickGuide::Add(Joystick& stick, float range) {
  _joysticks.push_back(stick.RefAs<Joystick>());
  _ranges.push_back(range);
}

void JoystickGuide::OnLateFrame() {
  Object* unit = _objTr.Get();
  LineRenderer* line = _line.Get();
  if (!unit || _joysticks.empty() || !line) return;
  Owner().SetPosition(OnGround(*unit));
  for (size_t i = 0; i < _joysticks.size(); ++i) {
    const Joystick* stick = _joysticks[i].Get();
    if (!stick || !stick->PointerDown() || stick->magnitude2() <= 0) continue;
    line->useWorldSpace = false;
    line->positions = {Vec3{0, 0, 0}, Vec3{0, 0, _ranges[i]}};
    const t2::engine::Vec2 d = stick->Direction();
    float a = std::atan2(d.y, d.x) * t2::engine::kRad2Deg;
    if (_reverse) a += 180;
    // The stick angle runs counterclockwise from +x, while yaw runs clockwise from +z, hence 90 -
    // a; the extra 360 keeps the result positive. Stick up (90) gives 360, facing +z; right (0)
    // gives 450, the same as 90, facing +x. Reversed, up becomes 270 and gives 180, facing -z.
    Owner().SetRotation(Quat::Yaw(450 - a));
    line->SetEnabled(true);
    return;
  }
  line->SetEnabled(false);
}

// Each line found goes into two lists, one by side for Set and one by state for SetEnable.
void FireAngle::OnCreated() {
  const Object& root = Owner();
  using AC = AssetCatalogue;
  Collect(_left, root, {AC::ARC_LEFT_ENABLE, AC::ARC_LEFT_DISABLE});
  Collect(_right, root, {AC::ARC_RIGHT_ENABLE, AC::ARC_RIGHT_DISABLE});
  Collect(_enable, root, {AC::ARC_LEFT_ENABLE, AC::ARC_RIGHT_ENABLE});
  Collect(_disable, root, {AC::ARC_LEFT_DISABLE, AC::ARC_RIGHT_DISABLE});
}

void FireAngle::Set(Object& unit, float range, float angle) {
  _range = range;
  _angle = angle;
  Owner().SetParent(&unit);
  Owner().SetPosition(OnGround(unit));
  // As a child with no rotation of its own, the wedge stays centred on the unit's facing as the
  // unit turns.
  Owner().SetLocalRotation(Quat::Identity());
  for (auto& ref : _left)
    if (Object* o = ref.Get()) {
      Reach(*o, range);
      // Half the angle goes to each side: 60 degrees puts the left edge at -30 and the right edge
      // at +30.
      o->SetLocalRotation(Quat::Yaw(-angle / 2));
    }
  for (auto& ref : _right)
    if (Object* o = ref.Get()) {
      Reach(*o, range);
      o->SetLocalRotation(Quat::Yaw(angle / 2));
    }
}

// Switches other objects than SetEnable does, so the enabled or disabled look can be chosen while
// the arc is hidden.
void FireAngle::Show(bool show) {
  for (const char* p : {AssetCatalogue::ARC_LEFT, AssetCatalogue::ARC_RIGHT})
    if (Object* o = Owner().Find(p)) o->SetActive(show);
}

void FireAngle::SetEnable(bool enable) {
  for (auto& ref : _enable)
    if (Object* o = ref.Get()) o->SetActive(enable);
  for (auto& ref : _disable)
    if (Object* o = ref.Get()) o->SetActive(!enable);
}

void FireAngle::Unset() { Owner().SetParent(nullptr); }

// Both looks get the same size, so SetEnable can swap them without a jump.
void ThrowCircle::Set(float radius) {
  for (const char* p : {AssetCatalogue::CIRCLE_ENABLED, AssetCatalogue::CIRCLE_DISABLED})
    if (Object* o = Owner().Find(p)) o->SetLocalScale({radius, radius, 1});
}

float ThrowCircle::Distance(const Joystick& stick, float maxRange) {
  // A dead zone at or past the longest drag would divide by zero or flip the sign.
  const float dead = std::min(stick.DeadZone(), Joystick::MaxMagnitude() - 0.01f);
  // Rescales the drag past the dead zone to 0..1. With a dead zone of 0.2, a longest drag of 1 and
  // maxRange 10, a magnitude of 0.6 gives 0.4 / 0.8 * 10 = 5. The clamp holds shorter drags at 0
  // and longer ones at maxRange.
  return std::clamp((stick.magnitude2() - dead) / (Joystick::MaxMagnitude() - dead), 0.0f, 1.0f) * maxRange;
}

// A drag exactly at the dead zone counts as shown. The result lets callers skip placing a hidden
// circle.
bool ThrowCircle::Shown(bool show, const Joystick& stick, Object& circle) {
  const bool on = show && stick.magnitude2() >= stick.DeadZone();
  circle.SetActive(on);
  return on;
}

void ThrowCircle::ShowByTransform(bool show, float maxRange, Object& circle, const Joystick& stick,
                                  const Object& unit) {
  if (!Shown(show, stick, circle)) return;
  // The stick sets only the distance here; the direction is the unit's facing.
  circle.SetPosition(unit.Position() + unit.Forward() * Distance(stick, maxRange));
}

void ThrowCircle::ShowByJoystick(bool show, float maxRange, bool reverse, Object& circle, const Joystick& stick,
                                 const Object& unit) {
  if (!Shown(show, stick, circle)) return;
  Vec3 dir{stick.Horizontal(), 0, stick.Vertical()};
  if (reverse) dir = -dir;
  const float length = dir.Magnitude();
  // Distance already accounts for the drag length, so only the direction is kept. A near-zero
  // vector becomes zero instead of being divided, which leaves the circle on the unit.
  dir = length > 1e-5f ? dir / length : Vec3{};
  circle.SetPosition(unit.Position() + dir * Distance(stick, maxRange));
}

void ThrowCircle::SetEnable(bool enable) {
  if (Object* o = Owner().Find(AssetCatalogue::CIRCLE_ENABLED)) o->SetActive(enable);
  if (Object* o = Owner().Find(AssetCatalogue::CIRCLE_DISABLED)) o->SetActive(!enable);
}

void FireGuide::InitFireAngle(bool skill, Object& unit, float range, float angle) {
  // Set before the template lookup, so without an arc Show and SetEnable still take the arc branch
  // and do nothing.
  _mode = 1;
  Object* copy = Copy((skill ? Str::FireAngleSkill : Str::FireAngleCannon).c_str());
  FireAngle* arc = copy ? copy->Get<FireAngle>() : nullptr;
  if (!arc) return;
  _fireAngle = arc->RefAs<FireAngle>();
  arc->Set(unit, range, angle);
  arc->Show(false);
}

// Callers set _mode and _reverse first. The unit, stick and range are stored because Show receives
// only a flag.
void FireGuide::InitThrowCircle(bool skill, Object& unit, Joystick& stick, float radius, float maxRange) {
  Object* copy = Copy((skill ? Str::ThrowSkillCircle : Str::ThrowCircle).c_str());
  ThrowCircle* circle = copy ? copy->Get<ThrowCircle>() : nullptr;
  if (!circle) return;
  _throwCircle = circle->RefAs<ThrowCircle>();
  circle->Set(radius);
  _objTr = unit.Ref();
  _joystick = stick.RefAs<Joystick>();
  _maxRange = maxRange;
  copy->SetActive(false);
}

void FireGuide::InitThrowCircleByTransform(bool skill, Object& unit, Joystick& stick, float radius, float maxRange) {
  _mode = 2;
  _reverse = false;
  InitThrowCircle(skill, unit, stick, radius, maxRange);
}

void FireGuide::InitThrowCircleByJoystick(bool skill, Object& unit, Joystick& stick, float radius, float maxRange,
                                          bool reverse) {
  _mode = 3;
  _reverse = reverse;
  InitThrowCircle(skill, unit, stick, radius, maxRange);
}

// The circle moves only in this call, so it must be repeated while the stick or unit moves. Before
// any Init the mode is 0 and the empty handles end the call early.
void FireGuide::Show(bool show) {
  if (_mode == 1) {
    if (FireAngle* arc = _fireAngle.Get()) arc->Show(show);
    return;
  }
  ThrowCircle* circle = _throwCircle.Get();
  Object* unit = _objTr.Get();
  Joystick* stick = _joystick.Get();
  if (!circle || !unit || !stick) return;
  if (_mode == 2) circle->ShowByTransform(show, _maxRange, circle->Owner(), *stick, *unit);
  else circle->ShowByJoystick(show, _maxRange, _reverse, circle->Owner(), *stick, *unit);
}

void FireGuide::SetEnable(bool enable) {
  if (_mode == 1) {
    if (FireAngle* arc = _fireAngle.Get()) arc->SetEnable(enable);
  } else if (ThrowCircle* circle = _throwCircle.Get()) {
    circle->SetEnable(enable);
  }
}

// Null before a successful Init and once the guide object is gone.
Object* FireGuide::GuideObject() const {
  if (FireAngle* arc = _fireAngle.Get()) return &arc->Owner();
  if (ThrowCircle* circle = _throwCircle.Get()) return &circle->Owner();
  return nullptr;
}
