#include "client/battle/game_ui.h"

#include "client/battle/match_info.h"
#include "client/lobby/common/runtime_data.h"
#include "net/log.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"

using t2::engine::Object;
using t2::engine::Text;
using t2::engine::World;

namespace {

constexpr const char* kLoading = "Loading";
constexpr const char* kMission = "MissionBg";
constexpr const char* kMissionText = "MissionBg/Mission";
constexpr const char* kTime = "TimeObj";
constexpr const char* kTimeText = "TimeObj/Time";
constexpr const char* kLife = "LifeObj";
constexpr const char* kLifeText = "LifeObj/Life";
constexpr const char* kCounters[] = {"Counters/KillSoldier", "Counters/KillTank", "Counters/KillBunker",
                                     "Counters/Death"};

Object& Panel(Object& parent, const char* name, bool withText, const char* textName) {
  Object& panel = World::Get().CreateObject(name, &parent);
  panel.Add<t2::engine::RectTransform>();
  panel.Add<t2::engine::Image>();
  if (withText) {
    Object& text = World::Get().CreateObject(textName, &panel);
    text.Add<t2::engine::RectTransform>();
    text.Add<Text>();
  }
  return panel;
}

}  // namespace

GameUI& GameUI::Build(Object& parent) {
  World& world = World::Get();
  Object& root = world.CreateObject("GameUI", &parent);
  root.Add<t2::engine::RectTransform>();
  Panel(root, kLoading, false, "");
  Panel(root, kMission, true, "Mission");
  Panel(root, kTime, true, "Time");
  Panel(root, kLife, true, "Life");
  Object& counters = world.CreateObject("Counters", &root);
  counters.Add<t2::engine::RectTransform>();
  for (const char* name : {"KillSoldier", "KillTank", "KillBunker", "Death"}) {
    Object& text = world.CreateObject(name, &counters);
    text.Add<t2::engine::RectTransform>();
    text.Add<Text>().text = "0";
  }
  return root.Add<GameUI>();
}

void GameUI::OnCreated() {
  if (Object* loading = Part(kLoading)) loading->SetActive(true);
}

Object* GameUI::Part(const char* path) const { return Owner().Find(path); }

Text* GameUI::TextOf(const char* path) const {
  Object* o = Part(path);
  return o ? o->Get<Text>() : nullptr;
}

void GameUI::SetText(const char* path, const std::string& text) {
  if (Text* t = TextOf(path)) t->text = text;
}

void GameUI::HideLoading() {
  if (Object* loading = Part(kLoading)) loading->SetActive(false);
}

void GameUI::SetMission(const std::optional<std::string>& mission) {
  Object* panel = Part(kMission);
  if (!panel) return;
  if (!mission) {
    panel->SetActive(false);
    return;
  }
  panel->SetActive(true);
  SetText(kMissionText, *mission);
}

void GameUI::SetTime(int seconds) {
  Object* panel = Part(kTime);
  if (!panel) return;
  if (seconds == -1) {
    panel->SetActive(false);
    return;
  }
  const int minutes = seconds / 60;
  const int rest = seconds % 60;
  SetText(kTimeText, std::to_string(minutes) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest));
}

void GameUI::SetLife(int life) {
  Object* panel = Part(kLife);
  if (!panel) return;
  if (life < 0) {
    panel->SetActive(false);
    return;
  }
  panel->SetActive(true);
  SetText(kLifeText, "Life: " + std::to_string(life));
}

void GameUI::SetUserStat(const zorvo::UserStat& s) {
  // Where the lobby reads the last battle's result.
  RuntimeData::UserStat = s;
  const int32_t values[] = {s.killSoldier, s.killTank, s.killBunker, s.death};
  for (size_t i = 0; i < 4; ++i) SetText(kCounters[i], std::to_string(values[i]));
}

void GameUI::SetKillLog(uint16_t attackerUid, const std::string& attackerName, uint8_t attackerSide,
                        bool attackerIsUser, uint16_t deadUid, const std::string& deadName, uint8_t deadSide,
                        bool deadIsUser) {
  _killLogs.push_back(
      {attackerUid, attackerName, attackerSide, attackerIsUser, deadUid, deadName, deadSide, deadIsUser});
}

void GameUI::SetGameEnd(bool missionSuccess, const std::optional<zorvo::UserStat>& userStat) {
  if (userStat) SetUserStat(*userStat);
  _missionSuccess = missionSuccess;
  _isEnded = true;
  if (MatchInfo::gameMode == zorvo::GAME_MODE::IO_MULTI) _openedWindow = "GameEndWindow";
  else _openedWindow = missionSuccess ? "VictoryWindow" : "DefeatWindow";
}

void GameUI::SetError(const std::string& errorMsg) {
  Log::Info(">>>>> errorMsg:" + errorMsg);
  _errorMessage = errorMsg;
  if (!_isEnded) _openedWindow = "ErrorWindow";
}

void GameUI::InvokeSkillCircle(int, float) {}

bool GameUI::LoadingShown() const {
  Object* o = Part(kLoading);
  return o && o->ActiveSelf();
}
bool GameUI::MissionShown() const {
  Object* o = Part(kMission);
  return o && o->ActiveSelf();
}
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
std::string GameUI::CounterText(const char* name) const {
  Text* t = TextOf((std::string("Counters/") + name).c_str());
  return t ? t->text : std::string();
}
