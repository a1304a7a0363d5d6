/*
 * Runs the factory popup, its cards and the popups that start a production, a factory upgrade or a
 * headquarters upgrade. A click sends a command; the reply is written into the shared user record
 * first, and the window or card then copies its entry from the reply or the record and redraws.
 * Remaining times are worked out from the UTC clock on each redraw and merely counted down in
 * between. The job popups return a bool that tells the opener whether to reread the record, so the
 * record must be updated before they close. The builders at the end supply the named children that
 * the components look up.
 */
#include "client/lobby/windows/factory_window.h"

#include <cmath>

#include "backend/analytics.h"
#include "backend/http_request.h"
#include "backend/lobby_api.h"
#include "client/lobby/common/popup_manager.h"
#include "client/lobby/common/popup_window.h"
#include "client/lobby/demo_tank.h"
#include "client/lobby/go_instances.h"
#include "client/lobby/lang.h"
#include "client/lobby/lobby_manager.h"
#include "client/lobby/particle_effects_library.h"
#include "client/lobby/ui_builder.h"
#include "client/lobby/widgets.h"
#include "client/lobby/windows/garage_window.h"
#include "client/lobby/windows/window_kit.h"
#include "platform/engine/resources.h"
#include "platform/engine/world.h"

#include "client/lobby/engine_names.h"

using namespace window_kit;

namespace {

constexpr const char* FACTORY_CARD = "Prefabs/UI/FactoryItem";
constexpr const char* CHECK_BOX = "Prefabs/UI/CheckBox";

// World time only paces the ticks; how much of a job is left comes from RemainingSeconds.
double GameTime() { return World::Get().Time().time; }

// The fraction is cut off, so 59.9 seconds are shown as 59.
std::string Countdown(double remain) {
  return Helper::TimeFormat(static_cast<int64_t>(remain), TimeFormatType::Simple);
}

// The row of a factory's level, or null (logged) when its table has none.
const FactoryBalanceElement* Row(FID fid, int32_t level) {
  // A level is used directly as the index, so level 3 reads rows[3]. The negative test has to come
  // before the cast, which would turn -1 into a huge index.
  auto rows = Global::Static.FactoryTable.find(FIDExtensions::FactoryType(fid));
  if (rows == Global::Static.FactoryTable.end() || level < 0 || static_cast<size_t>(level) >= rows->second.size())
    return nullptr;
  return &rows->second[static_cast<size_t>(level)];
}

// Gives null for level 0, for the top level and for a level past the table; both headquarters
// views show that as "Max".
const HeadquarterBalanceElement* HqRow(int32_t level) {
  const auto& table = Global::Static.HqTable;
  if (level <= 0 || level >= StaticData::HqLvMax || static_cast<size_t>(level) >= table.size()) return nullptr;
  return &table[static_cast<size_t>(level)];
}

// Points into the shared record, so callers that need the entry later copy it.
const FactoryElement* Entry(FID fid) {
  auto it = Global::User.Factories.find(fid);
  return it == Global::User.Factories.end() ? nullptr : &it->second;
}

// Level 0 stands for a missing headquarters; no factory of level 0 or more is below it, so no
// level-up is offered then.
int32_t HqLevel() {
  const FactoryElement* hq = Entry(FID::Headquarter);
  return hq ? hq->Lv : 0;
}

std::string MakeCaption(FID fid) {
  return Lang::Get(FIDExtensions::FactoryType(fid) == FactoryType::TrainingCamp ? "training" : "mining");
}

// Replaces the entry with the same Fid or adds a new one.
void ApplyFactory(const FactoryElement& f) { Global::User.Factories[f.Fid] = f; }

// An "update-factory" reply taken into the record (its Daily only for a started job), or
// nothing (logged).
std::optional<UpdateFactoryAck> TakeFactoryReply(TransportResult result, const std::string& body, FactoryStatus command) {
  // The shared record is updated here for cards and job popups alike. The reply is also returned,
  // so that a card can refresh its own copy from it.
  auto ack = Reply<UpdateFactoryAck>(result, body, "error update factory");
  if (!ack) return ack;
  ApplyFactory(ack->Factory);
  if (command == FactoryStatus::InProgress) Global::User.Daily = ack->Daily;
  Global::User.Storage = ack->Storage;
  Global::User.Achievements = ack->Achievements;
  return ack;
}

}  // namespace

// Goes negative once the job is over, and callers rely on that sign: a 15 minute job started 10
// minutes ago gives 300, one that ended 2 seconds ago gives -2.
double RemainingSeconds(DateTime start, std::chrono::minutes duration) {
  const DateTime end = start + std::chrono::duration_cast<std::chrono::milliseconds>(duration);
  return static_cast<double>((end - DateTime::UtcNow()).count()) / 1000.0;
}

// ---- FactoryWindow ----

void FactoryWindow::OnCreated() {
  window_kit::OnClick(Owner(), "Window/LevelUpButton", [this] { OnClickHqLvUp(); });
  window_kit::OnClick(Owner(), "Window/Close", [this] { OnClose(); });
}

