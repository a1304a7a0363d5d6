#pragma once
// Online multiplayer rules: a player limit per side, computer units topped up by a
// periodic refill, and a result for each player who leaves with lives left.
#include <map>

#include "sim/modes/io_game_mode.h"

class IoMultiGameMode : public IoGameMode {
 public:
  static constexpr int64_t REFILL_INTERVAL = 5000;

  int Mode() const override { return 4; }

  bool Init(GameLogic& gameLogic, const std::optional<std::vector<std::string>>& userIds,
            const std::string& gameData) override;
  int CreateUserUnit(const std::string& userId, uint16_t uid, uint8_t side, const std::string& name, uint8_t level,
                     const std::vector<int32_t>& userData) override;
  void EndUserUnit(BaseUnit& userUnit) override;
  void OnDieUnitRespawn(BaseUnit& dead) override;

  void SetMissionUnits();
  void CheckRespawn();
  void CheckRespawnBySide(uint8_t side, int totalMissionUnitCount,
                          const std::map<int, zorvo::GameMissionUnit>& missionUnitMap,
                          const std::vector<BaseUnit*>& units);

  int DownMissionUnitCount() const { return _downMissionUnitCount; }
  int UpMissionUnitCount() const { return _upMissionUnitCount; }

 private:
  int _downMissionUnitCount = 0;
  int _upMissionUnitCount = 0;
  std::map<int, zorvo::GameMissionUnit> _downMissionUnitMap;
  std::map<int, zorvo::GameMissionUnit> _upMissionUnitMap;
  std::map<int, int> _countMap;
  std::vector<std::pair<int, int>> _present;  // scratch: _countMap as taken before the refill
};
