/*
 * Turns held keys into touches on on-screen sticks. OnKey and ReleaseKeys only change flags; Apply
 * reads them once per frame, builds one direction for moving and one for aiming, and passes each
 * stick to Drive. Drive compares what is wanted with the stick's held state and queues a press,
 * move, release or cancel, so each stick's own finger id has at most one touch down at a time.
 */
#include "platform/desktop/key_map.h"

#include <algorithm>

#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"

namespace t2::desktop {

using engine::Object;
using engine::Vec2;

namespace {

// Depth-first search that gives up on a whole subtree as soon as its top object is inactive. The
// first match in child order wins.
Object* FindActive(const Object& o, std::string_view name) {
  if (!o.ActiveInHierarchy()) return nullptr;
  if (o.Name() == name) return const_cast<Object*>(&o);
  for (const Object* child : o.Children())
    if (Object* hit = FindActive(*child, name)) return hit;
  return nullptr;
}

// Opposite keys cancel to zero, and a diagonal is scaled to length 1: right and up give about
// (0.71, 0.71), so it pushes no further than a single key.
Vec2 Axis(bool negX, bool posX, bool negY, bool posY) {
  const Vec2 v{(posX ? 1.0f : 0.0f) - (negX ? 1.0f : 0.0f), (posY ? 1.0f : 0.0f) - (negY ? 1.0f : 0.0f)};
  return v.SqrMagnitude() > 0 ? v.Normalized() : v;
}

}  // namespace

KeyMap::KeyMap(const Names& names) {
  move_ = {names.moveStick, FIRST_FINGER, {}, false, {}};
  aim_ = {names.aimStick, FIRST_FINGER + 1, {}, false, {}};
  skill1_ = {names.skill1, FIRST_FINGER + 2, {}, false, {}};
  skill2_ = {names.skill2, FIRST_FINGER + 3, {}, false, {}};
}

bool KeyMap::OnKey(SDL_Keycode key, bool down) {
  switch (key) {
    case SDLK_w: w_ = down; return true;
    case SDLK_a: a_ = down; return true;
    case SDLK_s: s_ = down; return true;
    case SDLK_d: d_ = down; return true;
    case SDLK_UP: up_ = down; return true;
    case SDLK_DOWN: down_ = down; return true;
    case SDLK_LEFT: left_ = down; return true;
    case SDLK_RIGHT: right_ = down; return true;
    case SDLK_SPACE: fire_ = down; return true;
    case SDLK_1: case SDLK_KP_1: one_ = down; return true;
    case SDLK_2: case SDLK_KP_2: two_ = down; return true;
    default: return false;
  }
}

void KeyMap::ReleaseKeys() {
  // Touches already down are lifted by the next Apply, which finds the sticks no longer wanted.
  w_ = a_ = s_ = d_ = up_ = down_ = left_ = right_ = fire_ = one_ = two_ = false;
}

Object* KeyMap::Locate(Stick& s, engine::World& world) {
  Object* o = s.object.Get();
  // The cached object is used only while it is still alive and active; otherwise the search runs
  // again from the roots.
  if (o && o->ActiveInHierarchy()) return o;
  s.object = {};
  for (const Object* root : world.RootObjects())
    if (Object* hit = FindActive(*root, s.name)) {
      s.object = hit->Ref();
      return hit;
    }
  return nullptr;
}

void KeyMap::Drive(Stick& s, bool want, Vec2 dir, engine::World& world) {
  engine::Input& input = world.GetInput();
  // An idle stick skips the lookup, so the object tree is not searched for keys nobody holds.
  Object* o = want || s.held ? Locate(s, world) : nullptr;
  const auto* rt = o ? o->Get<engine::RectTransform>() : nullptr;
  const auto rect = rt ? rt->ScreenRect() : std::nullopt;
  if (!rect) {
    // The stick vanished under the finger, so the touch is cancelled rather than released as a
    // finished gesture.
    if (s.held) input.CancelTouch(s.finger);
    s.held = false;
    return;
  }
  if (!want) {
    if (s.held) input.ReleaseTouch(s.finger);
    s.held = false;
    return;
  }
  // A thumb lands on the centre and pushes the handle out to the stick's edge.
  const Vec2 centre = rect->Center();
  const float radius = std::min(rect->width, rect->height) / 2;
  const Vec2 target = centre + dir * radius;
  if (!s.held) {
    input.PressTouch(s.finger, centre);
    s.held = true;
    s.at = centre;
  }
  // With no direction the target is the centre, so space alone presses without moving. An
  // unchanged target queues nothing.
  if (!(target == s.at)) {
    input.MoveTouch(s.finger, target);
    s.at = target;
  }
}

void KeyMap::Apply(engine::World& world) {
  const Vec2 moveDir = Axis(a_, d_, s_, w_);
  const Vec2 aimDir = Axis(left_, right_, down_, up_);
  const bool aiming = up_ || down_ || left_ || right_;
  Drive(move_, moveDir.SqrMagnitude() > 0, moveDir, world);
  // Holding 1 or 2 hands the arrow keys to that skill stick, so the aim stick lets go unless space
  // holds it.
  Drive(aim_, (aiming && !one_ && !two_) || fire_, aimDir, world);
  Drive(skill1_, one_, aimDir, world);
  Drive(skill2_, two_, aimDir, world);
}

}  // namespace t2::desktop
