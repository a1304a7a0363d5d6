#pragma once
// Builds the one game configuration of a single-player stage from the player's unit kind
// and the stage number: mode, mission, time limit, target, both sides' unit mixes, lives.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "net/config.h"
#include "net/zorvo/game_mission.h"

class StageGenerator {
 public:
  static constexpr int LOCAL_MAX_USER_COUNT = 1;
  static constexpr int STAGE_LIFE = 5;
  static constexpr const char* GAME_ID_LOCAL = "local8c8-b0a7-4075-8bdf-880dabd522bb";
  static constexpr int STAGE_MAP_ID = 1;

  // The random sources of the generator: a whole number in min..max-1 (the mode draw) and
  // a decimal in [min, max] (the ratios of the last band). Empty ones use the system source.
  struct Random {
    std::function<int32_t(int32_t min, int32_t max)> next;
    std::function<float(float min, float max)> range;
  };

  // The stage's mode number and mission.
  struct Stage {
    int gameMode = 0;
    zorvo::GameMission mission;
  };

  // None (and an error log line) when the unit kind is of neither nation U nor G.
  static std::optional<std::vector<GameConfig>> Get(uint16_t userUid, int stage, const Random& random = {});
  static std::optional<Stage> Build(uint16_t userUid, int stage, const Random& random = {});

  static int32_t Lerp(int32_t minVal, int32_t maxVal, int32_t minStage, int32_t maxStage, int32_t curStage);
  static float Lerp(float minVal, float maxVal, int32_t minStage, int32_t maxStage, int32_t curStage);
};
