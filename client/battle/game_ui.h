#pragma once
// The battle HUD: loading cover, mission line, time, lives, the player's kill counters, a
// five-row kill log, two skill-duration circles, the quit button and the result and error windows
// opened through the scene's popup manager.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/messages.h"
#include "net/zorvo/user_stat.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_singleton.h"

namespace t2::engine {
class Image;
class Object;
class Text;
}  // namespace t2::engine
class PopupManager;

class GameUI : public SceneSingleton<GameUI> {
 public:
  static constexpr int MAX_RANK = 5;
  static constexpr int MAX_KILL_LOG = 5;
  static constexpr double KILL_LOG_SECONDS = 3;
  static constexpr const char* VICTORY_WINDOW = "VictoryWindow";
  static constexpr const char* DEFEAT_WINDOW = "DefeatWindow";
  static constexpr const char* GAME_END_WINDOW = "GameEndWindow";
  static constexpr const char* ERROR_WINDOW = "ErrorWindow";
  static constexpr const char* LOBBY_SCENE = "LobbyUI";
  // The control of every window that leads back to the lobby.
  static constexpr const char* LOBBY_BUTTON = "Lobby";

  struct KillLog {
    double _expireTime = 0;
    uint16_t attackerUid = 0;
    std::string attackerName;
    uint8_t attackerSide = 0;
    bool attackerIsUser = false;
    uint16_t deadUid = 0;
    std::string deadName;
    uint8_t deadSide = 0;
    bool deadIsUser = false;
  };

  // Builds the HUD's objects under `parent` (the scene's "Canvas"), with this component on the
  // root "GameUI", the popup manager and the four windows.
  static GameUI& Build(t2::engine::Object& parent);

  void HideLoading();
  // Empty: hides the mission panel.
  void SetMission(std::optional<std::string_view> mission);
  // -1 hides the time panel.
  void SetTime(int seconds);
  // Below 0 hides the lives panel.
  void SetLife(int life);
  void SetUserStat(const zorvo::UserStat& userStat);
  void SetKillLog(uint16_t attackerUid, std::string_view attackerName, uint8_t attackerSide, bool attackerIsUser,
                  uint16_t deadUid, std::string_view deadName, uint8_t deadSide, bool deadIsUser);
  // Without an own record the window still opens and the counters stay as they were.
  void SetGameEnd(bool missionSuccess, const std::optional<zorvo::UserStat>& userStat);
  void SetError(const std::string& errorMsg);
  void InvokeSkillCircle(int skillIdx, float duration);
  void OnClickQuit();
  void BackToLobby();

  // "{minutes}:{seconds:D2}".
  static std::string TimeString(int seconds);

  // What is shown, read back from the HUD's objects.
  bool LoadingShown() const;
  bool MissionShown() const;
  std::string MissionText() const;
  bool TimeShown() const;
  std::string TimeText() const;
  bool LifeShown() const;
  std::string LifeText() const;
  std::string CounterText(const char* name) const;
  // The last window it opened ("VictoryWindow", "DefeatWindow", "GameEndWindow", "ErrorWindow"), or "".
  const std::string& OpenedWindow() const { return _openedWindow; }
  const std::string& ErrorMessage() const { return _errorMessage; }
  bool GameEndMissionSuccess() const { return _missionSuccess; }
  // Oldest first.
  std::span<const KillLog> KillLogs() const { return std::span<const KillLog>(_killLogs).first(_killLogCount); }
  bool IsEnded() const { return _isEnded; }
  PopupManager* Popups() const;

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnCreated() override;

 private:
  t2::engine::Object* Part(std::string_view path) const;
  t2::engine::Text* TextOf(std::string_view path) const;
  void SetText(std::string_view path, std::string_view text);
  // Sets the text; a changed text pulses the panel.
  void SetPulsed(const char* panel, const char* textPath, std::string_view text);
  void RefreshKillLog();
  void OpenWindow(const char* name);
  t2::engine::Routine SkillCircle(int index, float duration);

  // The shown entries first; the one more slot takes a new entry before the oldest goes. Entries
  // move by swapping, so their names keep their room from kill to kill.
  std::array<KillLog, MAX_KILL_LOG + 1> _killLogs;
  size_t _killLogCount = 0;
  std::vector<t2::engine::ObjectRef> _killLogObjs;
  std::vector<t2::engine::Handle<t2::engine::Text>> _attackerNames, _deadNames, _ranks, _names, _scores;
  t2::engine::Handle<t2::engine::Image> _skillCircle1, _skillCircle2;
  // Runs in progress per circle: only the last one to end switches its circle off.
  int _circleRuns[2] = {0, 0};
  ioengine::EndRequest _endReq;
  std::string _openedWindow;
  std::string _errorMessage;
  bool _missionSuccess = false;
  bool _isEnded = false;
  bool _errorShown = false;
};

// On the root of each result and error window: its "Lobby" control leads back to the lobby.
class BattleWindow : public t2::engine::Component {
 public:
  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnCreated() override;
};
