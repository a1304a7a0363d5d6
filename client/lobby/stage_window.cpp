/*
 * Carries the stage popup from chapter tab to battle and on to the rewards. The window fills its
 * grid with one chapter's buttons, and a clicked button asks the server to start its stage and
 * stores the reply before the battle begins. A window that finds a finished battle waiting sends
 * the claim, stores the answer and opens the reward popup, whose callback refreshes the buttons.
 * Both classes draw from Global::User.Stages, so a result has to be written there before UpdateUI
 * runs.
 */
#include "client/lobby/stage_window.h"

#include <algorithm>
#include <set>

#include "backend/analytics.h"
#include "backend/global.h"
#include "backend/http_request.h"
#include "backend/lobby_api.h"
#include "backend/persistent_data.h"
#include "client/lobby/battle_claims.h"
#include "client/lobby/common/popup_manager.h"
#include "client/lobby/common/runtime_data.h"
#include "client/lobby/go_instances.h"
#include "client/lobby/lang.h"
#include "client/lobby/list_layout.h"
#include "client/lobby/lobby_manager.h"
#include "client/lobby/particle_effects_library.h"
#include "client/lobby/reward_window.h"
#include "client/lobby/ui_builder.h"
#include "client/lobby/widgets.h"
#include "client/lobby/windows/window_kit.h"
#include "net/log.h"
#include "platform/engine/platform.h"
#include "platform/engine/tween.h"
#include "client/lobby/engine_names.h"

using window_kit::SetText;

namespace {

constexpr int32_t STAGE_PANELS = 11;  // Gem, Gold and Energy
constexpr double UNLOCK_DELAY = 1.0;

}  // namespace

namespace stage_windows {

// Uses find because operator[] would add an entry to the player's record for a stage that is
// merely looked at.
int8_t Rating(int32_t stageId) {
  auto it = Global::User.Stages.find(stageId);
  return it == Global::User.Stages.end() ? StaticData::InvalidStage : it->second;
}

}  // namespace stage_windows

// ---- StageButton ----

void StageButton::OnCreated() {
  window_kit::OnClick(Owner(), "", [this] { OnClick(); });
}

void StageButton::SetStage(int32_t stageId) {
  _stageId = stageId;
  _stage = DetailedStageId(stageId);
  const std::string name = std::to_string(_stage.Major) + " - " + std::to_string(_stage.Minor);
  SetText(Owner(), "Name", name);
  SetText(Owner(), "NameShadow", name);
  UpdateUI();
}

// Chosen by a bool argument only: SetStage(1) goes to the overload above and sets stage 1. Without
// an effects library the burst is skipped and the redraw still happens.
void StageButton::SetStage(bool activeEffect) {
  if (activeEffect)
    if (ParticleEffectsLibrary* effects = ParticleEffectsLibrary::GlobalAccess)
      effects->SpawnParticleEffect(EffectId::MagicNovaBlue, LobbyManager::ShownAt(Owner()));
  UpdateUI();
}

// Reads everything afresh from the global data, so it can be repeated whenever the record changes.
// A stage without a balance row shows a cost of 0, and OnClick ignores it.
void StageButton::UpdateUI() {
  const auto& table = Global::Static.StageBalanceTable;
  auto row = table.find(_stageId);
  const ItemElement cost = row == table.end() ? ItemElement{ItemType::Energy, 0} : row->second.Cost;
  SetText(Owner(), "Cost", window_kit::Price({ItemType::Energy, cost.Count}));
  const int8_t rating = stage_windows::Rating(_stageId);
  if (Object* special = Owner().Find("SpecialStageObj"))
    special->SetActive(Global::Static.StageUnit.count(_stageId) != 0 && rating <= 0);
  const bool locked = rating == StaticData::InvalidStage;
  window_kit::Interactable(Owner(), "", !locked);
  window_kit::Show(Owner(), "Locked", locked);
  if (Object* stars = Owner().Find("Stars")) {
    stars->SetActive(!locked);
    if (auto* r = stars->Get<StarRating>(); r && !locked) r->Rating(rating);
  }
}