// The headquarters has the window's header instead of a card, so it is copied and drawn first and
// then left out of the loop.
void FactoryWindow::OnFirstFrame() {
  _uiFlag.Show({GameUiResource::Gem, GameUiResource::Gold, GameUiResource::Exp});
  if (const FactoryElement* hq = Entry(FID::Headquarter)) _hq = *hq;
  UpdateUI();
  for (const auto& [fid, f] : Global::User.Factories)
    if (fid != FID::Headquarter) AddFactory(f, false);
}

// OnClose calls this directly as well, to bring the lobby's panels back before the window closes.
void FactoryWindow::OnDestroyed() {
  _uiFlag.Restore();
}

void FactoryWindow::Caption(const std::string& text, bool interactable) {
  SetText(Owner(), "Window/LevelUpButton/Text", text);
  Interactable(Owner(), "Window/LevelUpButton", interactable);
}

// Decides from `_hq` and the clock what the upgrade button says and whether it can be pressed.
// `_isCompleted` means that no countdown is running, so it is also set for "Level Up" and "Max";
// OnFrame does nothing while it holds.
void FactoryWindow::UpdateUI() {
  SetText(Owner(), "Window/Level", "Headquarter Lv. " + std::to_string(_hq.Lv) + " / <color=grey>" +
                                       std::to_string(StaticData::HqLvMax) + "</color>");
  const HeadquarterBalanceElement* row = HqRow(_hq.Lv);
  if (!row) {
    // The top level (or a level the table lacks) upgrades no further.
    _isCompleted = true;
    Caption("Max", false);
    return;
  }
  if (_hq.Status == FactoryStatus::Ready) {
    _isCompleted = true;
    Caption("Level Up", true);
    return;
  }
  // The row of the current level holds the time needed to leave that level. The tick starts afresh
  // with each new reading, so the first step comes one INTERVAL later.
  _remain = RemainingSeconds(_hq.LastUpdated, row->Cost.Duration);
  if (_remain >= 0) {
    _isCompleted = false;
    _timeChecker = GameTime();
    Caption(Countdown(_remain), false);
  } else {
    _isCompleted = true;
    Caption("Complete", true);
  }
}

// Takes one off the count per INTERVAL for display only. When it falls below zero UpdateUI reads
// the clock again and either shows "Complete" or goes on counting if time is still left.
void FactoryWindow::OnFrame() {
  if (_isCompleted) return;
  const double now = GameTime();
  if (now - _timeChecker < INTERVAL) return;
  _timeChecker = now;
  _remain -= 1;
  Caption(Countdown(_remain), false);
  if (_remain < 0) UpdateUI();
}

// Makes the card of one factory and returns null when the template, the parent or the table row is
// missing. The row is checked before anything is instantiated, so a factory without one leaves no
// empty card behind.
FactoryItem* FactoryWindow::AddFactory(const FactoryElement& factory, bool effect) {
  const Object* tmpl = Resources::LoadTemplate(FACTORY_CARD);
  const bool goldMine = FIDExtensions::FactoryType(factory.Fid) == FactoryType::GoldMine;
  Object* parent = Owner().Find(goldMine ? "Window/Parents/GoldMines" : "Window/Parents/Others");
  if (!tmpl || !parent) return nullptr;
  if (!Row(factory.Fid, factory.Lv)) {
    Log::Error("factory " + std::string(Name(factory.Fid)) + " level " + std::to_string(factory.Lv) + " is not in its table, skipped");
    return nullptr;
  }
  Object& card = World::Get().Instantiate(*tmpl, parent);
  garage_windows::PlaceInGrid(card, *parent, 5, 320, 220);
  card.SetActive(true);
  auto* item = card.Get<FactoryItem>();
  if (!item) return nullptr;
  // The map holds a handle rather than a pointer, so Card can tell when the card is gone.
  _cards[factory.Fid] = item->RefAs<FactoryItem>();
  // Init reads the factory from the shared record, not from the argument, so the record must
  // already hold it; CallbackUpdateHq therefore applies a reward before adding its card.
  item->Init(factory.Fid, this);
  if (effect) item->ShowEffect();
  return item;
}

// Null both for a factory that has no card and for a card that has been destroyed.
FactoryItem* FactoryWindow::Card(FID fid) const {
  auto it = _cards.find(fid);
  return it == _cards.end() ? nullptr : it->second.Get();
}

// The button is off while an upgrade is counting down, so a click during InUpgrade means the time
// is up and asks to complete it. In the Ready state the click opens the popup that starts one.
void FactoryWindow::OnClickHqLvUp() {
  if (_hq.Status == FactoryStatus::InUpgrade) {
    auto req = Helper::NewReq<UpdateHqReq>();
    req.Command = FactoryStatus::CompleteUpgrade;
    StartRoutine(HttpRequest::Call(req, [this](TransportResult r, const std::string& b) { CallbackUpdateHq(r, b); }));
    return;
  }
  if (PopupManager* pm = GoInstances::PopupManager())
    pm->Open("HQUpgradeWindow", std::any{}, [this](const std::any& r) {
      // The popup's answer may come after this window is gone, and the captured `this` must not be
      // used then.
      if (!IsGone()) CallbacHqLvUp(r);
    });
}

