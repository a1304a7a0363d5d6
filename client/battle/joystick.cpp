/*
 * Turns pointer positions into stick state. A press or drag goes through DragStep, which measures
 * the offset from the background's centre in radii, and HandleInput, which applies the dead zone
 * and the limits; a release zeroes the direction and recentres the handle. The variants wrap these
 * steps with fading, moving the background or a charge check. OnCreated looks up the child objects
 * by path, so BuildStick adds the stick component after them.
 */
#include "client/battle/joystick.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "net/log.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"

using t2::engine::Image;
using t2::engine::Object;
using t2::engine::PointerEventData;
using t2::engine::RectTransform;
using t2::engine::Vec2;
using t2::engine::World;

namespace {

double Now() { return World::Get().Time().time; }

// A null object or a missing component gives an empty handle, which the methods below check before
// use.
template <class T>
t2::engine::Handle<T> RefOn(const Object* o) {
  T* c = o ? o->Get<T>() : nullptr;
  return c ? c->template RefAs<T>() : t2::engine::Handle<T>();
}

float Sign(float v) { return v < 0 ? -1.0f : 1.0f; }

}  // namespace

void Joystick::OnCreated() {
  _baseRect = RefOn<RectTransform>(&Owner());
  const Object* bg = Owner().Find(BACKGROUND);
  const Object* handle = Owner().Find(HANDLE);
  _background = RefOn<RectTransform>(bg);
  _handle = RefOn<RectTransform>(handle);
  _backgroundImage = RefOn<Image>(bg);
  _handleImage = RefOn<Image>(handle);
}

void Joystick::OnFirstFrame() {
  SetHandleRange(handleRange);
  SetDeadZone(deadZone);
  if (RectTransform* base = _baseRect.Get(); !base || !base->FindCanvas()) Log::Error(NO_CANVAS);
  if (RectTransform* bg = _background.Get()) bg->pivot = {0.5f, 0.5f};
  if (RectTransform* handle = _handle.Get()) {
    handle->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    handle->pivot = {0.5f, 0.5f};
    handle->anchoredPosition = {};
  }
  _pointerDown = false;
}

void Joystick::OnPointerDown(const PointerEventData& e) {
  DragStep(e.position);
  _pointerDown = true;
}

void Joystick::OnPointerDrag(const PointerEventData& e) { DragStep(e.position); }

void Joystick::OnPointerUp(const PointerEventData&) { Release(); }

void Joystick::DragStep(Vec2 pointer) {
  RectTransform* bg = _background.Get();
  if (!bg) return;
  const auto centre = bg->PivotScreenPoint();
  const t2::engine::Canvas* canvas = bg->FindCanvas();
  const float scale = canvas && canvas->scaleFactor > 0 ? canvas->scaleFactor : 1;
  const Vec2 radius = bg->Size() / 2;
  const Vec2 from = centre.value_or(Vec2{});
  // Screen pixels over the radius in pixels: a background 200 wide at scale 2 has a radius of 100
  // * 2 = 200, so a pointer 100 pixels to the right gives 0.5.
  Vec2 input{radius.x > 0 ? (pointer.x - from.x) / (radius.x * scale) : 0,
             radius.y > 0 ? (pointer.y - from.y) / (radius.y * scale) : 0};
  // A locked axis is cleared before the length is taken, so drift along it cannot pass the dead
  // zone.
  if (axisOptions == AxisOptions::Horizontal) input.y = 0;
  if (axisOptions == AxisOptions::Vertical) input.x = 0;
  _input = input;
  const float magnitude = input.Magnitude();
  // May rewrite _input, so the handle is placed afterwards.
  HandleInput(magnitude, magnitude > 1e-5f ? input / magnitude : Vec2{});
  if (RectTransform* handle = _handle.Get()) handle->anchoredPosition = Vec2::Scale(_input, radius) * handleRange;
}

// Direction and drag length have separate caps: a drag of 3 radii leaves _input at length 1 and
// _magnitude2 at 2. A length equal to the dead zone still counts as none.
void Joystick::HandleInput(float magnitude, Vec2 normalised) {
  if (magnitude > deadZone) {
    if (magnitude > 1) _input = normalised;
    _magnitude2 = std::min(magnitude, MaxMagnitude());
  } else {
    _input = {};
    _magnitude2 = 0;
  }
}

