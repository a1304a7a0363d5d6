/*
 * Builds the battle HUD as a tree of named objects, then shows match state in it: mission, clock,
 * lives, counters, kill log, skill countdowns and the closing windows. Build makes every node
 * before it adds the GameUI component, whose OnCreated finds them by path and keeps handles to the
 * rows and circles. Later updates look the remaining panels up by path on each call and do nothing
 * when a part is missing. The end of the match and an error both go through OpenWindow, and flags
 * on the HUD keep an error from covering the result.
 */
#include "client/battle/game_ui.h"

#include <algorithm>

#include "client/battle/match_info.h"
#include "client/battle/rich_name.h"
#include "client/battle/view_impl.h"
#include "client/lobby/common/popup_manager.h"
#include "client/lobby/common/popup_window.h"
#include "client/lobby/common/runtime_data.h"
#include "client/lobby/common/scale_animation.h"
#include "net/log.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_widgets.h"
#include "platform/engine/world.h"
#include "sim/data/stat_util.h"
#include "sim/modes/user_tag.h"

using t2::engine::Image;
using t2::engine::Object;
using t2::engine::RectTransform;
using t2::engine::Text;
using t2::engine::Vec2;
using t2::engine::World;

namespace {

// Paths are relative to the HUD root and must match the names Build gives its nodes. A mismatch
// raises no error: the lookup yields null and the update is skipped.
constexpr const char* kLoading = "Loading";
constexpr const char* kMission = "MissionBg";
constexpr const char* kMissionText = "MissionBg/Mission";
constexpr const char* kTime = "TimeObj";
constexpr const char* kTimeText = "TimeObj/Time";
constexpr const char* kLife = "LifeObj";
constexpr const char* kLifeText = "LifeObj/Life";
// Same order as the values array in SetUserStat, which pairs the two by index.
constexpr const char* kCounters[] = {"Counters/KillSoldier", "Counters/KillTank", "Counters/KillBunker",
                                     "Counters/Death"};
// Index 0 belongs to skill 1 and index 1 to skill 2, as InvokeSkillCircle maps them.
constexpr const char* kSkillCircles[] = {"SkillCircle1", "SkillCircle2"};
constexpr const char* kQuit = "Quit";
constexpr const char* kPopups = "Popups";

double Now() { return World::Get().Time().time; }

// The pivot equals the anchor, so the position is the offset between matching corners. With anchor
// {1, 1} and position {-16, -16} the quit button's top right corner sits 16 units inside that of
// its parent.
RectTransform& Place(Object& o, Vec2 anchor, Vec2 size, Vec2 at = {}) {
  auto& rt = o.Add<RectTransform>();
  rt.SetAnchors(anchor, anchor);
  rt.pivot = anchor;
  rt.sizeDelta = size;
  rt.anchoredPosition = at;
  return rt;
}

// Reuses a RectTransform that is already there and adds one otherwise. Anchors at opposite corners
// with a zero sizeDelta make the object exactly as large as its parent.
void Stretch(Object& o) {
  auto& rt = o.Get<RectTransform>() ? *o.Get<RectTransform>() : o.Add<RectTransform>();
  rt.SetAnchors({0, 0}, {1, 1});
  rt.sizeDelta = {};
}

Object& Node(Object& parent, const std::string& name) { return World::Get().CreateObject(name, &parent); }

// The text fills its parent's rectangle, so the parent decides where it stands.
Text& Label(Object& parent, const std::string& name, const std::string& text, float size = 28) {
  Object& o = Node(parent, name);
  Stretch(o);
  auto& t = o.Add<Text>();
  t.text = text;
  t.fontSize = size;
  return t;
}

// A null textName gives a panel without text. Pulse adds the PopupScale that SetPulsed looks for
// when the text changes.
Object& Panel(Object& parent, const char* name, Vec2 anchor, Vec2 size, Vec2 at, const char* textName, bool pulse) {
  Object& panel = Node(parent, name);
  Place(panel, anchor, size, at);
  panel.Add<Image>().color = {0, 0, 0, 0.4f};
  if (textName) Label(panel, textName, "");
  if (pulse) panel.Add<PopupScale>();
  return panel;
}

// One result or error window: a title and a control back to the lobby.
Object& Window(const char* name, const char* title, t2::engine::Color colour) {
  World& w = World::Get();
  Object& root = w.CreateTemplate(name);
  Stretch(root);
  root.Add<PopupWindow>();
  root.Add<BattleWindow>();
  Object& box = Node(root, "Box");
  Place(box, {0.5f, 0.5f}, {640, 360});
  box.Add<Image>().color = {0.1f, 0.1f, 0.12f, 0.95f};
  Label(box, "Title", title, 48).color = colour;
  Object& lobby = Node(box, GameUI::LOBBY_BUTTON);
  // Centred 110 units below the middle of the box: the button spans -146 to -74, above the box's
  // lower edge at -180.
  Place(lobby, {0.5f, 0.5f}, {240, 72}, {0, -110});
  lobby.Add<Image>().color = {0.25f, 0.45f, 0.8f, 1};
  lobby.Add<t2::engine::Button>();
  Label(lobby, "Label", "Lobby", 30);
  return root;
}

// The popup templates outlive the scene, so one set serves every battle of the process.
struct Windows {
  t2::engine::ObjectRef backdrop, victory, defeat, gameEnd, error;
  void Make() {
    // The victory handle stands for the whole set, as all five are made in one go; later battles
    // return here.
    if (victory) return;
    Object& bg = World::Get().CreateTemplate("BackgroundPopup");
    Stretch(bg);
    bg.Add<Image>().color = {0, 0, 0, 0.5f};
    backdrop = bg.Ref();
    victory = Window(GameUI::VICTORY_WINDOW, "Victory", {1, 0.85f, 0.2f, 1}).Ref();
    defeat = Window(GameUI::DEFEAT_WINDOW, "Defeat", {0.8f, 0.2f, 0.2f, 1}).Ref();
    gameEnd = Window(GameUI::GAME_END_WINDOW, "Game Over", {1, 1, 1, 1}).Ref();
    error = Window(GameUI::ERROR_WINDOW, "Connection Lost", {0.9f, 0.5f, 0.2f, 1}).Ref();
  }
};
Windows& TheWindows() {
  static Windows w;
  return w;
}

}  // namespace

