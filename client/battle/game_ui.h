#pragma once
// The battle HUD as the view bridge drives it: loading cover, mission line, time, lives, the
// player's counters, the kill log and the result and error windows. This body keeps every shown
// value in the HUD's own texts and objects and records which window it would open; the HUD work
// adds the layout, the pulses and the popups.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/scene_singleton.h"
#include "net/zorvo/user_stat.h"
#include "platform/engine/handle.h"

namespace t2::engine {
class Object;
class Text;
}  // namespace t2::engine

class GameUI : public SceneSingleton<GameUI> {
 public:
  struct KillLog {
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
  // root "GameUI".
  static GameUI& Build(t2::engine::Object& parent);

  void HideLoading();
  // Empty: hides the mission panel.
  void SetMission(const std::optional<std::string>& mission);
  // -1 hides the time panel.
  void SetTime(int seconds);
  // Below 0 hides the lives panel.
  void SetLife(int life);
  void SetUserStat(const zorvo::UserStat& userStat);
  void SetKillLog(uint16_t attackerUid, const std::string& attackerName, uint8_t attackerSide, bool attackerIsUser,
                  uint16_t deadUid, const std::string& deadName, uint8_t deadSide, bool deadIsUser);
  void SetGameEnd(bool missionSuccess, const std::optional<zorvo::UserStat>& userStat);
  void SetError(const std::string& errorMsg);
  void InvokeSkillCircle(int skillIdx, float duration);

  // What is shown, read back from the HUD's objects.
  bool LoadingShown() const;
  bool MissionShown() const;
  std::string MissionText() const;
  bool TimeShown() const;
  std::string TimeText() const;
  bool LifeShown() const;
  std::string LifeText() const;
  std::string CounterText(const char* name) const;
  // The popup it opened ("VictoryWindow", "DefeatWindow", "GameEndWindow", "ErrorWindow"), or "".
  const std::string& OpenedWindow() const { return _openedWindow; }
  const std::string& ErrorMessage() const { return _errorMessage; }
  bool GameEndMissionSuccess() const { return _missionSuccess; }
  const std::vector<KillLog>& KillLogs() const { return _killLogs; }
  bool IsEnded() const { return _isEnded; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnCreated() override;

 private:
  t2::engine::Object* Part(const char* path) const;
  t2::engine::Text* TextOf(const char* path) const;
  void SetText(const char* path, const std::string& text);

  std::vector<KillLog> _killLogs;
  std::string _openedWindow;
  std::string _errorMessage;
  bool _missionSuccess = false;
  bool _isEnded = false;
};