// Takes the completed headquarters upgrade. A failed reply closes the whole window with false; a
// good one updates the record, the header and the cards.
void FactoryWindow::CallbackUpdateHq(TransportResult result, const std::string& body) {
  auto ack = Reply<UpdateHqAck>(result, body, "error UpdateHqReq");
  if (!ack) {
    Close(*this, std::any(false));
    return;
  }
  ApplyFactory(ack->Headquarter);
  Global::User.Storage = ack->Storage;
  _hq = ack->Headquarter;
  // Sent after `_hq` has been replaced, so the new level is the one reported.
  Analytics::UpgradeFactory(FactoryType::Headquarter, _hq.Lv);
  // A level that grants nothing adds nothing; a factory already held is replaced, not doubled.
  if (ack->Reward.Fid != FID::None && ack->Reward.Fid != FID::Headquarter) {
    ApplyFactory(ack->Reward);
    if (FactoryItem* held = Card(ack->Reward.Fid))
      held->Replace(ack->Reward);
    else
      AddFactory(ack->Reward, true);
  }
  RefreshLobby();
  UpdateUI();
}

// An empty result, or false, means that no upgrade was started. Otherwise HQUpgradeWindow has
// already written the headquarters into the record, and it only has to be copied from there.
void FactoryWindow::CallbacHqLvUp(const std::any& result) {
  const auto started = Arg<bool>(result);
  if (!started || !*started) return;
  Interactable(Owner(), "Window/LevelUpButton", false);
  if (const FactoryElement* hq = Entry(FID::Headquarter)) _hq = *hq;
  UpdateUI();
}

// Restores the panels and brings the current unit back to the lobby before closing.
void FactoryWindow::OnClose() {
  OnDestroyed();
  if (DemoTank* demo = GoInstances::DemoTank()) demo->SpawnCurrentUnit();
  Close(*this);
}

// ---- FactoryItem ----

void FactoryItem::OnCreated() {
  window_kit::OnClick(Owner(), "MakeButton", [this] { OnMake(); });
  window_kit::OnClick(Owner(), "LevelUpButton", [this] { OnLevelUp(); });
}

// The window pointer is kept so that each redraw of the card can refresh the window's header too.
void FactoryItem::Init(FID fid, FactoryWindow* window) {
  _fw = window;
  if (const FactoryElement* f = Entry(fid)) _factory = *f;
  UpdateUI();
}

void FactoryItem::OnFirstFrame() { RestartTimer(); }

// Has to follow each change of job: OnFrame switches the timer off when a countdown ends, and
// without this the next one would stand still.
void FactoryItem::RestartTimer() {
  _timerOn = true;
  _timeChecker = GameTime();
}

// Both complete flags belong to the old job and are cleared before the redraw, which sets them
// again if the new state calls for it.
void FactoryItem::Replace(const FactoryElement& factory) {
  _factory = factory;
  _makingComplete = _levelupComplete = false;
  RestartTimer();
  UpdateUI();
}

// Redraws the card from `_factory` and sets `_remain` and the complete flags that OnFrame, OnMake
// and OnLevelUp act on. The caption set at the top is the default for the make button; a running
// or finished production overwrites it below.
void FactoryItem::UpdateUI() {
  const Object& o = Owner();
  const FactoryBalanceElement* row = Row(_factory.Fid, _factory.Lv);
  SetText(o, "Level", "Lv. " + std::to_string(_factory.Lv));
  SetText(o, "Name", Lang::Get(Name(_factory.Fid)));
  SetText(o, "MakeButton/Text", MakeCaption(_factory.Fid));
  if (!row) {
    Log::Error("factory " + std::string(Name(_factory.Fid)) + " level " + std::to_string(_factory.Lv) + " is not in its table");
    Interactable(o, "MakeButton", false);
    Interactable(o, "LevelUpButton", false);
    return;
  }
  // With ten rows, level 9 is the last: Row for level 10 is null and the button reads "Max".
  const bool lastRow = !Row(_factory.Fid, _factory.Lv + 1);
  switch (_factory.Status) {
    // While upgrading the factory can't produce, so the make button stays off. Setting
    // `_levelupComplete` makes the next click on the other button collect the upgrade instead of
    // opening the popup.
    case FactoryStatus::InUpgrade:
      _remain = RemainingSeconds(_factory.LastUpdated, row->Upgrade.Duration);
      if (_remain < 0) {
        _levelupComplete = true;
        Interactable(o, "LevelUpButton", true);
        SetText(o, "LevelUpButton/Text", "Complete");
      } else {
        Interactable(o, "LevelUpButton", false);
        SetText(o, "LevelUpButton/Text", Countdown(_remain));
      }
      Interactable(o, "MakeButton", false);
      break;
    // The mirror case: production blocks the level-up, and `_makingComplete` turns the next click
    // on the make button into a collection.
    case FactoryStatus::InProgress:
      _remain = RemainingSeconds(_factory.LastUpdated, row->Cost.Duration);
      if (_remain < 0) {
        _makingComplete = true;
        Interactable(o, "MakeButton", true);
        SetText(o, "MakeButton/Text", "Complete");
      } else {
        Interactable(o, "MakeButton", false);
        SetText(o, "MakeButton/Text", Countdown(_remain));
      }
      Interactable(o, "LevelUpButton", false);
      SetText(o, "LevelUpButton/Text", lastRow ? "Max" : "Level Up");
      break;
    case FactoryStatus::Ready:
      Interactable(o, "MakeButton", true);
      // The table's last row grows no further.
      Interactable(o, "LevelUpButton", !lastRow);
      SetText(o, "LevelUpButton/Text", lastRow ? "Max" : "Level Up");
      break;
    default:
      break;
  }
  // The window is null until Init has run.
  if (_fw) _fw->UpdateUI();
}