GameUI& GameUI::Build(Object& parent) {
  World& world = World::Get();
  // Paired with EndCreation at the bottom, so an early return added between them would leave the
  // creation open.
  world.BeginCreation();
  Object& root = Node(parent, "GameUI");
  Stretch(root);
  Panel(root, kMission, {0.5f, 1}, {520, 56}, {0, -16}, "Mission", true);
  Panel(root, kTime, {0, 1}, {160, 56}, {16, -16}, "Time", false);
  Panel(root, kLife, {1, 1}, {200, 56}, {-150, -16}, "Life", true);
  Object& counters = Node(root, "Counters");
  Place(counters, {0, 1}, {360, 40}, {16, -80});
  float x = 0;
  // These names complete the paths in kCounters. Cells are 80 wide at a pitch of 90, so they start
  // at 0, 90, 180 and 270 and the last ends at 350, within the 360 of the parent.
  for (const char* name : {"KillSoldier", "KillTank", "KillBunker", "Death"}) {
    Object& t = Node(counters, name);
    Place(t, {0, 0.5f}, {80, 40}, {x, 0});
    t.Add<Text>().text = "0";
    x += 90;
  }
  Object& rankings = Node(root, "Rankings");
  Place(rankings, {1, 1}, {300, 200}, {-16, -90});
  Object& killLog = Node(root, "KillLog");
  Place(killLog, {1, 1}, {520, 200}, {-16, -300});
  for (int k = 1; k <= MAX_RANK; ++k) {
    Object& row = Node(rankings, "Rank" + std::to_string(k));
    // Rows stack downwards from the top without a gap: row 1 at 0, row 2 at -36, row 3 at -72.
    Place(row, {0, 1}, {300, 36}, {0, -36.0f * (k - 1)});
    for (const char* part : {"Rank", "Name", "Score"}) Label(row, part, "", 22);
  }
  for (int k = 1; k <= MAX_KILL_LOG; ++k) {
    Object& row = Node(killLog, "Log" + std::to_string(k));
    // A pitch of 38 for rows 36 high leaves 2 units between the backgrounds.
    Place(row, {0, 1}, {520, 36}, {0, -38.0f * (k - 1)});
    row.Add<Image>().color = {0, 0, 0, 0.35f};
    Label(row, "Attacker", "", 22);
    Label(row, "Dead", "", 22);
  }
  // Measured from the lower right corner: the first circle is at -260, the second at -400, which
  // leaves 20 units between them.
  float cx = -260;
  for (const char* name : kSkillCircles) {
    Object& c = Node(root, name);
    Place(c, {1, 0}, {120, 120}, {cx, 300});
    auto& image = c.Add<Image>();
    // Radial fill lets SkillCircle show the remaining time through fillAmount alone.
    image.filled = true;
    image.fillMethod = Image::FillMethod::Radial360;
    image.color = {1, 1, 1, 0.5f};
    // The circle is display only and must not catch touches meant for the controls.
    image.raycastTarget = false;
    cx -= 140;
  }
  Object& quit = Node(root, kQuit);
  Place(quit, {1, 1}, {120, 56}, {-16, -16});
  quit.Add<Image>().color = {0.6f, 0.15f, 0.15f, 1};
  quit.Add<t2::engine::Button>();
  Label(quit, "Label", "Quit", 26);
  // The cover lies over everything but the windows until the first snapshot.
  Object& cover = Node(root, kLoading);
  Stretch(cover);
  cover.Add<Image>().color = {0.05f, 0.05f, 0.07f, 1};
  Label(cover, "Label", "Loading...", 40);

  TheWindows().Make();
  // Created after the cover, so that windows lie above it, and an error can be seen while loading.
  Object& popups = Node(root, kPopups);
  auto& manager = popups.Add<PopupManager>();
  manager.BackgroundPopup = TheWindows().backdrop;
  // OpenWindow picks a window by name, so a new window needs a template in Windows and an entry
  // here.
  manager.PopupList = {TheWindows().victory, TheWindows().defeat, TheWindows().gameEnd, TheWindows().error};
  // Added last because OnCreated looks up the nodes made above.
  GameUI& hud = root.Add<GameUI>();
  world.EndCreation();
  return hud;
}