// Holding exactly the cost is enough: at a cost of 5, holding 5 sends the request and holding 4
// shows the toast. Nothing is deducted until the reply arrives.
void StageButton::OnClick() {
  const auto& table = Global::Static.StageBalanceTable;
  auto row = table.find(_stageId);
  if (row == table.end()) return;
  if (window_kit::Held(row->second.Cost.Type) < row->second.Cost.Count) {
    window_kit::Toast(Lang::Get("insufficient energy"));
    return;
  }
  StartStageReq req = Helper::NewReq<StartStageReq>();
  req.Uid = Global::User.CurrentUid;
  req.Current = StageElement{_stageId, stage_windows::Rating(_stageId)};
  StartRoutine(HttpRequest::Call(req, [this](TransportResult r, const std::string& b) { CallbackStageStart(r, b); }));
}

// Takes the new balances from the reply instead of subtracting the cost locally. Without a usable
// reply it returns before any change, so the record stays as it was and no battle starts.
void StageButton::CallbackStageStart(TransportResult result, const std::string& body) {
  const std::optional<StartStageAck> reply = window_kit::Reply<StartStageAck>(result, body, "error stage start");
  if (!reply) return;
  const StartStageAck& ack = *reply;
  ::User& user = Global::User;
  const int8_t previous = stage_windows::Rating(ack.Current.Id);
  user.Daily.Energy = ack.Energy;
  user.Storage[ItemType::Energy] = ack.StorageEnergy;
  user.Achievements[ack.Achievement.Type] = ack.Achievement;
  auto unit = user.Units.find(user.CurrentUid);
  const ::Unit current = unit == user.Units.end() ? ::Unit{} : unit->second;
  Analytics::StartStage(ack.Current.Id, previous != 0, user.CurrentUid, current.Sid1, current.Sid2);
  Analytics::ModeStatus(GameModeId::Stage, PlayStatus::Start, user.CurrentUid);
  RuntimeData::Current = ack.Current;
  battle_claims::StartStageBattle(_stageId, "StageWindow");
}

// ---- StageWindow ----

std::unique_ptr<Component> StageWindow::Clone() const {
  // Copies the settings only; the copy gathers its own tabs, buttons and flag later. Copied
  // toggles would shift the numbering in OnCreated: with 5 carried over, the first tab would
  // become chapter 6. A new setting has to be added here by hand.
  auto copy = std::make_unique<StageWindow>();
  copy->pfStageButton = pfStageButton;
  copy->ContentPath = ContentPath;
  copy->TabsPath = TabsPath;
  copy->SetEnabled(Enabled());
  return copy;
}

// Gives the highest chapter number, not a count: chapters 1, 2 and 4 give 4. An empty table gives
// 1.
int32_t StageWindow::ChapterCount() {
  std::set<int32_t> majors;
  for (const auto& [id, row] : Global::Static.StageBalanceTable) majors.insert(DetailedStageId(id).Major);
  return majors.empty() ? 1 : *majors.rbegin();
}

void StageWindow::OnCreated() {
  if (Object* tabs = Owner().Find(TabsPath))
    for (Object* tab : tabs->Children()) {
      // The chapter is the child's position counted from 1. A child without a Toggle still takes a
      // slot, which keeps _toggles[i] on chapter i + 1.
      const auto chapter = static_cast<int32_t>(_toggles.size()) + 1;
      _toggles.push_back(tab->Ref());
      if (auto* t = tab->Get<Toggle>())
        t->onValueChanged.AddListener([this, chapter](bool) { OnSelect(chapter); });
    }
  window_kit::OnClick(Owner(), "Window/Close", [this] { OnClose(); });
}

// Builds the grid before the claim is sent, so that the rewards step has buttons to refresh.
// OnClose later hands _flag back to LeaveWindow.
void StageWindow::OnFirstFrame() {
  _flag = battle_claims::EnterWindow(STAGE_PANELS);
  OnSelect(-1);
  const std::optional<battle_claims::StageClaim> claim = battle_claims::TakeStageClaim();
  if (!claim) return;
  EndStageReq req = Helper::NewReq<EndStageReq>();
  req.Current = claim->stage;
  req.Iid = Global::User.Daily.Energy.Iid;
  req.MatchId = claim->matchId;
  StartRoutine(HttpRequest::Call(req, [this](TransportResult r, const std::string& b) { CallbackEndStage(r, b); }));
}

