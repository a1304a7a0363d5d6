/*
 * Builds the on-screen labels of units and keeps them beside their units. On creation a label
 * moves under the canvas and keeps handles to its parts; Init then binds the unit, picks the
 * colour and places the label through InitBase. While the unit exists, OnLateFrame projects its
 * position again and lets the vehicle label arrange its badges. Visibility has two separate
 * switches: Show mostly works on child objects, the cooldown and badge methods on the Image
 * components in them, and a part needs both to be seen.
 */
#include "client/battle/unit_labels.h"

#include "client/battle/asset_catalogue.h"
#include "client/battle/game_manager.h"
#include "client/battle/rich_name.h"
#include "client/battle/screen_place.h"
#include "platform/engine/camera.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"

using t2::engine::Image;
using t2::engine::Object;
using t2::engine::Text;
using t2::engine::Vec3;
using t2::engine::World;
using AC = AssetCatalogue;

namespace {

// A null path means the root itself. A missing object or component gives an empty handle, so
// callers test Get() and skip that part.
template <class T>
t2::engine::Handle<T> RefAt(const Object& root, const char* path) {
  const Object* o = path ? root.Find(path) : &root;
  T* c = o ? o->Get<T>() : nullptr;
  return c ? c->template RefAs<T>() : t2::engine::Handle<T>();
}

void Activate(const Object& root, const char* path, bool on) {
  if (Object* o = root.Find(path)) o->SetActive(on);
}

void EnableImage(const Object& root, const char* path, bool on) {
  if (Object* o = root.Find(path))
    if (auto* i = o->Get<Image>()) i->SetEnabled(on);
}

void Colour(const Object& root, const char* path, t2::engine::Color c) {
  if (Object* o = root.Find(path))
    if (auto* i = o->Get<Image>()) i->color = c;
}

bool ImageOn(const Object& root, const char* path) {
  const Object* o = root.Find(path);
  const Image* i = o ? o->Get<Image>() : nullptr;
  return i && i->Enabled();
}

}  // namespace

Vec3 UnitLabel::ToScreen(Vec3 world) {
  const t2::engine::Camera* cam = t2::engine::Camera::Main();
  return cam ? ScreenPlace::WorldToScreen(*cam, world) : Vec3{-1, -1, 0};
}

Vec3 UnitLabel::PlaceOnScreen(Vec3 world) {
  const t2::engine::Camera* cam = ScreenPlace::MainCamera(_cam);
  return cam ? ScreenPlace::WorldToScreen(*cam, world) : Vec3{-1, -1, 0};
}

void UnitLabel::OnCreated() {
  if (Object* canvas = World::Get().FindRoot("Canvas")) {
    Owner().SetParent(canvas, false);
    Owner().SetAsFirstSibling();
    Owner().SetLocalScale(Vec3::One());
  }
  _rectTr = RefAt<t2::engine::RectTransform>(Owner(), nullptr);
  _bg = RefAt<Image>(Owner(), nullptr);
  _hp = RefAt<Image>(Owner(), AC::LABEL_HP);
  _levelBg = RefAt<Image>(Owner(), AC::LABEL_LEVEL_BG);
  _level = RefAt<Text>(Owner(), AC::LABEL_LEVEL);
}

void UnitLabel::InitBase(Object& unit, int id, zorvo::SIDE side, int level, t2::engine::Color my,
                         t2::engine::Color our, t2::engine::Color opp) {
  _objTr = unit.Ref();
  // Must be set before the placing at the end, which reads it through ZOffset.
  _up = side == zorvo::SIDE::UP;
  const GameManager* session = GameManager::Instance();
  const bool ourSide = session && static_cast<uint8_t>(side) == session->MySide();
  _me = session && id == session->MyId();
  // The own unit takes precedence over the own side. Without a session both tests are false and
  // the label gets the opponent colour.
  _color = _me ? my : ourSide ? our : opp;
  if (Image* hp = _hp.Get()) hp->color = _color;
  if (Image* levelBg = _levelBg.Get()) levelBg->color = _color;
  if (Text* text = _level.Get()) text->text = std::to_string(level);
  SetWorldToCanvas(unit.Position());
}