// Counts down whichever job is running, once per INTERVAL; the complete flags stop the count from
// writing over "Complete".
void FactoryItem::OnFrame() {
  if (!_timerOn) return;
  const double now = GameTime();
  if (now - _timeChecker < INTERVAL) return;
  _timeChecker = now;
  if (_factory.Status == FactoryStatus::InProgress && !_makingComplete) {
    _remain -= 1;
    SetText(Owner(), "MakeButton/Text", Countdown(_remain));
  }
  if (_factory.Status == FactoryStatus::InUpgrade && !_levelupComplete) {
    _remain -= 1;
    SetText(Owner(), "LevelUpButton/Text", Countdown(_remain));
  }
  // UpdateUI reads the clock and sets the final caption; the timer then stays off until
  // RestartTimer.
  if (_remain < 0) {
    UpdateUI();
    Log::Info(std::string(Name(_factory.Fid)) + " end of timer");
    _timerOn = false;
  }
}

// The command also selects the callback for the reply. Anything other than starting or completing
// a production is treated as a finished upgrade, so a new command needs its own branch here.
// Starting an upgrade doesn't pass through this method but through the popup.
void FactoryItem::Send(FactoryStatus command) {
  auto req = Helper::NewReq<UpdateFactoryReq>();
  req.Fid = _factory.Fid;
  req.Command = command;
  auto done = [this, command](TransportResult r, const std::string& b) {
    if (command == FactoryStatus::InProgress) CallbackGoldMine(r, b);
    else if (command == FactoryStatus::CompleteMake) CallbackCompleteMake(r, b);
    else CallbackCompleteUpgrade(r, b);
  };
  StartRoutine(HttpRequest::Call(req, std::move(done)));
}

// One button, three meanings: collect a finished production, start a gold mine at once, or ask
// first for the other factories.
void FactoryItem::OnMake() {
  if (_makingComplete) {
    Send(FactoryStatus::CompleteMake);
    return;
  }
  if (FIDExtensions::FactoryType(_factory.Fid) == FactoryType::GoldMine) {
    Send(FactoryStatus::InProgress);
    return;
  }
  Ask("FactoryMakeWindow", &FactoryItem::CallbackFactoryMakeWindow);
}

// Opens a job popup for this factory and gives its result to the chosen member function, unless
// the card has gone in the meantime.
void FactoryItem::Ask(const char* popup, void (FactoryItem::*callback)(const std::any&)) {
  if (PopupManager* pm = GoInstances::PopupManager())
    pm->Open(popup, std::any(_factory.Fid), [this, callback](const std::any& r) {
      if (!IsGone()) (this->*callback)(r);
    });
}

// UpdateUI sets `_remain` for the new job, and the restarted timer then counts it down.
void FactoryItem::CallbackGoldMine(TransportResult result, const std::string& body) {
  auto ack = TakeFactoryReply(result, body, FactoryStatus::InProgress);
  if (!ack) return;
  _factory = ack->Factory;
  RestartTimer();
  UpdateUI();
}

// Takes a collected production. Any failed reply leaves the card as it was, with "Complete" still
// on the button, so the click can be repeated.
void FactoryItem::CallbackCompleteMake(TransportResult result, const std::string& body) {
  auto ack = TakeFactoryReply(result, body, FactoryStatus::CompleteMake);
  if (!ack) return;
  _factory = ack->Factory;
  // Left set, this flag would make the next click collect again and would keep the next countdown
  // from ticking.
  _makingComplete = false;
  Object* button = Owner().Find("MakeButton");
  if (button) SpawnEffect(EffectId::MagicNovaBlue, *button);
  // The reply has no product to report, so kind and amount are read from the row of the factory's
  // level.
  if (const FactoryBalanceElement* row = Row(_factory.Fid, _factory.Lv)) {
    const bool gold = FIDExtensions::FactoryType(_factory.Fid) == FactoryType::GoldMine;
    Analytics::Reward(gold ? RewardSource::GoldMine : RewardSource::TrainingCamp, row->Product);
    // The trail starts at the button, so it needs both the button and a running lobby.
    if (LobbyManager::Instance && button) LobbyManager::Instance->AddTrailEffect(row->Product.Type, button->Position());
  }
  RefreshLobby();
  UpdateUI();
}