void StageWindow::OnSelect(int32_t index) {
  // The stored chapter may name one that no longer exists.
  const int32_t chapters = std::max<int32_t>(1, std::min<int32_t>(ChapterCount(), static_cast<int32_t>(_toggles.size())));
  // The floor of 1 on `chapters` is needed here: std::clamp is undefined when its upper limit lies
  // below the lower, as with no tabs.
  const int32_t stored = std::clamp(PersistentData::LastSelectedStageTab(), 1, chapters);
  int32_t chapter = index;
  if (index == -1) {
    chapter = stored;
  } else if (index == stored && _buttonList.size() > 1) {
    // A tap on the chapter already shown only relights its tab: with 3 stored, index 3 becomes -1,
    // `shown` stays 3 and the grid is kept. A list of one entry has just the empty slot 0, so then
    // the grid is built again.
    chapter = -1;
  }
  // The shown tab stays the one switched on.
  const int32_t shown = chapter == -1 ? stored : chapter;
  for (size_t i = 0; i < _toggles.size(); ++i)
    if (Object* o = _toggles[i].Get())
      if (auto* t = o->Get<Toggle>()) t->SetIsOn(static_cast<int32_t>(i) + 1 == shown, false);
  if (chapter == -1 || chapter < 1 || chapter > chapters) return;
  PersistentData::LastSelectedStageTab(chapter);
  ClearGridItems();
  _buttonList.emplace_back();
  Object* content = Owner().Find(ContentPath);
  const Object* tmpl = pfStageButton.Get();
  if (!content || !tmpl) return;
  for (int32_t minor = 1; minor <= StaticData::MinorStageMax; ++minor) {
    auto* button = ui::AddEntry(*tmpl, *content).Get<StageButton>();
    if (!button) continue;
    button->SetStage(Helper::MakeStageId(1, chapter, minor));
    _buttonList.push_back(button->RefAs<StageButton>());
  }
  ui::Arrange(*content);
}

void StageWindow::ClearGridItems() {
  if (Object* content = Owner().Find(ContentPath))
    for (Object* child : std::vector<Object*>(content->Children())) World::Get().Destroy(child);
  _buttonList.clear();
}

void StageWindow::OnClose() { battle_claims::LeaveWindow(*this, _flag); }

// The id check rejects another chapter's button in the same slot: with chapter 2 shown, a search
// for 1 - 3 meets 2 - 3 at index 3 and gives null.
StageButton* StageWindow::ButtonOf(int32_t stageId) const {
  const DetailedStageId stage(stageId);
  if (stage.Minor <= 0 || static_cast<size_t>(stage.Minor) >= _buttonList.size()) return nullptr;
  StageButton* button = _buttonList[static_cast<size_t>(stage.Minor)].Get();
  return button && button->StageId() == stageId ? button : nullptr;
}

// The stored ratings, storage and achievements are updated before the popup manager is looked up,
// so they are kept even if no reward popup can open.
void StageWindow::CallbackEndStage(TransportResult result, const std::string& body) {
  const std::optional<EndStageAck> reply = window_kit::Reply<EndStageAck>(result, body, "error stage end");
  if (!reply) return;
  const EndStageAck& ack = *reply;
  battle_claims::CountClaim(GameModeId::Stage);
  ::User& user = Global::User;
  user.Storage = ack.Storage;
  user.Achievements = ack.Achievements;
  user.Stages[ack.Current.Id] = ack.Current.Rating;
  // The last stage has no next one: nothing is written for stage 0.
  if (ack.Next.Id != 0) user.Stages[ack.Next.Id] = ack.Next.Rating;
  Analytics::EndStage(ack.Current.Id, battle_claims::ToRecord(RuntimeData::UserStat), ack.Current.Rating,
                      user.CurrentUid, battle_claims::PlaySeconds());
  PopupManager* pm = GoInstances::PopupManager();
  if (!pm) return;
  // Copied because `reply` ends with this function while the popup's callback may run later. For
  // the same reason the callback holds a handle to the window and checks it.
  const StageElement played = ack.Current, next = ack.Next;
  pm->Open("RewardWindow", std::any(RewardParams{RewardSource::Stage, ack.Rewards, std::nullopt}),
           [self = RefAs<StageWindow>(), played, next](const std::any&) {
             if (StageWindow* w = self.Get()) w->AfterRewards(played, next);
           });
}

