/*
 * Declares a mode that checks joining players against an id list and replaces the death handling,
 * so that bunkers count as score and other computer units return.
 */
#pragma once
// Single-player siege: the players win by destroying the enemy's bunkers.
#include "sim/modes/io_game_mode.h"

class SiegeGameMode : public IoGameMode {
 public:
  int Mode() const override { return 2; }

  bool Init(GameLogic& gameLogic, const std::optional<std::vector<std::string>>& userIds,
            const std::string& gameData) override;
  int CreateUserUnit(const std::string& userId, uint16_t uid, uint8_t side, const std::string& name, uint8_t level,
                     const std::vector<int32_t>& userData) override;
  void OnDieUnit(BaseUnit* attacker, BaseUnit& dead) override;

 protected:
  zorvo::GameMission DefaultMission() const override;

 private:
  // The list given to Init, kept because CreateUserUnit needs it for later joins.
  std::optional<std::vector<std::string>> _userIds;
};
