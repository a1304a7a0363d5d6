#include "client/lobby/reward_window.h"

#include "backend/analytics.h"
#include "backend/global.h"
#include "backend/helper.h"
#include "client/battle/res.h"
#include "client/battle/unit_controller.h"
#include "client/lobby/common/popup_window.h"
#include "client/lobby/lang.h"
#include "client/lobby/list_layout.h"
#include "client/lobby/lobby_manager.h"
#include "client/lobby/particle_effects_library.h"
#include "client/lobby/ui_builder.h"
#include "client/lobby/widgets.h"
#include "client/lobby/windows/window_kit.h"
#include "net/log.h"
#include "platform/engine/object.h"
#include "platform/engine/platform.h"
#include "platform/engine/resources.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_widgets.h"
#include "platform/engine/world.h"

using t2::engine::Button;
using t2::engine::Color;
using t2::engine::Component;
using t2::engine::Image;
using t2::engine::Object;
using t2::engine::ObjectRef;
using t2::engine::Quat;
using t2::engine::Resources;
using t2::engine::Text;
using t2::engine::Vec3;
using t2::engine::World;
using Engine = t2::engine::Platform;

namespace {

std::string N0(int64_t v) { return Engine::App().FormatNumber(static_cast<double>(v), 0); }

Object* Child(const Component& c, const char* path) { return c.Owner().Find(path); }

void SetText(const Component& c, const char* path, const std::string& text) {
  if (Object* o = Child(c, path))
    if (Text* t = o->Get<Text>()) t->text = text;
}

void Show(const Component& c, const char* path, bool on) {
  if (Object* o = Child(c, path)) o->SetActive(on);
}

}  // namespace

// ---- RewardItem ----

void RewardItem::Init(const RewardElement& element) {
  _element = element;
  const ItemElement& item = element.Item;
  SetText(*this, "Name", Lang::Get(::Name(item.Type)));
  SetText(*this, "Count", N0(static_cast<int64_t>(item.Count) * element.Multiple));
  const bool multiple = element.Multiple > 1;
  Show(*this, "MultipleBg", multiple);
  if (multiple) {
    SetText(*this, "MultipleBg/Multiple", "x " + N0(element.Multiple));
    window_kit::SpawnEffectUnder(EffectId::StarPoof, Owner());
  }
  Object* stars = Child(*this, "Stars");
  if (element.IsFirst) {
    Show(*this, "First", true);
    if (stars) stars->SetActive(false);
    window_kit::SpawnEffectUnder(EffectId::StarPoof, Owner());
  } else {
    Show(*this, "First", false);
    if (stars) {
      stars->SetActive(element.Rating > 0);
      if (auto* rating = stars->Get<StarRating>(); rating && element.Rating > 0) rating->Rating(element.Rating);
    }
    if (element.Rating > 0) window_kit::SpawnEffectUnder(EffectId::StarPoof, Owner());
  }
  if (Object* icon = Child(*this, "Icon"))
    if (auto* img = icon->Get<Image>()) img->sprite = Resources::LoadSprite(reward_windows::IconPath(item.Type));
}

// ---- UnitRewardItem ----

void UnitRewardItem::Init(const GachaRewardItem& item) {
  _item = item;
  const std::string unitName(zorvo::Name(item.Uid));
  SetText(*this, "Name", Lang::Get("unit_" + unitName));
  if (Object* old = _tank.Get()) World::Get().Destroy(old);
  Object* model = reward_windows::SpawnUnitModel(Owner(), item.Uid, {0, -62, -250}, MODEL_SCALE);
  _tank = model ? model->Ref() : ObjectRef{};
  if (Object* flag = Child(*this, "Flag"))
    if (auto* img = flag->Get<Image>()) img->sprite = Res::GetFlagSprite(item.Uid);
  Show(*this, "CountObj", item.Count > 0);
  if (item.Count > 0) SetText(*this, "CountObj/Count", "x" + N0(item.Count));
  Object* barObject = Child(*this, "PointBar");
  ProgressBar* bar = barObject ? barObject->Get<ProgressBar>() : nullptr;
  if (item.Mileage <= 0) {
    Show(*this, "Mileage", false);
    if (bar) reward_windows::ShowPromotionPoints(*bar, item.Uid);
  } else {
    Show(*this, "Mileage", true);
    SetText(*this, "Mileage", Helper::SpriteName(ItemType::Mileage) + " " + N0(item.Mileage));
    if (bar) bar->SetVisible(false);
  }
  if (Object* o = Child(*this, "Tier"))
    if (Text* label = o->Get<Text>()) reward_windows::ShowTier(*label, item.Uid);
  if (Object* old = _effect.Get()) World::Get().Destroy(old);
  _effect = {};
  if (item.IsPoint) return;
  // A whole unit stands on its zone wall for as long as the entry shows.
  if (Object* wall = window_kit::SpawnEffectWithoutLifetime(EffectId::BasicZoneWallPurple, Owner())) {
    wall->SetLocalPosition(WALL_POSITION);
    wall->SetLocalScale(WALL_SCALE);
    _effect = wall->Ref();
  }
}