// Skips the dead zone and leaves the handle where it is; input is taken as given, without limiting
// its length.
void Joystick::Hold(Vec2 input, float magnitude2) {
  _input = input;
  _magnitude2 = std::clamp(magnitude2, 0.0f, MaxMagnitude());
  _pointerDown = true;
}

void Joystick::Release() {
  _input = {};
  if (RectTransform* handle = _handle.Get()) handle->anchoredPosition = {};
  _pointerDown = false;
}

// With both axes snapped this gives eight directions, by the angle from +y: x is dropped within
// 22.5 degrees of vertical, y within 22.5 of horizontal. (0.3, 0.9) lies about 18 degrees off, so
// it becomes (0, 1), while (0.5, 0.5) becomes (1, 1), which is longer than 1.
float Joystick::Snap(float value, bool xAxis) const {
  if (value == 0) return 0;
  if (axisOptions != AxisOptions::Both) return Sign(value);
  const float lengths = _input.Magnitude();
  float a = 0;
  if (lengths >= 1e-15f) a = std::acos(std::clamp(_input.y / lengths, -1.0f, 1.0f)) * t2::engine::kRad2Deg;
  if (xAxis) return (a < 22.5f || a > 157.5f) ? 0 : Sign(value);
  return (a > 67.5f && a < 112.5f) ? 0 : Sign(value);
}

float Joystick::Horizontal() const { return snapX ? Snap(_input.x, true) : _input.x; }
float Joystick::Vertical() const { return snapY ? Snap(_input.y, false) : _input.y; }

// true means faded, the idle look; false is full white.
void Joystick::ShowAlpha(bool alpha) {
  const t2::engine::Color c = alpha ? ALPHA_WHITE : t2::engine::Color::White();
  if (Image* i = _backgroundImage.Get()) i->color = c;
  if (Image* i = _handleImage.Get()) i->color = c;
}

void FixedJoystick::OnFirstFrame() {
  Joystick::OnFirstFrame();
  ShowAlpha(true);
}

void FixedJoystick::OnPointerDown(const PointerEventData& e) {
  ShowAlpha(false);
  Joystick::OnPointerDown(e);
}

void FixedJoystick::OnPointerUp(const PointerEventData& e) {
  ShowAlpha(true);
  Joystick::OnPointerUp(e);
}

void FloatingJoystick::OnFirstFrame() {
  Joystick::OnFirstFrame();
  // Read after the base method has centred the pivot, so a release puts the same point back.
  if (RectTransform* bg = _background.Get()) _orgPos = bg->PivotScreenPoint().value_or(Vec2{});
  ShowAlpha(true);
}

void FloatingJoystick::OnPointerDown(const PointerEventData& e) {
  RectTransform* base = _baseRect.Get();
  RectTransform* bg = _background.Get();
  if (base && bg) {
    Vec2 local;
    const Vec2 size = base->Size();
    // local is measured from the area's pivot, anchoredPosition from the background's anchor. With
    // a width of 400, pivot 0.5, anchor 0 and local x 50, the result is 50 - 0 + 200 = 250.
    if (base->ContainsScreenPoint(e.position) && base->ScreenPointToLocalPoint(e.position, local))
      bg->anchoredPosition = local - Vec2::Scale(bg->anchorMax, size) + Vec2::Scale(base->pivot, size);
    else
      bg->anchoredPosition = {};
  }
  ShowAlpha(false);
  // Must follow the move, as the offset is measured from the background's new centre.
  DragStep(e.position);
  _pointerDown = true;
}

void FloatingJoystick::OnPointerUp(const PointerEventData& e) {
  if (RectTransform* bg = _background.Get()) bg->SetPivotScreenPoint(_orgPos);
  ShowAlpha(true);
  Joystick::OnPointerUp(e);
}

void SkillJoystick::OnCreated() {
  Joystick::OnCreated();
  _fillImage = RefOn<Image>(Owner().Find(FILL));
}

void SkillJoystick::Init(const t2::engine::Sprite& sprite, float cooldown, bool buttonOnly) {
  if (Image* handle = _handleImage.Get(); handle && sprite.IsValid() && sprite.name != handle->sprite.name)
    handle->sprite = sprite;
  SetPer(0, false);
  _cooldown = cooldown;
  // Pins the handle to the centre; the drag is still measured.
  if (buttonOnly) handleRange = 0;
}