// Plays the unlock only within the same chapter: after 1 - 30 with 2 - 1 next, the majors differ
// and no burst is scheduled. The played button is redrawn at once, the next one after the delay. A
// tab change in between destroys that button, so the delayed call goes through a handle.
void StageWindow::AfterRewards(StageElement played, StageElement next) {
  if (StageButton* button = ButtonOf(played.Id)) button->UpdateUI();
  if (next.Id != 0 && DetailedStageId(next.Id).Major == DetailedStageId(played.Id).Major && next.Rating >= 0)
    if (StageButton* button = ButtonOf(next.Id))
      World::Get().GetTweens().DelayedCall(UNLOCK_DELAY, [ref = button->RefAs<StageButton>()] {
        if (StageButton* b = ref.Get()) b->SetStage(true);
      }, button->OwnerRef());
  window_kit::RefreshLobby();
}

namespace stage_windows {

namespace {

// SetStage and UpdateUI find these children by name, so a rename must be made there too. The two
// overlay panels take no pointer hits, which leaves clicks to the button.
Object* ButtonTemplate() {
  return ui::EntryTemplate("StageButton", [](Object& root) {
    root.Add<t2::engine::RectTransform>().sizeDelta = {180, 180};
    root.Add<Image>().color = Color{0.25f, 0.3f, 0.4f, 1};
    root.Add<Button>();
    ui::LabelObject(root, "NameShadow", {2, 48}, {170, 50}).Get<Text>()->color = Color{0, 0, 0, 1};
    ui::LabelObject(root, "Name", {0, 50}, {170, 50});
    widgets::StarRow(root, "Stars", {0, 0}, 26);
    Object& locked = ui::Panel(root, "Locked", {0, 0}, {80, 80}, Color{0.1f, 0.1f, 0.1f, 0.9f});
    locked.Get<Image>()->raycastTarget = false;
    Object& special = ui::Panel(root, "SpecialStageObj", {65, 65}, {40, 40}, Color{0.9f, 0.5f, 0.1f, 1});
    special.Get<Image>()->raycastTarget = false;
    ui::LabelObject(root, "Cost", {0, -60}, {170, 40});
    root.Add<StageButton>();
  });
}

}  // namespace

Object* StageTemplate() {
  return ui::PopupTemplate("StageWindow", [](Object& root) {
    ui::PopupRoot(root);
    Object& box = ui::Panel(root, "Window", {0, 0}, {1500, 960}, Color{0.12f, 0.12f, 0.18f, 1});
    Object& tabs = ui::Rect(box, "Tabs", {0, 410}, {1400, 80});
    // Counted while the template is built, so StageBalanceTable must be loaded by then. Tabs stand
    // 170 apart: tab 3 is at -600 + 170 * 2 = -260.
    const int32_t chapters = StageWindow::ChapterCount();
    for (int32_t c = 1; c <= chapters; ++c)
      ui::MakeToggle(tabs, "Tab" + std::to_string(c), {-600.0f + 170 * (c - 1), 0}, {160, 70},
                     std::to_string(c));
    ui::ScrollList(box, "SVStage", {0, -20}, {1400, 740}, {180, 180}, 6);
    ui::MakeButton(box, "Close", {660, 410}, {140, 70}, "ok", true);
    root.Add<StageWindow>().pfStageButton = ButtonTemplate()->Ref();
  });
}

}  // namespace stage_windows
