// The configuration of one game: mission, target, time limit, the nations and computer unit
// mix of each side, and lives. Travels as JSON in game configurations and JOIN replies.
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/byte_stream.h"
#include "net/zorvo/game_enums.h"

namespace zorvo {

// One entry of a side's computer units: a fixed kind, or (uid NONE) any kind of the tier.
struct GameMissionUnit {
  UID uid{};
  int32_t tier = 0;
  int32_t level = 0;
  // -1 when the entry is sized by `ratio`.
  int32_t count = 0;
  // -1 when `count` is fixed.
  float ratio = 0;

  void Pack(ByteWriter& writer) const;
  void Unpack(ByteReader& reader);

  bool operator==(const GameMissionUnit&) const = default;
};

struct GameMission {
  GAME_MISSION mission{};
  int32_t totalCount = 0;
  int32_t timeSec = 0;
  std::vector<NATION> downNations;
  std::vector<NATION> upNations;
  std::vector<GameMissionUnit> downUnits;
  std::vector<GameMissionUnit> upUnits;
  float downRatio = 0;
  float upRatio = 0;
  int32_t life = 0;
  int64_t startTimestamp = 0;

  // Appends to the lists already held.
  void Pack(ByteWriter& writer) const;
  void Unpack(ByteReader& reader);

  bool operator==(const GameMission&) const = default;
};

void to_json(nlohmann::ordered_json& j, const GameMissionUnit& v);
void from_json(const nlohmann::json& j, GameMissionUnit& v);
void to_json(nlohmann::ordered_json& j, const GameMission& v);
void from_json(const nlohmann::json& j, GameMission& v);

}  // namespace zorvo
