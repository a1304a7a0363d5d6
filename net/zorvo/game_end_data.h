// The result of a game as a player receives it: counters, times, winning side, the scores
// and the id under which the game API server recorded the result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/byte_stream.h"
#include "net/zorvo/game_enums.h"
#include "net/zorvo/user_stat.h"

namespace zorvo {

struct GameEndData {
  std::string gameId;
  GAME_MISSION mission{};
  int32_t downCount = 0;
  int32_t upCount = 0;
  int32_t totalCount = 0;
  int32_t elapsedTimeSec = 0;
  int32_t timeSec = 0;
  SIDE winSide{};
  std::vector<UserStat> userStats;
  // Empty when no result was reported.
  std::string rewardData;

  // Appends to the scores already held.
  void Pack(ByteWriter& writer) const;
  void Unpack(ByteReader& reader);

  bool operator==(const GameEndData&) const = default;
};

void to_json(nlohmann::ordered_json& j, const GameEndData& v);
void from_json(const nlohmann::json& j, GameEndData& v);

}  // namespace zorvo