void UnitLabel::SetHp(float fraction) {
  if (Image* hp = _hp.Get()) hp->fillAmount = fraction;
}

void UnitLabel::SetWorldToCanvas(Vec3 world) {
  // Added in world units before the projection: a unit at z 10 is labelled at 11 by a UnitView on
  // the up side and at 9 on the other, by an HpBar at 10.7 and 9.3.
  world.z += ZOffset();
  const Vec3 screen = PlaceOnScreen(world);
  if (auto* rt = _rectTr.Get()) rt->SetPivotScreenPoint({screen.x, screen.y});
}

// Placing waits for the late frame so that moves made in OnFrame already count. Once the unit is
// gone the label stays at its last place; it does not remove itself, that takes DestroySelf.
void UnitLabel::OnLateFrame() {
  Object* unit = _objTr.Get();
  if (!unit) return;
  SetWorldToCanvas(unit->Position());
  AfterPlace();
}

void UnitLabel::DestroySelf() { World::Get().Destroy(&Owner()); }

void UnitView::Init(Object& unit, int id, zorvo::UID, const std::string& name, zorvo::SIDE side, int level) {
  InitBase(unit, id, side, level, MyColor, OurColor, OppColor);
  SetName(name);
  // Needs _me from InitBase. Show(true) below activates the ring's objects for other units too,
  // but their images stay disabled.
  EnableImage(Owner(), AC::LABEL_COOLDOWN, _me);
  EnableImage(Owner(), AC::LABEL_COOLDOWN_BG, _me);
  Show(true);
}

void UnitView::Show(bool show) {
  for (const char* p : {AC::LABEL_NAME, AC::LABEL_HP, AC::LABEL_COOLDOWN, AC::LABEL_COOLDOWN_BG})
    Activate(Owner(), p, show);
  // This Image sits on the label object itself, so only the component is switched: the object
  // stays active and keeps following its unit while hidden.
  if (Image* bg = _bg.Get()) bg->SetEnabled(show);
  if (Image* levelBg = _levelBg.Get()) levelBg->SetEnabled(show);
  if (Text* level = _level.Get()) level->SetEnabled(show);
}

void UnitView::SetName(const std::string& name) {
  if (Object* o = Owner().Find(AC::LABEL_NAME))
    if (auto* t = o->Get<Text>()) t->text = RichName::Escape(name);
}

void UnitView::SetCooldown(float fraction) {
  if (Object* o = Owner().Find(AC::LABEL_COOLDOWN))
    if (auto* i = o->Get<Image>()) i->fillAmount = fraction;
}

void UnitView2::OnCreated() {
  UnitLabel::OnCreated();
  // Both badge positions are stored before AfterPlace can move anything; they are the two slots it
  // chooses from.
  if (Object* o = Owner().Find(AC::LABEL_CONCEAL_BK))
    if (auto* rt = o->Get<t2::engine::RectTransform>()) _concealLocalPos = rt->anchoredPosition;
  if (Object* o = Owner().Find(AC::LABEL_ENGINE_FIRE_BK))
    if (auto* rt = o->Get<t2::engine::RectTransform>()) _engineFireLocalPos = rt->anchoredPosition;
  ShowCooldown(false);
  ShowConceal(false);
  ShowEngineFire(false);
}

void UnitView2::Init(Object& unit, int id, zorvo::UID, const std::string& name, zorvo::SIDE side, int level) {
  InitBase(unit, id, side, level, MyColor, OurColor, OppColor);
  SetName(name);
  Colour(Owner(), AC::LABEL_CONCEAL_ICON, _color);
  Colour(Owner(), AC::LABEL_ENGINE_FIRE_ICON, _color);
  // Switched off here as well as in OnCreated, so a second Init does not carry over the ring or
  // badges of the earlier unit.
  ShowCooldown(false);
  ShowConceal(false);
  ShowEngineFire(false);
  Show(true);
}

