/*
 * Builds and fills the reward popup. The template functions at the end lay out the popup and its
 * two entry kinds, and the components find their labels and images through the object names those
 * templates give. When the popup's init event fires, RewardWindow clones one entry per reward into
 * the list, lets the entry fill itself, reports the grant to analytics and finally arranges the
 * list. References to the item entries are kept, so that the Ok button can hand them to the
 * lobby's trail effect before the popup closes.
 */
#include "client/lobby/reward_window.h"

#include "backend/analytics.h"
#include "backend/global.h"
#include "backend/helper.h"
#include "client/battle/res.h"
#include "client/lobby/common/popup_window.h"
#include "client/lobby/lang.h"
#include "client/lobby/list_layout.h"
#include "client/lobby/lobby_manager.h"
#include "client/lobby/particle_effects_library.h"
#include "client/lobby/ui_builder.h"
#include "client/lobby/widgets.h"
#include "client/lobby/windows/window_kit.h"
#include "net/log.h"
#include "client/lobby/engine_names.h"

using window_kit::N0;
using window_kit::SetText;
using window_kit::Show;

// ---- RewardItem ----

void RewardItem::Init(const RewardElement& element) {
  // The element is kept because TrailItemType() answers from it later, when the entry is used as a
  // trail source.
  _element = element;
  const ItemElement& item = element.Item;
  SetText(Owner(), "Name", Lang::Get(::Name(item.Type)));
  // The cast comes before the multiplication, so the product is formed in 64 bits. A Count of 50
  // with Multiple 3 shows 150 here and "x 3" on the badge.
  SetText(Owner(), "Count", N0(static_cast<int64_t>(item.Count) * element.Multiple));
  const bool multiple = element.Multiple > 1;
  Show(Owner(), "MultipleBg", multiple);
  if (multiple) {
    SetText(Owner(), "MultipleBg/Multiple", "x " + N0(element.Multiple));
    window_kit::SpawnEffectUnder(EffectId::StarPoof, Owner());
  }
  Object* stars = Owner().Find("Stars");
  // The first-time badge and the star row exclude each other: a first reward hides the stars
  // whatever its Rating. Otherwise a Rating of 0 hides the row and spawns no effect, while a
  // Rating of 2 shows the row set to 2.
  if (element.IsFirst) {
    Show(Owner(), "First", true);
    if (stars) stars->SetActive(false);
    window_kit::SpawnEffectUnder(EffectId::StarPoof, Owner());
  } else {
    Show(Owner(), "First", false);
    if (stars) {
      stars->SetActive(element.Rating > 0);
      if (auto* rating = stars->Get<StarRating>(); rating && element.Rating > 0) rating->Rating(element.Rating);
    }
    if (element.Rating > 0) window_kit::SpawnEffectUnder(EffectId::StarPoof, Owner());
  }
  // The sprite is looked up by the path that RegisterIcons registered for this type, so both must
  // go through IconPath.
  if (auto* icon = window_kit::At<Image>(*this, "Icon")) icon->sprite = Resources::LoadSprite(reward_windows::IconPath(item.Type));
}

// ---- UnitRewardItem ----

void UnitRewardItem::Init(const GachaRewardItem& item) {
  _item = item;
  const std::string unitName(zorvo::Name(item.Uid));
  SetText(Owner(), "Name", Lang::Get("unit_" + unitName));
  // Init may run again on the same entry, so the model of the previous unit is destroyed before
  // another is made. When no model comes back, the reference is emptied instead of pointing at the
  // destroyed one.
  if (Object* old = _tank.Get()) World::Get().Destroy(old);
  Object* model = window_kit::UnitModel(Owner(), item.Uid, {0, -62, -250}, MODEL_SCALE);
  _tank = model ? model->Ref() : ObjectRef{};
  if (auto* flag = window_kit::At<Image>(*this, "Flag")) flag->sprite = Res::GetFlagSprite(item.Uid);
  Show(Owner(), "CountObj", item.Count > 0);
  if (item.Count > 0) SetText(Owner(), "CountObj/Count", "x" + N0(item.Count));
  auto* bar = window_kit::At<ProgressBar>(*this, "PointBar");
  // Mileage text and point bar occupy the same spot in the template, so exactly one of them is
  // shown. ShowPromotionPoints makes the bar visible again, which matters when an entry is reused
  // after showing mileage.
  if (item.Mileage <= 0) {
    Show(Owner(), "Mileage", false);
    if (bar) reward_windows::ShowPromotionPoints(*bar, item.Uid);
  } else {
    Show(Owner(), "Mileage", true);
    SetText(Owner(), "Mileage", Helper::SpriteName(ItemType::Mileage) + " " + N0(item.Mileage));
    if (bar) bar->SetVisible(false);
  }
  if (auto* tier = window_kit::At<Text>(*this, "Tier")) reward_windows::ShowTier(*tier, item.Uid);
  // The old wall goes before the early return below, so an entry that turns from a whole unit into
  // points does not keep it.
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
  // Only the configuration is copied. The list parent and the entry references belong to one popup
  // instance; the copy gets its own in OnCreated and OnInit.
  auto copy = std::make_unique<RewardWindow>();
  copy->pfReward = pfReward;
  copy->pfUnit = pfUnit;
  copy->ParentPath = ParentPath;
  copy->SetEnabled(Enabled());
  return copy;
}