// `_levelupComplete` is set by UpdateUI when the upgrade time has run out; until then a click
// leads to the popup.
void FactoryItem::OnLevelUp() {
  if (_levelupComplete) {
    Send(FactoryStatus::CompleteUpgrade);
    return;
  }
  Ask("FactoryLevelUpWindow", &FactoryItem::CallbackFactoryLevelUpWindow);
}

// The flag is cleared before the redraw so that the button goes back to offering the next level,
// or "Max" at the last row.
void FactoryItem::CallbackCompleteUpgrade(TransportResult result, const std::string& body) {
  auto ack = TakeFactoryReply(result, body, FactoryStatus::CompleteUpgrade);
  if (!ack) return;
  Analytics::UpgradeFactory(FIDExtensions::FactoryType(ack->Factory.Fid), ack->Factory.Lv);
  _factory = ack->Factory;
  _levelupComplete = false;
  if (Object* button = Owner().Find("LevelUpButton")) SpawnEffect(EffectId::MagicNovaBlue, *button);
  UpdateUI();
}

// Runs after the popup has put the server's reply into the record, so the entry found there is
// already the started job. An empty result or false changes nothing.
void FactoryItem::CallbackFactoryMakeWindow(const std::any& result) {
  const auto started = Arg<bool>(result);
  if (!started || !*started) return;
  RestartTimer();
  if (const FactoryElement* f = Entry(_factory.Fid)) _factory = *f;
  UpdateUI();
}

// Both popups answer with the same bool, and UpdateUI tells the two jobs apart by the status.
void FactoryItem::CallbackFactoryLevelUpWindow(const std::any& result) { CallbackFactoryMakeWindow(result); }

void FactoryItem::ShowEffect() { StartRoutine(Arrival()); }

// A coroutine: it gives control back for a tenth of a second and then shows the effect on the card
// itself.
t2::engine::Routine FactoryItem::Arrival() {
  co_await t2::engine::WaitSeconds{0.1};
  SpawnEffect(EffectId::MagicNovaBlue, Owner());
}

// ---- FactoryJobWindow ----

void FactoryJobWindow::OnCreated() {
  // The factory to work on arrives as the popup's argument through this event, and OnInit of the
  // particular popup takes it from there.
  if (auto* w = Get<PopupWindow>()) w->OnInitEvent.AddListener([this](const std::any& arg) { OnInit(arg); });
  window_kit::OnClick(Owner(), _button, [this] { Start(); });
  window_kit::OnClick(Owner(), "Window/Close", [this] { OnClose(); });
}

// Shared start of both job popups: remembers the factory and finds its entry and row. When either
// is missing it closes the popup with false and returns null, and the caller must stop there, as
// `row` is null too.
const FactoryElement* FactoryJobWindow::Open(const std::any& arg, const char* what, const FactoryBalanceElement** row) {
  _fid = Arg<FID>(arg).value_or(FID::None);
  const FactoryElement* f = Entry(_fid);
  *row = f ? Row(_fid, f->Lv) : nullptr;
  if (*row) return f;
  Log::Error(std::string(what) + ": no factory " + std::string(Name(_fid)));
  Close(*this, std::any(false));
  return nullptr;
}

// Both popups send the same request and differ only in `_command`.
void FactoryJobWindow::Start() {
  auto req = Helper::NewReq<UpdateFactoryReq>();
  req.Fid = _fid;
  req.Command = _command;
  StartRoutine(HttpRequest::Call(req, [this](TransportResult r, const std::string& b) { CallbackUpdateFactory(r, b); }));
}

// The order matters: the reply goes into the record first, then the popup closes with true,
// because the card rereads the record as soon as it gets that answer. A failed reply closes with
// false.
void FactoryJobWindow::CallbackUpdateFactory(TransportResult result, const std::string& body) {
  const bool taken = TakeFactoryReply(result, body, _command).has_value();
  if (taken) RefreshLobby();
  Close(*this, std::any(taken));
}

void FactoryJobWindow::OnClose() { Close(*this, std::any(false)); }

// ---- FactoryLevelUpWindow ----

