/*
 * Fills the unit-stage popup with one item per unit stage, starts a battle from an item and claims
 * the reward when the popup is next entered. The template builders make named child objects and
 * the components find them again by path, so a name in a builder and its lookup must change
 * together. The window creates the items and hands each its stage element; an item then draws
 * itself from the shared user record and the static tables. Server replies are written into that
 * record, and what there is to claim after a battle comes from battle_claims.
 */
#include "client/lobby/unit_stage_window.h"

#include "backend/analytics.h"
#include "backend/global.h"
#include "backend/helper.h"
#include "backend/http_request.h"
#include "backend/lobby_api.h"
#include "client/battle/res.h"
#include "client/lobby/battle_claims.h"
#include "client/lobby/common/popup_manager.h"
#include "client/lobby/common/runtime_data.h"
#include "client/lobby/go_instances.h"
#include "client/lobby/lang.h"
#include "client/lobby/list_layout.h"
#include "client/lobby/lobby_manager.h"
#include "client/lobby/reward_window.h"
#include "client/lobby/stage_window.h"
#include "client/lobby/ui_builder.h"
#include "client/lobby/widgets.h"
#include "client/lobby/windows/window_kit.h"
#include "net/log.h"
#include "client/lobby/engine_names.h"

using window_kit::SetText;
using window_kit::Show;

namespace {

constexpr int32_t STAGE_PANELS = 11;  // Gem, Gold and Energy
constexpr const char* LOCKED_BACKGROUND = "Textures/Btn_Weapon_null";
constexpr const char* OPEN_BACKGROUND = "Textures/Btn_ThirdMenu2";
constexpr const char* COST = "Info/Cost";  // hidden with Info while the stage is locked

}  // namespace

// ---- UnitStageItem ----

void UnitStageItem::OnCreated() {
  window_kit::OnClick(Owner(), "UnitButton", [this] { OnClick(); });
}

// May run again on the same item: the old model is destroyed first, or two tanks would stand on
// one card. When no model can be made `_tank` is left empty, so the next call has nothing to
// destroy.
void UnitStageItem::Init(const StageUnitElement& element) {
  _element = element;
  SetText(Owner(), "Name", Lang::Get("unit_" + std::string(zorvo::Name(element.Uid))));
  if (Object* old = _tank.Get()) World::Get().Destroy(old);
  Object* model = window_kit::UnitModel(Owner(), element.Uid, {0, -70, -250}, MODEL_SCALE);
  _tank = model ? model->Ref() : ObjectRef{};
  if (auto* flag = window_kit::At<Image>(*this, "Flag")) flag->sprite = Res::GetFlagSprite(element.Uid);
  UpdateUI();
}

// Draws one of three states: promotion at its top, stage locked, stage open. The first two return
// early, so the day's tries are only looked at for an open stage.
void UnitStageItem::UpdateUI() {
  ::User& user = Global::User;
  // `find` is used so that drawing a unit the user does not own adds no entry; a default Unit
  // stands in for it.
  auto owned = user.Units.find(_element.Uid);
  const ::Unit unit = owned == user.Units.end() ? ::Unit{} : owned->second;
  if (auto* tier = window_kit::At<Text>(*this, "Tier")) reward_windows::ShowTier(*tier, _element.Uid);
  SetText(Owner(), COST, window_kit::Price({ItemType::Energy, _element.Cost.Count}));
  auto* button = window_kit::At<Button>(*this, "UnitButton");
  auto* bar = window_kit::At<ProgressBar>(*this, "PointBar");
  // The cap is tested before the lock, so a unit at its top promotion level offers no battle
  // whatever the stage's rating is.
  if (unit.Plv >= StaticData::PromotionLvMax) {
    if (button) button->SetInteractable(false);
    if (bar) bar->SetValue(0.0f, "Max");
    return;
  }
  if (bar) reward_windows::ShowPromotionPoints(*bar, _element.Uid);
  auto* background = window_kit::At<Image>(*this, "Background");
  // A rating below zero means the stage is still locked.
  if (stage_windows::Rating(_element.Id) < 0) {
    if (button) button->SetInteractable(false);
    Show(Owner(), "Locked", true);
    Show(Owner(), "Info", false);
    if (background) background->sprite = Resources::LoadSprite(LOCKED_BACKGROUND);
    // The id is split for the hint: Major 2 and Minor 5 read "Clear 2-5".
    const DetailedStageId stage(_element.Id);
    SetText(Owner(), "Level", "Clear " + std::to_string(stage.Major) + "-" + std::to_string(stage.Minor));
    return;
  }
  Show(Owner(), "Locked", false);
  Show(Owner(), "Info", true);
  if (background) background->sprite = Resources::LoadSprite(OPEN_BACKGROUND);
  // A stage without today's entry counts as a fresh one; a new day starts the tries again before
  // any reply says so.
  DailyStage& daily = user.DailyStages[_element.Id];
  // The lookup above adds an empty entry when there was none, so its id has to be filled in here.
  daily.Id = _element.Id;
  const DateTime now = DateTime::UtcNow();
  // Idx counts the tries used. The date is moved on together with the reset, so later draws
  // measure from today.
  if (Helper::IsOneDayAfter(user, daily.LastUpdated, now)) {
    daily.Idx = 0;
    daily.LastUpdated = now.Date();
  }
  // With a maximum of 3 and Idx 1 this reads "2/3"; at Idx 3 it reads "0/3" and the button below
  // goes off.
  SetText(Owner(), "Level", std::to_string(StaticData::StageUnitTryMax - daily.Idx) + "/" +
                              std::to_string(StaticData::StageUnitTryMax));
  if (button) button->SetInteractable(daily.Idx < StaticData::StageUnitTryMax);
}

