/*
 * Runs the gacha popup, with draw groups on one tab and mileage items on the other, and the popups
 * for rates and drawn units. The first frame builds both tabs from the static tables and the
 * player's units. A group card checks the gems and sends the draw; the reply replaces the player's
 * data in Global::User before the mileage list, the result popup and the lobby are updated. Rates
 * and results reach their popups as a std::any whose type must match what the receiver unpacks.
 * The templates at the end create the child names that the components look up by path.
 */
#include "client/lobby/windows/gacha_window.h"

#include "backend/analytics.h"
#include "backend/http_request.h"
#include "backend/lobby_api.h"
#include "client/battle/res.h"
#include "client/lobby/common/popup_manager.h"
#include "client/lobby/common/popup_window.h"
#include "client/lobby/demo_tank.h"
#include "client/lobby/go_instances.h"
#include "client/lobby/lang.h"
#include "client/lobby/list_layout.h"
#include "client/lobby/lobby_manager.h"
#include "client/lobby/reward_window.h"
#include "client/lobby/particle_effects_library.h"
#include "client/lobby/ui_builder.h"
#include "client/lobby/windows/garage_window.h"
#include "client/lobby/windows/window_kit.h"
#include "platform/engine/app_info.h"
#include "platform/engine/platform.h"
#include "platform/engine/resources.h"
#include "platform/engine/world.h"
#include "sim/data/uid_extensions.h"

#include "client/lobby/engine_names.h"

using namespace window_kit;

namespace {

constexpr const char* GROUP_CARD = "Prefabs/UI/GachaGroupElement";
constexpr const char* RATE_ROW = "Prefabs/UI/ProbabilityItem";
constexpr Color GREY{0.5f, 0.5f, 0.5f, 1};

// Countdowns use the unscaled clock, so pausing or slowing the game time does not stretch an
// offer.
double Unscaled() { return World::Get().Time().unscaledTime; }

std::string UnitName(zorvo::UID uid) { return Lang::Get("unit_" + std::string(zorvo::Name(uid))); }

}  // namespace

// ---- GachaWindow ----

void GachaWindow::OnCreated() {
  window_kit::OnClick(Owner(), "Window/Close", [this] { OnClose(); });
  OnTabs(Owner(), [this](int32_t i) { OnSelect(i); });
}

// Both tabs are filled before the first one is selected.
void GachaWindow::OnFirstFrame() {
  _flag.Show({GameUiResource::Gem, GameUiResource::Gold, GameUiResource::Mileage});
  Initialize();
  OnSelect(0);
}

// OnClose calls this too, so the top bar is restored before the popup closes.
void GachaWindow::OnDestroyed() {
  _flag.Restore();
}

// View 0 receives the group cards and view 1 the mileage items. With fewer than two scroll views
// nothing is built.
void GachaWindow::Initialize() {
  const auto views = ScrollViews(Owner());
  if (views.size() < 2) return;
  const Object* card = Resources::LoadTemplate(GROUP_CARD);
  Object* groups = views[0]->Find("Viewport/Content");
  if (card && groups)
    for (const auto& [uid, group] : Global::Static.GachaTable) {
      Object& o = World::Get().Instantiate(*card, groups);
      // The new card is already counted as a child, so its index is ChildCount() - 1, laid out
      // three to a row. The fifth card has index 4, thus column 1 and row 1, which puts it at x =
      // -560 + 560 = 0 and y = 350 - 620 = -270.
      if (auto* rt = o.Get<RectTransform>())
        rt->anchoredPosition = {-560.0f + 560 * static_cast<float>((groups->ChildCount() - 1) % 3),
                                350.0f - 620 * static_cast<float>((groups->ChildCount() - 1) / 3)};
      // The card is switched on before Init, because Init may switch it off again when the offer
      // is over or its group is missing.
      o.SetActive(true);
      if (auto* element = o.Get<GachaGroupElement>()) element->Init(uid);
    }
  Object* usa = views[1]->Find("Viewport/Content/USA/Units");
  Object* german = views[1]->Find("Viewport/Content/German/Units");
  for (const auto& [uid, unit] : Global::User.Units) {
    auto tier = Global::Static.UnitTier.find(uid);
    if (tier == Global::Static.UnitTier.end()) {
      Log::Error("gacha: " + std::string(zorvo::Name(uid)) + " is not in the tier table, skipped");
      continue;
    }
    // Epic units get no mileage item.
    if (tier->second == Tier::Epic) continue;
    const auto nation = UIDExtensions::GetNation(uid);
    // A unit of another nation, or one whose container was not found, ends up with a null parent
    // and is passed over.
    Object* parent = nation == zorvo::NATION::U ? usa : nation == zorvo::NATION::G ? german : nullptr;
    if (parent) AddVehicle(*parent, uid);
  }
}

