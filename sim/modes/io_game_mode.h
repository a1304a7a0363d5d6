#pragma once
// The base battle rules: the mission, per-side unit lists, one score per player, mission
// counting, the end of the game and its winner, computer respawns, the delayed removal of
// dead bodies, the player check before a unit is created and the result report.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/zorvo/game_end_data.h"
#include "net/zorvo/game_info_data.h"
#include "net/zorvo/game_mission.h"
#include "net/zorvo/mission_data.h"
#include "sim/modes/game_mode.h"
#include "sim/modes/io_spawn_logic.h"

struct AsyncHttpResponse;
namespace ioengine {
class MissionEvent;
class UserStatEvent;
}  // namespace ioengine

class IoGameMode : public GameMode {
 public:
  static constexpr int64_t DESTROY_TIME = 4000;
  static constexpr int64_t DEAD_BODY_TIME = 5000;
  static constexpr int64_t RESPAWN_TIME = 5000;
  // Units a configuration may plan for (computer slots, fixed entries and players), so
  // that a snapshot stays well inside one frame.
  static constexpr int MAX_PLANNED_UNITS = 100;
  // Longest player name kept (the lobby's limit), in characters.
  static constexpr size_t MAX_NAME_LENGTH = 12;

  IoGameMode();
  ~IoGameMode() override;

  int Mode() const override { return 1; }
  void SetMode(int /*mode*/) override {}

  bool Init(GameLogic& gameLogic, const std::optional<std::vector<std::string>>& userIds,
            const std::string& gameData) override;
  void Update() override { CheckGameEnd(); }
  bool IsEnded() const override { return _endedTimestamp != -1; }
  bool IsDestroy() const override;
  void Destroy() override;
  bool CheckUser(int peerKey, const ioengine::StartRequest& startReq) override;
  int CreateUserUnit(const std::string& userId, uint16_t uid, uint8_t side, const std::string& name, uint8_t level,
                     const std::vector<int32_t>& userData) override;
  std::unique_ptr<ObstacleUnit> AcquireObstacle(GameLogic& gameLogic, uint16_t uid) override;
  void EndUserUnit(BaseUnit& userUnit) override;
  void OnCreateUnit(BaseUnit& unit, const std::string* userId, const std::vector<int32_t>* userData) override;
  void OnDieUnit(BaseUnit* attacker, BaseUnit& dead) override;
  void OnDestroyUnit(int id) override { RemoveUnitAll(id); }
  void OnDestroyUser(int id) override;
  std::string GetGameData() const override { return _gameData; }
  std::string GetInfoData() override;
  std::optional<t2::Vector> GetNextWaypoint(uint8_t side) override;
  const std::vector<BaseUnit*>& GetUnitList(uint8_t side) const override;

  virtual void OnDieUnitRespawn(BaseUnit& dead);
  virtual void CheckGameEnd();
  virtual uint8_t GetWinSide() const;

  bool CheckLifeAtCreateUserUnit(const std::string& userId);
  bool CheckNationAtCreateUserUnit(const std::string& userId, uint16_t uid, uint8_t side);
  void UpdateUserStat(BaseUnit* attacker, BaseUnit& dead);
  void SendMissionAndKillLogEventAll(BaseUnit* attacker, BaseUnit& dead);
  void SendUserStatEvent(BaseUnit* userUnit);
  void RemoveUnitAll(int id);
  static void RemoveUnit(std::vector<BaseUnit*>& units, int id);
  void InvokeDestroyUnit(int deadId);
  void InvokePostGameEnd(std::vector<zorvo::UserStat> userStatList);
  void InvokeCheckUser(int peerKey, const ioengine::StartRequest& startReq);
  void AddUserStat(BaseUnit& unit, const std::string& userId);
  int GetElapsedTimeSec() const;

  // Read access for the game instance and tests.
  const zorvo::GameMission& Mission() const { return _gameMission; }
  int DownCount() const { return _downCount; }
  int UpCount() const { return _upCount; }
  int64_t EndedTimestamp() const { return _endedTimestamp; }
  const std::vector<zorvo::UserStat>& UserStats() const { return _userStats; }
  zorvo::UserStat* FindUserStat(const std::string& userId);
  const std::vector<BaseUnit*>& UserUnits() const { return _userUnits; }
  const std::vector<BaseUnit*>& Bunkers(uint8_t side) const;
  IoSpawnLogic& SpawnLogic() { return _spawnLogic; }
  int TimerKey() const { return _timerKey; }
  const std::string& PutUserApiUri() const { return _putUserApiUri; }
  const std::string& PostGameEndApiUri() const { return _postGameEndApiUri; }

  // The mission and the player limit can be played: sane ratios and levels, and few
  // enough units for a snapshot to fit one frame.
  static bool ValidateMission(const zorvo::GameMission& mission, int maxUserCount);
  // The default computer unit mix of a side.
  static std::vector<zorvo::GameMissionUnit> DefaultUnits();

 protected:
  // Shared end of a death (mission event, score events, list removal, body removal).
  void FinishDeath(BaseUnit* attacker, BaseUnit& dead);
  // A computer unit of the dead one's side, tier and level after RESPAWN_TIME, unless the
  // game has ended by then.
  void RespawnLater(const BaseUnit& dead);
  void MarkEnded(bool destroyEvent);
  void ReportAllAndClear();
  zorvo::GameEndData MakeEndData(std::vector<zorvo::UserStat> stats, std::string rewardData) const;
  void RemoveUserStat(const std::string& userId);
  int TierOf(uint16_t uid) const;

  // The mission used without game data, and the mode's changes to a mission before it
  // is shown to joining players (false: the mission cannot be played).
  virtual zorvo::GameMission DefaultMission() const;
  virtual bool PrepareMission(zorvo::GameMission& /*mission*/) { return true; }

  GameLogic* _gameLogic = nullptr;
  int _timerKey = -1;
  IoSpawnLogic _spawnLogic;
  std::vector<BaseUnit*> _upBunkers;
  std::vector<BaseUnit*> _downBunkers;
  std::vector<BaseUnit*> _downUnits;
  std::vector<BaseUnit*> _upUnits;
  std::vector<BaseUnit*> _userUnits;
  std::vector<zorvo::UserStat> _userStats;  // in the order the players came
  std::unique_ptr<ioengine::MissionEvent> _missionEvent;
  std::unique_ptr<ioengine::UserStatEvent> _userStatEvent;
  // Kept from death to death, so its names keep their room.
  zorvo::MissionData _missionData;
  zorvo::GameInfoData _gameInfoData;
  std::string _gameData;
  zorvo::GameMission _gameMission;
  int64_t _endedTimestamp = -1;
  int _downCount = 0;
  int _upCount = 0;
  int64_t _startTime = 0;
  int64_t _endTime = -1;
  std::string _putUserApiUri;
  std::string _postGameEndApiUri;

 private:
  struct Liveness;
  void CheckUserCallback(const AsyncHttpResponse& response, int peerKey, uint64_t ticket,
                         const ioengine::StartRequest& startReq);
  static void PostGameEndCallback(const std::shared_ptr<Liveness>& live, const AsyncHttpResponse& response,
                                  const std::vector<zorvo::UserStat>& scores);
  void FreezeForLateReplies();

  // Shared with the HTTP callbacks still under way, so a reply after the game is gone
  // finds what it needs and nothing freed.
  std::shared_ptr<Liveness> _live;
};