// ---- RewardWindow ----

std::unique_ptr<Component> RewardWindow::Clone() const {
  auto copy = std::make_unique<RewardWindow>();
  copy->pfReward = pfReward;
  copy->pfUnit = pfUnit;
  copy->ParentPath = ParentPath;
  copy->SetEnabled(Enabled());
  return copy;
}

void RewardWindow::OnCreated() {
  if (Object* p = Owner().Find(ParentPath)) _parent = p->Ref();
  if (Object* ok = Owner().Find("Window/Ok"))
    if (auto* b = ok->Get<Button>())
      b->onClick.AddListener([this] {
        SpawnTrailEffect();
        if (auto* w = Get<PopupWindow>()) w->Close();
      });
  if (auto* w = Get<PopupWindow>()) w->OnInitEvent.AddListener([this](const std::any& arg) { OnInit(arg); });
}

void RewardWindow::OnInit(const std::any& arg) {
  window_kit::SpawnEffectUnder(EffectId::StarFieldSimple, Owner());
  const RewardParams* params = std::any_cast<RewardParams>(&arg);
  Object* parent = _parent.Get();
  if (!params || !parent) {
    Log::Error("RewardWindow: no reward parameters");
    return;
  }
  World& world = World::Get();
  if (const Object* tmpl = pfReward.Get())
    for (const RewardElement& element : params->Rewards) {
      Object& entry = world.Instantiate(*tmpl, parent);
      entry.SetActive(true);
      if (auto* item = entry.Get<RewardItem>()) item->Init(element);
      Analytics::Reward(params->Source, element.Item);
      _rewards.push_back(entry.Ref());
    }
  if (params->Units)
    if (const Object* tmpl = pfUnit.Get())
      for (const GachaRewardItem& unit : *params->Units) {
        if (unit.Uid == zorvo::UID::NONE) continue;
        Object& entry = world.Instantiate(*tmpl, parent);
        entry.SetActive(true);
        if (auto* item = entry.Get<UnitRewardItem>()) item->Init(unit);
        Analytics::UnitReward(RewardSource::UnitStage, unit.Uid, unit.Count);
      }
  if (auto* layout = parent->Get<ListLayout>()) layout->Arrange();
}

void RewardWindow::SpawnTrailEffect() {
  // The flight to the balances belongs to the lobby; without one the items simply stay.
  LobbyManager* lobby = LobbyManager::Instance;
  if (!lobby) return;
  std::vector<Object*> items;
  for (const ObjectRef& r : _rewards)
    if (Object* o = r.Get()) items.push_back(o);
  lobby->AddTrailEffect(items);
}