// Reuses the garage's mileage item. It is placed after being attached to the parent and takes its
// cost from the static data, the same for each unit.
void GachaWindow::AddVehicle(Object& parent, zorvo::UID uid) {
  const Object* tmpl = garage_windows::MileageItemTemplate();
  if (!tmpl) return;
  Object& item = World::Get().Instantiate(*tmpl, &parent);
  garage_windows::PlaceInGrid(item, parent, 5, 300, 430);
  item.SetActive(true);
  if (auto* mileage = item.Get<UnitMileageItem>()) mileage->Init(uid, StaticData::MileageUnitCost);
}

// Updates the existing items in place after a draw instead of rebuilding the list.
void GachaWindow::RefreshMileage() {
  for (UnitMileageItem* item : Owner().GetAllInChildren<UnitMileageItem>(true)) item->UpdateUI();
}

void GachaWindow::OnSelect(int32_t index) { SelectView(ScrollViews(Owner()), index, _lastSelected); }

// The lobby cleared the preview tank when it opened this popup, so the current unit is spawned
// again here. Close comes last, once the top bar and the preview are back.
void GachaWindow::OnClose() {
  OnDestroyed();
  if (DemoTank* demo = GoInstances::DemoTank()) demo->SpawnCurrentUnit();
  Close(*this);
}

// ---- GachaGroupElement ----

void GachaGroupElement::OnCreated() {
  window_kit::OnClick(Owner(), "Probabilities", [this] { OnClickProbabilities(); });
  window_kit::OnClick(Owner(), "Draw1", [this] { OnClickDraw(1); });
  window_kit::OnClick(Owner(), "Draw10", [this] { OnClickDraw(10); });
}

// UID::NONE stands for the general group: it gets a plain title and returns before the countdown,
// model and flag are set up. A featured group needs an entry in the gacha table and an end date
// that has not passed, otherwise its card is hidden.
void GachaGroupElement::Init(zorvo::UID uid) {
  _uid = uid;
  const Object& o = Owner();
  if (uid == zorvo::UID::NONE) {
    Show(o, "NameObj", false);
    SetText(o, "Title", "Units");
    return;
  }
  auto group = Global::Static.GachaTable.find(uid);
  if (group == Global::Static.GachaTable.end()) {
    Log::Error("gacha: no group " + std::string(zorvo::Name(uid)));
    Owner().SetActive(false);
    return;
  }
  Show(o, "NameObj", true);
  Show(o, "IconObj", false);
  SetText(o, "Title", "Special Featured - <color=yellow>" + UnitName(uid) + "</color>");
  // The offer's end is a UTC time, as the server compares it.
  const double remaining = static_cast<double>((group->second.EndDate - DateTime::UtcNow()).count()) / 1000.0;
  if (remaining < 0) {
    Owner().SetActive(false);
    return;
  }
  // The seconds left and the clock reading below form one fixed starting point. OnFrame subtracts
  // the time passed since then, so no rounding error builds up from frame to frame.
  _diff = remaining;
  SetText(o, "NameObj/Name", Helper::TimeFormat(static_cast<int64_t>(remaining), TimeFormatType::Full2));
  _lastTime = Unscaled();
  _counting = true;
  if (Object* model = UnitModel(Owner(), uid, {0, -90, -250}, 400)) _tank = model->Ref();
  if (auto* flag = At<Image>(o, "Flag")) flag->sprite = Res::GetFlagSprite(uid);
}