void FactoryLevelUpWindow::OnInit(const std::any& arg) {
  const Object& o = Owner();
  const FactoryBalanceElement* row = nullptr;
  const FactoryElement* f = Open(arg, "factory level-up", &row);
  if (!f) return;
  // Null at the last row; the right-hand column then shows "Max" and "-" and the button stays off.
  const FactoryBalanceElement* next = Row(_fid, f->Lv + 1);
  SetText(o, "Window/Title", Lang::Get(Name(_fid)));
  SetText(o, "Window/Duration", Duration(row->Upgrade.Duration));
  // A factory may not outgrow the headquarters: at level 3 it needs a headquarters of level 4 or
  // more, and the box names that level 4.
  const bool belowHq = f->Lv < HqLevel();
  if (auto* box = At<CheckBox>(o, "Window/HqLevel")) box->Init(belowHq, "Headquarter Lv. " + std::to_string(f->Lv + 1));
  // The level-up also needs its cost, as the production popup does.
  Interactable(o, "Window/LevelUpButton", next && belowHq && Held(row->Upgrade.Item.Type) >= row->Upgrade.Item.Count);
  const bool gold = FIDExtensions::FactoryType(_fid) == FactoryType::GoldMine;
  // Each row holds a name, the present value and the value after the level-up, in the order of the
  // "Name", "Left" and "Right" labels filled below.
  const std::string rows[3][3] = {
      {"Lv.", std::to_string(f->Lv), next ? std::to_string(f->Lv + 1) : "Max"},
      {gold ? "Gold" : "Exp.", std::to_string(row->Product.Count), next ? std::to_string(next->Product.Count) : "-"},
      {"Production Time", Duration(row->Cost.Duration), next ? Duration(next->Cost.Duration) : "-"}};
  for (int i = 0; i < 3; ++i) {
    const std::string item = "Window/Items/Item" + std::to_string(i) + "/";
    SetText(o, item + "Name", rows[i][0]);
    SetText(o, item + "Left", rows[i][1]);
    SetText(o, item + "Right", rows[i][2]);
  }
  SetText(o, "Window/Cost", Helper::SpriteName(row->Upgrade.Item.Type) + " " + std::to_string(row->Upgrade.Item.Count));
}

// ---- FactoryMakeWindow ----

void FactoryMakeWindow::OnInit(const std::any& arg) {
  const Object& o = Owner();
  const FactoryBalanceElement* row = nullptr;
  // Open has already closed the popup when this fails.
  if (!Open(arg, "factory production", &row)) return;
  SetText(o, "Window/Title", _fid == FID::None ? std::string() : Lang::Get(Name(_fid)));
  // Enough of the cost item must be held, and an exact match is enough.
  Interactable(o, "Window/MakeButton", Held(row->Cost.Item.Type) >= row->Cost.Item.Count);
  SetText(o, "Window/Duration", Duration(row->Cost.Duration));
  SetText(o, "Window/Cost", Price(row->Cost.Item));
  SetText(o, "Window/Reward", Price(row->Product));
  SetText(o, "Window/MakeButton/MakeText", MakeCaption(_fid));
}

// ---- HQUpgradeWindow ----

void HQUpgradeWindow::OnCreated() {
  window_kit::OnClick(Owner(), "Window/UpgradeButton", [this] { OnClickUpgrade(); });
  window_kit::OnClick(Owner(), "Window/Close", [this] { OnClose(); });
}

// The boxes are made before UpdateUI, which fills them through `_checkItems`.
void HQUpgradeWindow::OnFirstFrame() {
  Object* parent = Owner().Find("Window/Parent");
  const Object* tmpl = Resources::LoadTemplate(CHECK_BOX);
  if (parent && tmpl)
    for (HQCheckType type : {HQCheckType::UnitCount, HQCheckType::LevelCount, HQCheckType::StageClear}) {
      Object& box = World::Get().Instantiate(*tmpl, parent);
      box.SetActive(true);
      // Boxes stand 90 apart and are 80 high, so a gap of 10 remains; a type value of 1 lands in
      // the middle at 0.
      if (auto* rt = box.Get<RectTransform>()) rt->anchoredPosition = {0, 90.0f - 90 * static_cast<float>(type)};
      _checkItems[type] = box.Ref();
    }
  UpdateUI();
}