// Leaves the badges' Image flags alone: after Show(false) and Show(true) a conceal badge that was
// on returns, and one that was off stays off.
void UnitView2::Show(bool show) {
  for (const char* p : {AC::LABEL_NAME, AC::LABEL_HP, AC::LABEL_COOLDOWN, AC::LABEL_COOLDOWN_BG,
                        AC::LABEL_CONCEAL_BK, AC::LABEL_ENGINE_FIRE_BK})
    Activate(Owner(), p, show);
  if (Image* bg = _bg.Get()) bg->SetEnabled(show);
  if (Image* levelBg = _levelBg.Get()) levelBg->SetEnabled(show);
  if (Text* level = _level.Get()) level->SetEnabled(show);
}

void UnitView2::SetName(const std::string& name) {
  if (Object* o = Owner().Find(AC::LABEL_NAME))
    if (auto* t = o->Get<Text>()) t->text = RichName::Escape(name);
}

// The fill is written even when the ring is hidden: (0.25, false) shows a quarter-filled ring, (1,
// true) fills it and hides it.
void UnitView2::SetCooldown(float fraction, bool enabled) {
  if (!_me) return;
  ShowCooldown(!enabled);
  if (Object* o = Owner().Find(AC::LABEL_COOLDOWN))
    if (auto* i = o->Get<Image>()) i->fillAmount = fraction;
}

void UnitView2::ShowCooldown(bool show) {
  for (const char* p : {AC::LABEL_COOLDOWN, AC::LABEL_COOLDOWN_BG, AC::LABEL_ICON}) EnableImage(Owner(), p, show);
}

void UnitView2::ShowConceal(bool show) {
  for (const char* p : {AC::LABEL_CONCEAL_BK, AC::LABEL_CONCEAL_ICON}) EnableImage(Owner(), p, show);
}

void UnitView2::ShowEngineFire(bool show) {
  for (const char* p : {AC::LABEL_ENGINE_FIRE_BK, AC::LABEL_ENGINE_FIRE_ICON}) EnableImage(Owner(), p, show);
}

// Closes the gap when only the fire badge is on by moving it into the conceal slot. With conceal
// also on, or fire off, it takes its own slot. Positions come from the stored values, so repeated
// calls do not drift.
void UnitView2::AfterPlace() {
  Object* conceal = Owner().Find(AC::LABEL_CONCEAL_BK);
  Object* fire = Owner().Find(AC::LABEL_ENGINE_FIRE_BK);
  auto* concealRt = conceal ? conceal->Get<t2::engine::RectTransform>() : nullptr;
  auto* fireRt = fire ? fire->Get<t2::engine::RectTransform>() : nullptr;
  if (!concealRt || !fireRt) return;
  const bool concealOn = ImageOn(Owner(), AC::LABEL_CONCEAL_BK);
  const bool fireOn = ImageOn(Owner(), AC::LABEL_ENGINE_FIRE_BK);
  concealRt->anchoredPosition = _concealLocalPos;
  fireRt->anchoredPosition = concealOn || !fireOn ? _engineFireLocalPos : _concealLocalPos;
}

void HpBar::Init(Object& unit, int id, zorvo::UID, zorvo::SIDE side, int level) {
  InitBase(unit, id, side, level, MyColor, OurColor, OppColor);
  Show(true);
}

void HpBar::Show(bool show) {
  Activate(Owner(), AC::LABEL_HP, show);
  if (Image* bg = _bg.Get()) bg->SetEnabled(show);
  if (Image* levelBg = _levelBg.Get()) levelBg->SetEnabled(show);
  if (Text* level = _level.Get()) level->SetEnabled(show);
}