// With _diff at 90.5 and 30.2 seconds passed, 60.3 are left and the text is made from 60, since
// the cast drops the fraction. Cards without a countdown leave at once.
void GachaGroupElement::OnFrame() {
  if (!_counting) return;
  const double passed = Unscaled() - _lastTime;
  const double left = _diff - passed;
  // The end is checked every frame, so an offer that is over leaves within a frame.
  if (left < 0) {
    _counting = false;
    Owner().SetActive(false);
    return;
  }
  // Until INTERVAL has passed, the text written by Init stays.
  if (passed >= INTERVAL)
    SetText(Owner(), "NameObj/Name", Helper::TimeFormat(static_cast<int64_t>(left), TimeFormatType::Full2));
}

void GachaGroupElement::OnClickProbabilities() {
  if (PopupManager* pm = GoInstances::PopupManager()) pm->Open("ProbabilityWindow", std::any(_uid));
}

// The gems needed grow with the number of draws, so ten draws need ten times GachaGemCost; a
// balance of exactly that amount is enough. Nothing is deducted locally, as the new storage comes
// with the reply.
void GachaGroupElement::OnClickDraw(int32_t count) {
  if (Held(ItemType::Gem) < count * StaticData::GachaGemCost) {
    Toast("Insufficient Gem");
    return;
  }
  auto req = Helper::NewReq<DrawGachaReq>();
  req.Uid = _uid;
  req.Cost = ItemElement{ItemType::Gem, count};
  StartRoutine(HttpRequest::Call(req, [this](TransportResult r, const std::string& b) { CallbackDrawGacha(r, b); }));
}

void GachaGroupElement::CallbackDrawGacha(TransportResult result, const std::string& body) {
  // A failed call or unreadable reply gives no value, and the player's data then stays as it was.
  auto ack = Reply<DrawGachaAck>(result, body, "error DrawGachaReq");
  if (!ack) return;
  // These are replaced whole by the server's state, and this has to happen before the refreshes
  // below, which would otherwise show the old values.
  Global::User.Storage = ack->Storage;
  Global::User.Units = ack->Units;
  Global::User.Achievements = ack->Achievements;
  // The draw changed units' points: the mileage list shows what they still need.
  if (GachaWindow* window = Owner().GetInParent<GachaWindow>()) window->RefreshMileage();
  Analytics::Gacha(ack->Uid, ack->Cost);
  if (PopupManager* pm = GoInstances::PopupManager()) pm->Open("GachaResultWindow", std::any(ack->Rewards));
  RefreshLobby();
}

// ---- ProbabilityWindow ----

void ProbabilityWindow::OnCreated() {
  // The popup's argument arrives through the PopupWindow event, so the rows are built in OnInit
  // and not on creation.
  if (auto* w = Get<PopupWindow>()) w->OnInitEvent.AddListener([this](const std::any& arg) { OnInit(arg); });
  window_kit::OnClick(Owner(), "Window/Close", [this] { Close(*this); });
}

void ProbabilityWindow::OnInit(const std::any& arg) {
  // A missing argument falls back to NONE, which is then looked up like any other group; the popup
  // closes if the table has no such entry.
  _uid = Arg<zorvo::UID>(arg).value_or(zorvo::UID::NONE);
  auto group = Global::Static.GachaTable.find(_uid);
  Object* parent = Owner().Find("Window/Parent");
  const Object* row = Resources::LoadTemplate(RATE_ROW);
  if (group == Global::Static.GachaTable.end() || !parent || !row) {
    Log::Error("gacha rates: no group " + std::string(zorvo::Name(_uid)));
    Close(*this);
    return;
  }
  // Each unit gets two rows, first its point rate and then its unit rate, so three units make six
  // rows.
  for (const UnitGachaElement& element : group->second.Items)
    for (bool isUnit : {false, true}) {
      Object& o = World::Get().Instantiate(*row, parent);
      // The new row is already counted, so the first sits at 340 and each later one 52 lower; the
      // third is at 340 - 104 = 236.
      if (auto* rt = o.Get<RectTransform>())
        rt->anchoredPosition = {0, 340.0f - 52 * static_cast<float>(parent->ChildCount() - 1)};
      o.SetActive(true);
      if (auto* item = o.Get<ProbabilityItem>()) item->Init(element, isUnit, _uid);
    }
}

