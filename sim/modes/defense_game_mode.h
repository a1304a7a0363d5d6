#pragma once
// Single-player defence: the players hold the DOWN side's bunkers until the time runs out.
#include "sim/modes/io_game_mode.h"

class DefenseGameMode : public IoGameMode {
 public:
  static constexpr uint8_t USER_SIDE = 1;

  int Mode() const override { return 3; }

  bool Init(GameLogic& gameLogic, const std::optional<std::vector<std::string>>& userIds,
            const std::string& gameData) override;
  int CreateUserUnit(const std::string& userId, uint16_t uid, uint8_t side, const std::string& name, uint8_t level,
                     const std::vector<int32_t>& userData) override;
  void OnDieUnit(BaseUnit* attacker, BaseUnit& dead) override;
  void CheckGameEnd() override;
  uint8_t GetWinSide() const override;

 protected:
  zorvo::GameMission DefaultMission() const override;
  // The target is the number of the player side's bunkers: a mission without them fails.
  bool PrepareMission(zorvo::GameMission& mission) override;

 private:
  std::optional<std::vector<std::string>> _userIds;
};