// Energy is checked against the local record, and too little ends in a toast with no request sent.
// Nothing is deducted here: the new amounts arrive with the reply.
void UnitStageItem::OnClick() {
  if (Helper::GetEnergy(Global::User) < _element.Cost.Count) {
    window_kit::Toast(Lang::Get("insufficient energy"));
    return;
  }
  StartUnitStageReq req = Helper::NewReq<StartUnitStageReq>();
  req.Current = _element.Id;
  req.Uid = Global::User.CurrentUid;
  StartRoutine(HttpRequest::Call(req, [this](TransportResult r, const std::string& b) { CallbackStartUnitStage(r, b); }));
}

// Without a usable reply the record stays as it was and no battle starts. Otherwise the energy
// figures are taken over and RuntimeData::Current is set before the battle is started.
void UnitStageItem::CallbackStartUnitStage(TransportResult result, const std::string& body) {
  const std::optional<StartUnitStageAck> reply =
      window_kit::Reply<StartUnitStageAck>(result, body, "error unit stage start");
  if (!reply) return;
  const StartUnitStageAck& ack = *reply;
  ::User& user = Global::User;
  user.Achievements = ack.Achievements;
  user.Daily.Energy = ack.Energy;
  user.Storage[ItemType::Energy] = ack.StorageEnergy;
  Analytics::ModeStatus(GameModeId::UnitStage, PlayStatus::Start, user.CurrentUid);
  RuntimeData::Current = StageElement{ack.Current, 0};
  battle_claims::StartStageBattle(ack.Current, "StageUnitWindow");
}

// ---- StageUnitWindow ----

std::unique_ptr<Component> StageUnitWindow::Clone() const {
  // Only the settings of the template are carried over. `_flag` stays 0 in the copy, since it
  // belongs to an opened window and is set on its first frame.
  auto copy = std::make_unique<StageUnitWindow>();
  copy->pfUnitStageItem = pfUnitStageItem;
  copy->ContentPath = ContentPath;
  copy->SetEnabled(Enabled());
  return copy;
}

void StageUnitWindow::OnCreated() {
  window_kit::OnClick(Owner(), "Window/Close", [this] { OnClose(); });
}

// Enters the window, lists the stages, then looks for a battle to claim. The value from
// EnterWindow has to be kept, because OnClose hands it back to LeaveWindow.
void StageUnitWindow::OnFirstFrame() {
  _flag = battle_claims::EnterWindow(STAGE_PANELS);
  Object* content = Owner().Find(ContentPath);
  const Object* tmpl = pfUnitStageItem.Get();
  if (content && tmpl) {
    for (const auto& [id, element] : Global::Static.StageUnit)
      if (auto* item = ui::AddEntry(*tmpl, *content).Get<UnitStageItem>()) item->Init(element);
    // Arranged once, after the last entry is in.
    ui::Arrange(*content);
  }
  // No claim is waiting when the popup was opened without a battle before it; then the list is all
  // there is to do.
  const std::optional<battle_claims::StageClaim> claim = battle_claims::TakeStageClaim();
  if (!claim) return;
  EndUnitStageReq req = Helper::NewReq<EndUnitStageReq>();
  req.Current = claim->stage.Id;
  req.Iid = Global::User.Daily.Energy.Iid;
  req.MatchId = claim->matchId;
  StartRoutine(HttpRequest::Call(req, [this](TransportResult r, const std::string& b) { CallbackEndUnitStage(r, b); }));
}