void ProbabilityItem::Init(const UnitGachaElement& element, bool isUnit, zorvo::UID uid) {
  const Object& o = Owner();
  SetText(o, "Tier", TierText(element.Uid).value_or(""));
  SetText(o, "Name", UnitName(element.Uid));
  auto unit = Global::User.Units.find(element.Uid);
  // Having an entry is not enough: a unit still at level 0 is shown as not found.
  const bool found = unit != Global::User.Units.end() && unit->second.Lv > 0;
  SetText(o, "Found", found ? "<color=yellow>Found</color>" : "<color=grey>Not Found</color>");
  SetText(o, "PointType", isUnit ? "Unit" : "Point");
  // The table's rate is only given a percent sign and not scaled, so a stored 2.5 means 2.5
  // percent.
  const float rate = isUnit ? element.UnitRate : element.PointRate;
  SetText(o, "Rate", t2::engine::Platform::App().FormatNumber(rate, 4) + "%");
  // Both rows of the group's featured unit are marked green.
  if (element.Uid == uid)
    if (auto* bg = Get<Image>()) bg->color = Color{0, 1, 0, 1};
}

// ---- GachaResultWindow ----

void GachaResultWindow::OnCreated() {
  if (auto* w = Get<PopupWindow>()) w->OnInitEvent.AddListener([this](const std::any& arg) { OnInit(arg); });
  window_kit::OnClick(Owner(), "Window/Ok", [this] { Close(*this); });
}

void GachaResultWindow::OnInit(const std::any& arg) {
  // The pointer form of any_cast gives null on a type mismatch instead of throwing, so the
  // argument must hold exactly this vector type. On a failure the popup stays open without entries
  // and can be left with Ok.
  const auto* rewards = std::any_cast<std::vector<GachaRewardItem>>(&arg);
  Object* parent = Owner().Find("Window/UnitParent");
  const Object* tmpl = reward_windows::UnitRewardItemTemplate();
  if (!rewards || !parent || !tmpl) {
    Log::Error("GachaResultWindow: no draw results");
    return;
  }
  for (const GachaRewardItem& reward : *rewards) {
    Object& entry = World::Get().Instantiate(*tmpl, parent);
    entry.SetActive(true);
    if (auto* item = entry.Get<UnitRewardItem>()) item->Init(reward);
    // Each reward is reported separately, in addition to the draw itself, which CallbackDrawGacha
    // reports.
    Analytics::UnitReward(RewardSource::Gacha, reward.Uid, reward.Count);
  }
  // The layout is arranged once, after all entries have been added.
  if (auto* layout = parent->Get<ListLayout>()) layout->Arrange();
  SpawnEffectUnder(EffectId::FireworkBlueCluster, Owner());
}

// ---- templates ----