// Shows what the next headquarters level asks for. The button depends on the three requirements
// only; the cost is remembered in `_insufficientGold` and answered on the click.
void HQUpgradeWindow::UpdateUI() {
  const Object& o = Owner();
  const int32_t lv = HqLevel();
  SetText(o, "Window/Level", "Lv. " + std::to_string(lv) + " \u2192 Lv. " + std::to_string(lv + 1));
  const HeadquarterBalanceElement* row = HqRow(lv);
  // Without a row there is no next level, so the text with the arrow is replaced and the
  // requirement boxes are hidden.
  if (!row) {
    SetText(o, "Window/Level", "Lv. " + std::to_string(lv));
    Interactable(o, "Window/UpgradeButton", false);
    SetText(o, "Window/UpgradeButton/Text", "Max");
    for (auto& [type, box] : _checkItems)
      if (Object* b = box.Get()) b->SetActive(false);
    return;
  }
  int32_t owned = 0, atLevel = 0;
  for (const auto& [uid, unit] : Global::User.Units) {
    // Each comparison adds 1 or 0. A unit at level 0 is in the record but does not count as owned.
    owned += unit.Lv > 0;
    atLevel += unit.Lv >= row->RequiredLv;
  }
  auto stage = Global::User.Stages.find(row->StageId);
  // A row without a stage asks for none.
  const bool noStage = row->StageId == 0;
  // An entry alone is not enough: its value must be above 0 to count as cleared.
  const bool cleared = noStage || (stage != Global::User.Stages.end() && stage->second > 0);
  const DetailedStageId id(row->StageId);
  struct Line {
    HQCheckType type;
    bool met;
    std::string text;
  };
  const Line lines[] = {
      {HQCheckType::UnitCount, owned >= row->UnitCount,
       "Obtain " + std::to_string(row->UnitCount) + " units (" + std::to_string(owned) + "/" + std::to_string(row->UnitCount) + ")"},
      {HQCheckType::LevelCount, atLevel >= row->RequiredLvCount,
       "Reach Lv. " + std::to_string(row->RequiredLv) + " with " + std::to_string(row->RequiredLvCount) + " units (" +
           std::to_string(atLevel) + "/" + std::to_string(row->RequiredLvCount) + ")"},
      {HQCheckType::StageClear, cleared, "Clear stage " + std::to_string(id.Major) + "-" + std::to_string(id.Minor)}};
  bool all = true;
  for (const Line& line : lines) {
    // Counted before the box is looked up, so a requirement whose box is missing still holds the
    // button back.
    all = all && line.met;
    // `count` comes first because `[]` would add an empty entry for a missing type.
    Object* box = _checkItems.count(line.type) ? _checkItems[line.type].Get() : nullptr;
    if (!box) continue;
    // With no stage to clear the line counts as met and its box is hidden, since its text would
    // name stage id 0.
    box->SetActive(!(line.type == HQCheckType::StageClear && noStage));
    if (auto* check = box->Get<CheckBox>()) check->Init(line.met, line.text);
  }
  _insufficientGold = Held(row->Cost.Item.Type) < row->Cost.Item.Count;
  Interactable(o, "Window/UpgradeButton", all);
  SetText(o, "Window/UpgradeCost", Helper::SpriteName(row->Cost.Item.Type) + " " + std::to_string(row->Cost.Item.Count));
  SetText(o, "Window/Duration", Duration(row->Cost.Duration));
}

// Too little of the cost item ends in a toast and the popup stays open; otherwise the start of the
// upgrade is requested. Completing it is the business of FactoryWindow.
void HQUpgradeWindow::OnClickUpgrade() {
  if (_insufficientGold) {
    Toast("Insufficient Gold");
    return;
  }
  auto req = Helper::NewReq<UpdateHqReq>();
  req.Command = FactoryStatus::InUpgrade;
  StartRoutine(HttpRequest::Call(req, [this](TransportResult r, const std::string& b) { CallbackUpdateHq(r, b); }));
}

// The headquarters and storage are in the record before the popup closes with true, because
// CallbacHqLvUp copies the headquarters from there.
void HQUpgradeWindow::CallbackUpdateHq(TransportResult result, const std::string& body) {
  auto ack = Reply<UpdateHqAck>(result, body, "error UpdateHqReq");
  if (!ack) {
    Close(*this, std::any(false));
    return;
  }
  ApplyFactory(ack->Headquarter);
  Global::User.Storage = ack->Storage;
  RefreshLobby();
  Close(*this, std::any(true));
}

void HQUpgradeWindow::OnClose() { Close(*this, std::any(false)); }

// ---- templates ----