void GameUI::OnCreated() {
  if (Object* loading = Part(kLoading)) loading->SetActive(true);
  auto textAt = [this](const std::string& path) {
    Text* t = TextOf(path);
    // A missing text still yields an empty handle, so each list keeps one entry per row and index
    // k - 1 stays row k.
    return t ? t->RefAs<Text>() : t2::engine::Handle<Text>();
  };
  for (int k = 1; k <= MAX_RANK; ++k) {
    const std::string row = "Rankings/Rank" + std::to_string(k);
    _ranks.push_back(textAt(row + "/Rank"));
    _names.push_back(textAt(row + "/Name"));
    _scores.push_back(textAt(row + "/Score"));
  }
  for (int k = 1; k <= MAX_KILL_LOG; ++k) {
    const std::string row = "KillLog/Log" + std::to_string(k);
    Object* o = Part(row);
    _killLogObjs.push_back(o ? o->Ref() : t2::engine::ObjectRef());
    _attackerNames.push_back(textAt(row + "/Attacker"));
    _deadNames.push_back(textAt(row + "/Dead"));
    // Rows start hidden; RefreshKillLog shows those that have an entry.
    if (o) o->SetActive(false);
  }
  t2::engine::Handle<Image>* circles[] = {&_skillCircle1, &_skillCircle2};
  for (int i = 0; i < 2; ++i)
    if (Object* o = Part(kSkillCircles[i]))
      if (auto* image = o->Get<Image>()) {
        *circles[i] = image->RefAs<Image>();
        // Hidden until SkillCircle starts a countdown.
        image->SetEnabled(false);
      }
  if (Object* quit = Part(kQuit))
    if (auto* button = quit->Get<t2::engine::Button>()) {
      // The listener holds a handle instead of this, so a click that comes after the HUD is gone
      // does nothing.
      const auto self = RefAs<GameUI>();
      button->onClick.AddListener([self] {
        if (GameUI* hud = self.Get()) hud->OnClickQuit();
      });
    }
}