// Both a negative per and 0 restart the clock, while a positive one leaves it running. OnFrame
// draws the fill from that clock, not from _per.
void SkillJoystick::SetPer(float per, bool enabled) {
  if (per < 0) {
    _per = 0;
    _startTime = Now();
  } else {
    _per = std::min(per, 1.0f);
    if (_per == 0) _startTime = Now();
  }
  _enabled = enabled;
  Image* bg = _backgroundImage.Get();
  Image* fill = _fillImage.Get();
  Image* handle = _handleImage.Get();
  if (bg) bg->SetEnabled(enabled);
  if (fill) fill->SetEnabled(!enabled);
  if (handle) handle->color = enabled ? SkillColor : DisableColor;
  if (!enabled) Release();
}

bool SkillJoystick::IsEnabled() const {
  const Image* bg = _backgroundImage.Get();
  return bg ? bg->Enabled() : _enabled;
}

t2::engine::Sprite SkillJoystick::Icon() const {
  const Image* handle = _handleImage.Get();
  return handle ? handle->sprite : t2::engine::Sprite{};
}

void SkillJoystick::Hold(Vec2 input, float magnitude2) {
  if (_enabled) Joystick::Hold(input, magnitude2);
}

// A press that starts while switched off is dropped, and later drags do not mark the stick as
// held.
void SkillJoystick::OnPointerDown(const PointerEventData& e) {
  if (_enabled) Joystick::OnPointerDown(e);
}

void SkillJoystick::OnPointerDrag(const PointerEventData& e) {
  if (_enabled) Joystick::OnPointerDrag(e);
}

void SkillJoystick::OnPointerUp(const PointerEventData& e) {
  if (_enabled) Joystick::OnPointerUp(e);
}

void SkillJoystick::OnFrame() {
  if (_cooldown <= 0) return;
  // With a cooldown of 5 s, the fill stands at 0.4 two seconds after a restart.
  if (Image* fill = _fillImage.Get())
    fill->fillAmount = std::clamp(static_cast<float>((Now() - _startTime) / _cooldown), 0.0f, 1.0f);
}

template <class T>
T& BuildStick(Object& canvas, const StickLayout& l) {
  World& world = World::Get();
  world.BeginCreation();
  Object& area = world.CreateObject(l.name, &canvas);
  auto& areaRect = area.Add<RectTransform>();
  areaRect.SetAnchors(l.areaAnchorMin, l.areaAnchorMax);
  areaRect.sizeDelta = l.areaSize;
  areaRect.anchoredPosition = l.areaPosition;
  area.Add<Image>().color = t2::engine::Color::Clear();  // catches the touches
  Object& bg = world.CreateObject(Joystick::BACKGROUND, &area);
  auto& bgRect = bg.Add<RectTransform>();
  bgRect.SetAnchors(l.backgroundAnchor, l.backgroundAnchor);
  bgRect.sizeDelta = {l.backgroundSize, l.backgroundSize};
  bgRect.anchoredPosition = l.backgroundPosition;
  bg.Add<Image>();
  // An exact type match: a class derived from SkillJoystick would get no fill.
  if constexpr (std::is_same_v<T, SkillJoystick>) {
    Object& fill = world.CreateObject("Fill", &bg);
    auto& fillRect = fill.Add<RectTransform>();
    fillRect.SetAnchors({0, 0}, {1, 1});
    fillRect.sizeDelta = {};
    auto& fillImage = fill.Add<Image>();
    fillImage.filled = true;
    fillImage.fillMethod = Image::FillMethod::Radial360;
    fillImage.color = {0, 0, 0, 0.5f};
    fillImage.raycastTarget = false;
  }
  Object& handle = world.CreateObject("Handle", &bg);
  handle.Add<RectTransform>().sizeDelta = {l.handleSize, l.handleSize};
  handle.Add<Image>();
  T& stick = area.Add<T>();
  stick.deadZone = l.deadZone;
  stick.handleRange = l.handleRange;
  stick._id = l.id;
  world.EndCreation();
  return stick;
}

// The template's body is not in the header, so a new stick type needs its own line here to link.
template Joystick& BuildStick<Joystick>(Object&, const StickLayout&);
template FixedJoystick& BuildStick<FixedJoystick>(Object&, const StickLayout&);
template FloatingJoystick& BuildStick<FloatingJoystick>(Object&, const StickLayout&);
template SkillJoystick& BuildStick<SkillJoystick>(Object&, const StickLayout&);