void StageUnitWindow::CallbackEndUnitStage(TransportResult result, const std::string& body) {
  const std::optional<EndUnitStageAck> reply = window_kit::Reply<EndUnitStageAck>(result, body, "error stage end");
  if (!reply) return;
  const EndUnitStageAck& ack = *reply;
  // Reached only with a good reply, so a failed claim is not counted.
  battle_claims::CountClaim(GameModeId::UnitStage);
  ::User& user = Global::User;
  user.Storage = ack.Storage;
  user.Achievements = ack.Achievements;
  user.DailyStages[ack.Daily.Id] = ack.Daily;
  // A won unit stage may pay only the unit's points: that alone opens the popup too.
  if (ack.Rewards.empty() && ack.UnitReward.Count <= 0) return;
  if (PopupManager* pm = GoInstances::PopupManager())
    pm->Open("RewardWindow", std::any(RewardParams{RewardSource::Stage, ack.Rewards,
                                                   std::vector<GachaRewardItem>{ack.UnitReward}}));
}

void StageUnitWindow::OnClose() { battle_claims::LeaveWindow(*this, _flag); }

namespace unit_stage_windows {

namespace {

Object* ItemTemplate() {
  // UpdateUI loads both backgrounds by these paths, so they are registered before an item can be
  // drawn.
  Resources::RegisterSprite(LOCKED_BACKGROUND);
  Resources::RegisterSprite(OPEN_BACKGROUND);
  return ui::EntryTemplate("UnitStageItem", [](Object& root) {
    root.Add<t2::engine::RectTransform>().sizeDelta = {320, 460};
    // A Panel takes the pointer by default; it is switched off on the pictures of this card so
    // that they don't catch clicks meant for other objects.
    ui::Panel(root, "Background", {0, 0}, {320, 460}, Color{0.2f, 0.2f, 0.28f, 1}).Get<Image>()->raycastTarget = false;
    ui::LabelObject(root, "Name", {0, 200}, {300, 45});
    ui::LabelObject(root, "Tier", {0, 160}, {300, 35});
    ui::Panel(root, "Flag", {-120, 200}, {50, 34}).Get<Image>()->raycastTarget = false;
    widgets::ProgressBarAt(root, "PointBar", {0, -90}, {290, 32});
    ui::LabelObject(root, "Level", {0, -125}, {290, 34});
    Object& info = ui::Rect(root, "Info", {0, -160}, {290, 34});
    ui::LabelObject(info, "Cost", {0, 0}, {290, 34});
    Object& locked = ui::Panel(root, "Locked", {0, 20}, {120, 120}, Color{0.1f, 0.1f, 0.1f, 0.9f});
    locked.Get<Image>()->raycastTarget = false;
    ui::MakeButton(root, "UnitButton", {0, -205}, {200, 44}, "start", true);
    // The component sits on the root because its paths, such as "Info/Cost", start from its owner.
    root.Add<UnitStageItem>();
  });
}

}  // namespace

Object* UnitStageTemplate() {
  return ui::PopupTemplate("StageUnitWindow", [](Object& root) {
    ui::PopupRoot(root);
    Object& box = ui::Panel(root, "Window", {0, 0}, {1500, 900}, Color{0.12f, 0.12f, 0.18f, 1});
    ui::LangLabel(box, "Title", {0, 390}, {1000, 80}, "unit stages");
    ui::ScrollList(box, "SVContents", {0, -20}, {1400, 700}, {320, 460}, 4);
    ui::MakeButton(box, "Close", {660, 390}, {140, 70}, "ok", true);
    // The item template is set on the window template, and Clone passes it on to each copy.
    // "Window/SVContents" in ContentPath follows from the names given above.
    root.Add<StageUnitWindow>().pfUnitStageItem = ItemTemplate()->Ref();
  });
}

}  // namespace unit_stage_windows