// Searches from the HUD root on every call and returns null when nothing has that path, so callers
// must check.
Object* GameUI::Part(std::string_view path) const { return Owner().Find(path); }

Text* GameUI::TextOf(std::string_view path) const {
  Object* o = Part(path);
  return o ? o->Get<Text>() : nullptr;
}

void GameUI::SetText(std::string_view path, std::string_view text) {
  if (Text* t = TextOf(path)) t->text.assign(text);
}

PopupManager* GameUI::Popups() const {
  Object* o = Part(kPopups);
  return o ? o->Get<PopupManager>() : nullptr;
}

void GameUI::HideLoading() {
  if (Object* loading = Part(kLoading)) loading->SetActive(false);
}

// Unchanged text returns early, so a value repeated with each update does not restart the pulse.
// The animation is also skipped while its component is inactive.
void GameUI::SetPulsed(const char* panelPath, const char* textPath, std::string_view text) {
  Text* t = TextOf(textPath);
  if (!t || t->text == text) return;
  t->text.assign(text);
  if (Object* panel = Part(panelPath))
    if (auto* pulse = panel->Get<PopupScale>(); pulse && pulse->IsActiveAndEnabled()) pulse->InvokeToggle();
}

// No value hides the panel; an empty string keeps it shown with empty text.
void GameUI::SetMission(std::optional<std::string_view> mission) {
  Object* panel = Part(kMission);
  if (!panel) return;
  if (!mission) {
    panel->SetActive(false);
    return;
  }
  // Activated before the text is set, since SetPulsed animates only an active panel.
  panel->SetActive(true);
  SetPulsed(kMission, kMissionText, *mission);
}

// Minutes are not padded and seconds take two digits: 65 gives 1:05 and 600 gives 10:00.
std::string GameUI::TimeString(int seconds) {
  const int rest = seconds % 60;
  return std::to_string(seconds / 60) + ":" + (rest < 10 && rest >= 0 ? "0" : "") + std::to_string(rest);
}

void GameUI::SetTime(int seconds) {
  Object* panel = Part(kTime);
  if (!panel) return;
  if (seconds == -1) {
    panel->SetActive(false);
    return;
  }
  SetText(kTimeText, TimeString(seconds));
}

// A negative count hides the panel, while zero is still shown as "Life: 0".
void GameUI::SetLife(int life) {
  Object* panel = Part(kLife);
  if (!panel) return;
  if (life < 0) {
    panel->SetActive(false);
    return;
  }
  panel->SetActive(true);
  SetPulsed(kLife, kLifeText, "Life: " + std::to_string(life));
}

void GameUI::SetUserStat(const zorvo::UserStat& s) {
  // Where the lobby reads the last battle's result.
  RuntimeData::UserStat = s;
  const int32_t values[] = {s.killSoldier, s.killTank, s.killBunker, s.death};
  for (size_t i = 0; i < 4; ++i) SetText(kCounters[i], std::to_string(values[i]));
}