void RewardWindow::OnCreated() {
  if (Object* p = Owner().Find(ParentPath)) _parent = p->Ref();
  // The trail starts before the close, while the entries it flies from still stand.
  window_kit::OnClick(Owner(), "Window/Ok", [this] {
    SpawnTrailEffect();
    window_kit::Close(*this);
  });
  // Filling waits for the popup's init event, because that event carries the reward argument.
  if (auto* w = Get<PopupWindow>()) w->OnInitEvent.AddListener([this](const std::any& arg) { OnInit(arg); });
}

void RewardWindow::OnInit(const std::any& arg) {
  window_kit::SpawnEffectUnder(EffectId::StarFieldSimple, Owner());
  // The pointer form of any_cast gives null for an empty or differently typed argument instead of
  // throwing, so the check below handles both.
  const RewardParams* params = std::any_cast<RewardParams>(&arg);
  Object* parent = _parent.Get();
  if (!params || !parent) {
    Log::Error("RewardWindow: no reward parameters");
    return;
  }
  // Without the template the whole loop is skipped, analytics included. With it, each reward is
  // reported even if its entry lacks a RewardItem.
  if (const Object* tmpl = pfReward.Get())
    for (const RewardElement& element : params->Rewards) {
      Object& entry = ui::AddEntry(*tmpl, *parent);
      if (auto* item = entry.Get<RewardItem>()) item->Init(element);
      Analytics::Reward(params->Source, element.Item);
      _rewards.push_back(entry.Ref());
    }
  // Units is optional, and an absent list simply adds nothing. Unit entries are not put into
  // _rewards, so only item entries take part in the trail effect.
  if (params->Units)
    if (const Object* tmpl = pfUnit.Get())
      for (const GachaRewardItem& unit : *params->Units) {
        if (unit.Uid == zorvo::UID::NONE) continue;
        if (auto* item = ui::AddEntry(*tmpl, *parent).Get<UnitRewardItem>()) item->Init(unit);
        Analytics::UnitReward(RewardSource::UnitStage, unit.Uid, unit.Count);
      }
  // Arranging comes last, when all entries have been added to the parent.
  ui::Arrange(*parent);
}

void RewardWindow::SpawnTrailEffect() {
  // The flight to the balances belongs to the lobby; without one the items simply stay.
  LobbyManager* lobby = LobbyManager::Instance;
  if (!lobby) return;
  std::vector<Object*> items;
  // References are resolved at the time of the click, and entries destroyed since then are left
  // out.
  for (const ObjectRef& r : _rewards)
    if (Object* o = r.Get()) items.push_back(o);
  lobby->AddTrailEffect(items);
}

namespace reward_windows {

std::string IconPath(ItemType type) { return "Textures/Icons/" + std::string(::Name(type)); }

// A unit missing from the tier table is shown with the name and colour of Tier::None.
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
  // Plv + 1 is the row of the next step: an activated unit with Plv 2 is measured against row 3. A
  // unit with no record, or with Lv 0, uses row 0, though a recorded one still shows the points it
  // holds.
  const size_t row = active ? static_cast<size_t>(it->second.Plv + 1) : 0;
  const auto& table = Global::Static.PromotionTable;
  bar.SetVisible(true);
  // The bounds check keeps a unit beyond the last row from reading past the table; its maximum is
  // then passed as 0.
  bar.SetValue(points, row < table.size() ? table[row].Point : 0);
}

namespace {

void RegisterIcons() {
  // Runs from the type after None up to and including Box1. A type numbered after Box1 would get
  // no registered icon unless this bound is moved.
  for (int t = static_cast<int>(ItemType::None) + 1; t <= static_cast<int>(ItemType::Box1); ++t)
    Resources::RegisterSprite(IconPath(static_cast<ItemType>(t)));
}

}  // namespace

// Object names here are the paths RewardItem::Init looks up, including the nested
// "MultipleBg/Multiple", so a rename must be made in both places.
Object* RewardItemTemplate() {
  RegisterIcons();
  return ui::EntryTemplate("RewardItem", [](Object& root) {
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
}

// UnitRewardItem::Init finds these children by name. Flag, PointBar and Tier are checked for null
// there.
Object* UnitRewardItemTemplate() {
  return ui::EntryTemplate("UnitRewardItem", [](Object& root) {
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
}

Object* RewardTemplate() {
  return ui::PopupTemplate("RewardWindow", [](Object& root) {
    ui::PopupRoot(root);
    Object& box = ui::Panel(root, "Window", {0, 0}, {1400, 800}, Color{0.12f, 0.12f, 0.18f, 1});
    ui::LangLabel(box, "Title", {0, 340}, {1000, 80}, "reward");
    Object& parent = ui::Rect(box, "Parent", {-680, 280}, {1360, 560});
    parent.Get<t2::engine::RectTransform>()->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    auto& layout = parent.Add<ListLayout>();
    // The cell matches the 300 by 360 unit entry, and the 220 by 300 item entry fits inside it.
    // Four columns take 4 * 300 + 3 * 20 = 1260 of the parent's 1360 width.
    layout.Cell = {300, 360};
    layout.Spacing = {20, 20};
    layout.Columns = 4;
    ui::MakeButton(box, "Ok", {0, -330}, {300, 90}, "ok", true);
    auto& window = root.Add<RewardWindow>();
    // Clone carries these two references into its copy, which is how a copied popup finds its
    // entry templates.
    window.pfReward = RewardItemTemplate()->Ref();
    window.pfUnit = UnitRewardItemTemplate()->Ref();
  });
}

}  // namespace reward_windows