namespace gacha_windows {

namespace {

// An already registered template is kept, so repeated calls do no harm.
void GroupCardTemplate() {
  if (Resources::LoadTemplate(GROUP_CARD)) return;
  Resources::RegisterTemplate(GROUP_CARD, [](Object& root) {
    auto& rt = root.Add<RectTransform>();
    // Cards are spaced 560 by 620 in Initialize, which leaves a gap of 40 both ways; changing this
    // size means changing those steps too.
    rt.sizeDelta = {520, 580};
    root.Add<Image>().color = Color{0.25f, 0.25f, 0.3f, 1};
    ui::LabelObject(root, "Title", {0, 250}, {500, 60});
    Object& name = ui::Rect(root, "NameObj", {0, 190}, {500, 50});
    ui::LabelObject(name, "Name", {0, 0}, {500, 50});
    // The icon and the flag are only decoration and do not catch pointer input.
    ui::Panel(root, "IconObj", {0, 60}, {200, 200}, GREY).Get<Image>()->raycastTarget = false;
    ui::Panel(root, "Flag", {-210, 250}, {60, 40}).Get<Image>()->raycastTarget = false;
    ui::MakeButton(root, "Probabilities", {0, -130}, {300, 60}, "Rates");
    ui::MakeButton(root, "Draw1", {-125, -230}, {230, 90}, "x1");
    ui::MakeButton(root, "Draw10", {125, -230}, {230, 90}, "x10");
    root.Add<GachaGroupElement>();
  });
}

void RateRowTemplate() {
  if (Resources::LoadTemplate(RATE_ROW)) return;
  Resources::RegisterTemplate(RATE_ROW, [](Object& root) {
    auto& rt = root.Add<RectTransform>();
    // At a height of 48 the rows' step of 52 leaves a gap of 4.
    rt.sizeDelta = {1100, 48};
    root.Add<Image>().color = Color{0.2f, 0.2f, 0.25f, 1};
    ui::LabelObject(root, "Tier", {-450, 0}, {180, 46});
    ui::LabelObject(root, "Name", {-230, 0}, {260, 46});
    ui::LabelObject(root, "Found", {20, 0}, {220, 46});
    ui::LabelObject(root, "PointType", {220, 0}, {160, 46});
    ui::LabelObject(root, "Rate", {420, 0}, {220, 46});
    root.Add<ProbabilityItem>();
  });
}

}  // namespace

Object* GachaTemplate() {
  // The card and mileage templates are registered along with the window, since Initialize
  // instantiates them when the popup opens.
  GroupCardTemplate();
  garage_windows::MileageItemTemplate();
  return ui::PopupTemplate("GachaWindow", [](Object& root) {
    ui::PopupRoot(root);
    Object& box = ui::Panel(root, "Window", {0, 0}, {1700, 1000}, Color{0.15f, 0.15f, 0.2f, 1});
    Object& tabs = ui::Rect(box, "Tabs", {0, 440}, {1600, 90});
    ui::MakeButton(tabs, "Tab0", {-600, 0}, {300, 80}, "gacha", true);
    ui::MakeButton(tabs, "Tab1", {-280, 0}, {300, 80}, "Mileage");
    Object& groups = ui::Panel(box, "SV0", {0, -40}, {1600, 800}, Color{0.1f, 0.1f, 0.12f, 1});
    auto& scroll = groups.Add<t2::engine::ScrollView>();
    scroll.horizontal = false;
    Object& viewport = ui::Fill(groups, "Viewport");
    // Two rows of cards take 620 + 580 = 1200 of this height of 1300, more than the 800 of the
    // view, hence the vertical scrolling.
    Object& content = ui::Rect(viewport, "Content", {0, 0}, {1600, 1300});
    auto* crt = content.Get<RectTransform>();
    // Anchors and pivot at the top centre keep the content's upper edge at the top of the
    // viewport.
    crt->SetAnchors({0.5f, 1}, {0.5f, 1});
    crt->pivot = {0.5f, 1};
    scroll.content = crt->RefAs<RectTransform>();
    garage_windows::NationScrollView(box, "SV1", 1600, 800);
    ui::MakeButton(box, "Close", {800, 460}, {90, 90}, "X");
    root.Add<GachaWindow>();
  });
}

Object* ResultTemplate() {
  return ui::PopupTemplate("GachaResultWindow", [](Object& root) {
    ui::PopupRoot(root);
    Object& box = ui::Panel(root, "Window", {0, 0}, {1600, 900}, Color{0.12f, 0.12f, 0.18f, 1});
    Object& parent = ui::Rect(box, "UnitParent", {-780, 400}, {1560, 760});
    auto& layout = parent.Add<ListLayout>();
    // Five columns take 5 * 290 + 4 * 20 = 1530 of the 1560 width, and two rows take 740 of the
    // 760 height, so ten entries fit.
    layout.Cell = {290, 360};
    layout.Spacing = {20, 20};
    layout.Columns = 5;
    ui::MakeButton(box, "Ok", {0, -390}, {300, 90}, "ok", true);
    root.Add<GachaResultWindow>();
  });
}

Object* ProbabilityTemplate() {
  // ProbabilityWindow::OnInit closes the popup when the row template cannot be loaded, so it is
  // registered first.
  RateRowTemplate();
  return ui::PopupTemplate("ProbabilityWindow", [](Object& root) {
    ui::PopupRoot(root);
    Object& box = ui::Panel(root, "Window", {0, 0}, {1200, 1000}, Color{0.15f, 0.15f, 0.2f, 1});
    ui::Rect(box, "Parent", {0, 0}, {1100, 800});
    ui::MakeButton(box, "Close", {550, 450}, {90, 90}, "X");
    root.Add<ProbabilityWindow>();
  });
}

}  // namespace gacha_windows