// Appends the new kill, drops entries that are expired or over the limit, then redraws the rows.
// Names are copied into the entry, so the views need to live only for the call.
void GameUI::SetKillLog(uint16_t attackerUid, std::string_view attackerName, uint8_t attackerSide,
                        bool attackerIsUser, uint16_t deadUid, std::string_view deadName, uint8_t deadSide,
                        bool deadIsUser) {
  const double now = Now();
  // Each call leaves at most MAX_KILL_LOG entries, so this index can reach MAX_KILL_LOG itself:
  // the array needs one slot more than there are rows.
  KillLog& e = _killLogs[_killLogCount++];
  e._expireTime = now + KILL_LOG_SECONDS;
  e.attackerUid = attackerUid;
  e.attackerName.assign(attackerName);
  e.attackerSide = attackerSide;
  e.attackerIsUser = attackerIsUser;
  e.deadUid = deadUid;
  e.deadName.assign(deadName);
  e.deadSide = deadSide;
  e.deadIsUser = deadIsUser;
  // Every entry gets the same lifetime, so the oldest expires first and counting from the front is
  // enough.
  size_t gone = 0;
  while (gone < _killLogCount && _killLogs[gone]._expireTime <= now) ++gone;
  // The larger of the expired count and the excess is dropped. If the limit were 3, four live
  // entries would give max(0, 4 - 3) = 1.
  gone = std::max(gone, _killLogCount - std::min(_killLogCount, size_t{MAX_KILL_LOG}));
  // The gone entries go behind the kept ones, with their names' room.
  const auto first = _killLogs.begin();
  // With A, B, C, D and one gone, the order becomes B, C, D, A and the count 3; the next kill then
  // overwrites A's slot.
  std::rotate(first, first + static_cast<long>(gone), first + static_cast<long>(_killLogCount));
  _killLogCount -= gone;
  RefreshKillLog();
}

void GameUI::RefreshKillLog() {
  // A nameless unit is shown by its kind's name.
  auto appendShown = [](std::string& out, const std::string& name, uint16_t uid) {
    // (Kind names are enumerator names: nothing to escape.)
    if (name.empty()) StatUtil::AppendName(static_cast<zorvo::UID>(uid), out);
    else RichName::Append(out, name);
  };
  for (size_t k = 0; k < MAX_KILL_LOG; ++k) {
    // OnCreated fills the row and text lists in the same loop, so an index valid here is valid for
    // _attackerNames too.
    Object* row = k < _killLogObjs.size() ? _killLogObjs[k].Get() : nullptr;
    if (!row) continue;
    // Rows beyond the stored entries are hidden; the rest show the oldest kill first.
    if (k >= _killLogCount) {
      row->SetActive(false);
      continue;
    }
    row->SetActive(true);
    const KillLog& e = _killLogs[k];
    if (Text* t = _attackerNames[k].Get()) {
      // Written into the row's own text, which keeps its room from kill to kill.
      t->text.clear();
      // The line carries colour markup, so names go through RichName before they join it.
      appendShown(t->text, e.attackerName, e.attackerUid);
      t->text.append(" killed <color=yellow>");
      appendShown(t->text, e.deadName, e.deadUid);
      t->text.append("</color>.");
    }
  }
}

void GameUI::OpenWindow(const char* name) {
  // Recorded even when there is no popup manager to open the window.
  _openedWindow = name;
  if (PopupManager* popups = Popups()) popups->Open(name);
}

// Without statistics the counters and RuntimeData keep their last values. In IO_MULTI the same
// window opens whatever missionSuccess says; other modes choose between victory and defeat.
void GameUI::SetGameEnd(bool missionSuccess, const std::optional<zorvo::UserStat>& userStat) {
  if (userStat) {
    const zorvo::UserStat& s = *userStat;
    // The user id is the player's credential: only its tag goes to the log.
    Log::Info(">>>>> userStat: " + UserTag(s.userId) + " " + std::to_string(s.id) + " " +
              std::to_string(static_cast<int>(s.side)) + " " + std::to_string(s.killSoldier) + " " +
              std::to_string(s.killTank) + " " + std::to_string(s.killBunker) + " " + std::to_string(s.death) + " " +
              std::to_string(s.life));
    SetUserStat(s);
  } else {
    Log::Info(">>>>> userStat: none");
  }
  _missionSuccess = missionSuccess;
  // Set before the window opens; from here on SetError only logs and stores its message.
  _isEnded = true;
  if (MatchInfo::gameMode == zorvo::GAME_MODE::IO_MULTI) OpenWindow(GAME_END_WINDOW);
  else OpenWindow(missionSuccess ? VICTORY_WINDOW : DEFEAT_WINDOW);
}

void GameUI::SetError(const std::string& errorMsg) {
  Log::Info(">>>>> errorMsg:" + errorMsg);
  // Stored before the check below, so the latest message is kept even when no window opens for it.
  _errorMessage = errorMsg;
  // Once per battle, and never over the result.
  if (_isEnded || _errorShown) return;
  _errorShown = true;
  OpenWindow(ERROR_WINDOW);
}