namespace reward_windows {

std::string IconPath(ItemType type) { return "Textures/Icons/" + std::string(::Name(type)); }

Object* SpawnUnitModel(Object& parent, zorvo::UID uid, Vec3 localPosition, float scale) {
  const Object* tmpl = Res::GetTemplate(uid);
  if (!tmpl) {
    Log::Error("no unit template for " + std::string(zorvo::Name(uid)));
    return nullptr;
  }
  Object& tank = World::Get().Instantiate(*tmpl, &parent);
  tank.SetActive(true);
  for (UnitController* c : tank.GetAllInChildren<UnitController>(true)) c->SetEnabled(false);
  tank.SetLocalPosition(localPosition);
  tank.SetRotation(Quat::Euler({0, 30, 0}));
  tank.SetLocalScale({scale, scale, scale});
  auto& turn = tank.Add<Rotator>();
  turn.ReverseY = true;
  turn.speed = StaticData::RotationSpeed;
  return &tank;
}

void ShowTier(Text& label, zorvo::UID uid) {
  const auto& tiers = Global::Static.UnitTier;
  auto tier = tiers.find(uid);
  const ::Tier t = tier == tiers.end() ? ::Tier::None : tier->second;
  label.text = std::string(::Name(t));
  const Rgba c = TierExtensions::GetColor(t);
  label.color = Color{c.r, c.g, c.b, c.a};
}

void ShowPromotionPoints(ProgressBar& bar, zorvo::UID uid) {
  const auto& units = Global::User.Units;
  auto it = units.find(uid);
  const int32_t points = it == units.end() ? 0 : it->second.Point;
  const bool active = it != units.end() && it->second.Lv > 0;
  const size_t row = active ? static_cast<size_t>(it->second.Plv + 1) : 0;
  const auto& table = Global::Static.PromotionTable;
  bar.SetVisible(true);
  bar.SetValue(points, row < table.size() ? table[row].Point : 0);
}

namespace {

void RegisterIcons() {
  for (int t = static_cast<int>(ItemType::None) + 1; t <= static_cast<int>(ItemType::Box1); ++t)
    Resources::RegisterSprite(IconPath(static_cast<ItemType>(t)));
}

}  // namespace

Object* RewardItemTemplate() {
  const char* path = "Prefabs/UI/RewardItem";
  if (Object* t = Resources::LoadTemplate(path)) return t;
  RegisterIcons();
  Resources::RegisterTemplate(path, [](Object& root) {
    root.Add<t2::engine::RectTransform>().sizeDelta = {220, 300};
    root.Add<Image>().color = Color{0.2f, 0.2f, 0.28f, 1};
    ui::Panel(root, "Icon", {0, 40}, {140, 140}).Get<Image>()->raycastTarget = false;
    ui::LabelObject(root, "Name", {0, 125}, {210, 40});
    ui::LabelObject(root, "Count", {0, -65}, {210, 50});
    Object& first = ui::Panel(root, "First", {-70, 110}, {80, 40}, Color{0.9f, 0.3f, 0.2f, 1});
    first.Get<Image>()->raycastTarget = false;
    ui::LabelObject(first, "Text", {0, 0}, {80, 40}, "1st");
    widgets::StarRow(root, "Stars", {0, -115}, 30);
    Object& multiple = ui::Panel(root, "MultipleBg", {70, 110}, {80, 40}, Color{0.9f, 0.7f, 0.1f, 1});
    multiple.Get<Image>()->raycastTarget = false;
    ui::LabelObject(multiple, "Multiple", {0, 0}, {80, 40});
    root.Add<RewardItem>();
  });
  return Resources::LoadTemplate(path);
}

Object* UnitRewardItemTemplate() {
  const char* path = "Prefabs/UI/UnitRewardItem";
  if (Object* t = Resources::LoadTemplate(path)) return t;
  Resources::RegisterTemplate(path, [](Object& root) {
    root.Add<t2::engine::RectTransform>().sizeDelta = {300, 360};
    root.Add<Image>().color = Color{0.2f, 0.2f, 0.28f, 1};
    ui::LabelObject(root, "Name", {0, 150}, {290, 45});
    ui::LabelObject(root, "Tier", {0, 110}, {290, 35});
    ui::Panel(root, "Flag", {-110, 150}, {50, 34}).Get<Image>()->raycastTarget = false;
    Object& count = ui::Rect(root, "CountObj", {100, -100}, {90, 45});
    ui::LabelObject(count, "Count", {0, 0}, {90, 45});
    widgets::ProgressBarAt(root, "PointBar", {0, -150}, {280, 36});
    ui::LabelObject(root, "Mileage", {0, -150}, {280, 40});
    root.Add<UnitRewardItem>();
  });
  return Resources::LoadTemplate(path);
}

Object* RewardTemplate() {
  return ui::PopupTemplate("RewardWindow", [](Object& root) {
    ui::PopupRoot(root);
    Object& box = ui::Panel(root, "Window", {0, 0}, {1400, 800}, Color{0.12f, 0.12f, 0.18f, 1});
    ui::LangLabel(box, "Title", {0, 340}, {1000, 80}, "reward");
    Object& parent = ui::Rect(box, "Parent", {-680, 280}, {1360, 560});
    parent.Get<t2::engine::RectTransform>()->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    auto& layout = parent.Add<ListLayout>();
    layout.Cell = {300, 360};
    layout.Spacing = {20, 20};
    layout.Columns = 4;
    ui::MakeButton(box, "Ok", {0, -330}, {300, 90}, "ok", true);
    auto& window = root.Add<RewardWindow>();
    window.pfReward = RewardItemTemplate()->Ref();
    window.pfUnit = UnitRewardItemTemplate()->Ref();
  });
}

}  // namespace reward_windows