namespace factory_windows {

namespace {

// Returns the template if it is registered already, so a second call builds nothing new.
Object* FactoryCardTemplate() {
  if (Object* t = Resources::LoadTemplate(FACTORY_CARD)) return t;
  Resources::RegisterTemplate(FACTORY_CARD, [](Object& root) {
    auto& rt = root.Add<RectTransform>();
    // At 300 by 200 the card leaves 20 free each way in the 320 by 220 steps AddFactory passes to
    // the grid.
    rt.sizeDelta = {300, 200};
    root.Add<t2::engine::Image>().color = Color{0.25f, 0.25f, 0.3f, 1};
    ui::LabelObject(root, "Name", {0, 70}, {280, 50});
    ui::LabelObject(root, "Level", {0, 25}, {280, 40});
    // Two buttons of 136 at -72 and 72 reach from -140 to -4 and from 4 to 140, inside the card's
    // 300.
    ui::MakeButton(root, "MakeButton", {-72, -55}, {136, 70}, "");
    ui::MakeButton(root, "LevelUpButton", {72, -55}, {136, 70}, "");
    root.Add<FactoryItem>();
  });
  return Resources::LoadTemplate(FACTORY_CARD);
}

// Only registers the template; HQUpgradeWindow loads it by its path when it opens.
void CheckBoxTemplate() {
  if (Resources::LoadTemplate(CHECK_BOX)) return;
  Resources::RegisterTemplate(CHECK_BOX, [](Object& root) {
    auto& rt = root.Add<RectTransform>();
    rt.sizeDelta = {900, 80};
    ui::MakeToggle(root, "Toggle", {-400, 0}, {70, 70}, "");
    ui::LabelObject(root, "Text", {50, 0}, {780, 70});
    // CheckBox looks for a Toggle among the children and for a label named "Text", so both must be
    // there.
    root.Add<CheckBox>();
  });
}

// The common frame of the four popups; "Window" is the first part of nearly every path they look
// up.
Object& Box(Object& root, Vec2 size) {
  ui::PopupRoot(root);
  return ui::Panel(root, "Window", {0, 0}, size, Color{0.15f, 0.15f, 0.2f, 1});
}

}  // namespace

Object* FactoryTemplate() {
  // The card must be registered by the time the window opens: AddFactory loads it by path and adds
  // no card without it.
  FactoryCardTemplate();
  return ui::PopupTemplate("FactoryWindow", [](Object& root) {
    Object& box = Box(root, {1700, 1000});
    ui::LabelObject(box, "Level", {-300, 440}, {900, 70});
    ui::MakeButton(box, "LevelUpButton", {450, 440}, {320, 80}, "");
    Object& parents = ui::Rect(box, "Parents", {0, -40}, {1600, 880});
    // Both areas measure 1600 by 440, room for five steps of 320 across and two of 220 down.
    // AddFactory picks one of them by name.
    ui::Rect(parents, "GoldMines", {0, 220}, {1600, 440});
    ui::Rect(parents, "Others", {0, -220}, {1600, 440});
    ui::MakeButton(box, "Close", {800, 460}, {90, 90}, "X");
    root.Add<FactoryWindow>();
  });
}

Object* LevelUpTemplate() {
  return ui::PopupTemplate("FactoryLevelUpWindow", [](Object& root) {
    Object& box = Box(root, {1000, 900});
    ui::LabelObject(box, "Title", {0, 380}, {900, 70});
    // Built in place with the same parts as the check box template, so that OnInit can use it as a
    // CheckBox.
    Object& hq = ui::Rect(box, "HqLevel", {0, 280}, {900, 80});
    ui::MakeToggle(hq, "Toggle", {-400, 0}, {70, 70}, "");
    ui::LabelObject(hq, "Text", {50, 0}, {780, 70});
    hq.Add<CheckBox>();
    Object& items = ui::Rect(box, "Items", {0, 80}, {900, 300});
    for (int i = 0; i < 3; ++i) {
      // The three rows stand at 100, 0 and -100, and their numbers match the "Item0" to "Item2"
      // paths in OnInit.
      Object& item = ui::Rect(items, "Item" + std::to_string(i), {0, 100.0f - 100 * i}, {900, 90});
      ui::LabelObject(item, "Name", {-300, 0}, {300, 80});
      ui::LabelObject(item, "Left", {50, 0}, {250, 80});
      ui::LabelObject(item, "Right", {320, 0}, {250, 80});
    }
    ui::LabelObject(box, "Duration", {0, -150}, {900, 60});
    ui::LabelObject(box, "Cost", {0, -230}, {900, 60});
    ui::MakeButton(box, "LevelUpButton", {-200, -350}, {300, 90}, "Level Up");
    ui::MakeButton(box, "Close", {200, -350}, {300, 90}, "no", true);
    root.Add<FactoryLevelUpWindow>();
  });
}

Object* MakeTemplate() {
  return ui::PopupTemplate("FactoryMakeWindow", [](Object& root) {
    Object& box = Box(root, {900, 800});
    ui::LabelObject(box, "Title", {0, 330}, {800, 70});
    ui::LabelObject(box, "Reward", {0, 200}, {800, 60});
    ui::LabelObject(box, "Cost", {0, 100}, {800, 60});
    ui::LabelObject(box, "Duration", {0, 0}, {800, 60});
    Object& make = ui::MakeButton(box, "MakeButton", {-200, -300}, {300, 90}, "").Owner();
    // OnInit writes the caption to "Window/MakeButton/MakeText", so the label made as "Text" is
    // renamed to fit.
    make.Find("Text")->SetName("MakeText");
    make.SetName("MakeButton");
    ui::MakeButton(box, "Close", {200, -300}, {300, 90}, "no", true);
    root.Add<FactoryMakeWindow>();
  });
}

Object* HqUpgradeTemplate() {
  // Without this registration the popup would find no template on its first frame and show no
  // requirement boxes.
  CheckBoxTemplate();
  return ui::PopupTemplate("HQUpgradeWindow", [](Object& root) {
    Object& box = Box(root, {1100, 900});
    ui::LabelObject(box, "Level", {0, 380}, {900, 70});
    // The requirement boxes are placed under this object: three of 80 at steps of 90 take up 260
    // of its 300.
    ui::Rect(box, "Parent", {0, 120}, {1000, 300});
    ui::LabelObject(box, "Duration", {0, -120}, {900, 60});
    ui::LabelObject(box, "UpgradeCost", {0, -200}, {900, 60});
    ui::MakeButton(box, "UpgradeButton", {-220, -350}, {340, 90}, "Level Up");
    ui::MakeButton(box, "Close", {220, -350}, {300, 90}, "no", true);
    root.Add<HQUpgradeWindow>();
  });
}

}  // namespace factory_windows