// Index 1 selects the first circle and any other value the second. Calls may overlap: each starts
// its own routine, and _circleRuns counts those still running.
void GameUI::InvokeSkillCircle(int skillIdx, float duration) {
  const int index = skillIdx == 1 ? 0 : 1;
  // Checked before the count goes up, so a missing circle leaves no run that would never be
  // counted down.
  if (!(index == 0 ? _skillCircle1 : _skillCircle2)) return;
  ++_circleRuns[index];
  StartRoutine(SkillCircle(index, duration));
}

t2::engine::Routine GameUI::SkillCircle(int index, float duration) {
  // The handle is resolved again after each wait, because the image may be destroyed between
  // frames.
  const t2::engine::Handle<Image> circle = index == 0 ? _skillCircle1 : _skillCircle2;
  const double end = Now() + duration;
  if (Image* image = circle.Get()) {
    image->SetEnabled(true);
    image->fillAmount = 1;
  }
  while (true) {
    Image* image = circle.Get();
    // The run ends without lowering the count, as there is no image left to hide.
    if (!image) co_return;
    const double now = Now();
    if (now >= end) {
      // A later run still counting down keeps the circle.
      if (--_circleRuns[index] == 0) {
        image->fillAmount = 0;
        image->SetEnabled(false);
      }
      co_return;
    }
    // The share of time left: 2 s remaining of 5 s gives 0.4. A duration of zero or less has
    // already ended in the first pass.
    image->fillAmount = duration > 0 ? std::clamp(static_cast<float>((end - now) / duration), 0.0f, 1.0f) : 0;
    co_await t2::engine::NextFrame{};
  }
}

void GameUI::OnClickQuit() {
  // Clears the chosen stage before the end request is queued.
  RuntimeData::Current = StageElement{};
  _endReq.type = ioengine::MESSAGE_TYPE::END;
  // The request is passed by pointer, so it is a member that lives as long as the HUD and not a
  // local of this call.
  ViewImpl::PushRequestList(&_endReq);
}

void GameUI::BackToLobby() { World::Get().LoadScene(LOBBY_SCENE); }

// Reads the object's own active flag, not a separate state; a missing cover counts as not shown.
bool GameUI::LoadingShown() const {
  Object* o = Part(kLoading);
  return o && o->ActiveSelf();
}
bool GameUI::MissionShown() const {
  Object* o = Part(kMission);
  return o && o->ActiveSelf();
}
// An empty result can mean either empty text or no such node.
std::string GameUI::MissionText() const {
  Text* t = TextOf(kMissionText);
  return t ? t->text : std::string();
}
bool GameUI::TimeShown() const {
  Object* o = Part(kTime);
  return o && o->ActiveSelf();
}
std::string GameUI::TimeText() const {
  Text* t = TextOf(kTimeText);
  return t ? t->text : std::string();
}
bool GameUI::LifeShown() const {
  Object* o = Part(kLife);
  return o && o->ActiveSelf();
}
std::string GameUI::LifeText() const {
  Text* t = TextOf(kLifeText);
  return t ? t->text : std::string();
}
// Takes the bare node name, such as KillTank, and not the full path.
std::string GameUI::CounterText(const char* name) const {
  Text* t = TextOf(std::string("Counters/") + name);
  return t ? t->text : std::string();
}

// Finds the button by name at any depth, so the name must stay the one Window gives it. Without a
// button the window simply gets no listener.
void BattleWindow::OnCreated() {
  Object* lobby = Owner().FindInDescendants(GameUI::LOBBY_BUTTON);
  auto* button = lobby ? lobby->Get<t2::engine::Button>() : nullptr;
  if (!button) return;
  button->onClick.AddListener([] {
    // The HUD is looked up at the time of the click, not captured; if there is none, the lobby
    // scene is loaded directly, so the button works either way.
    if (GameUI* hud = GameUI::Instance()) hud->BackToLobby();
    else World::Get().LoadScene(GameUI::LOBBY_SCENE);
  });
}
