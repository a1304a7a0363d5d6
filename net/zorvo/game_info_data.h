// A game's side counts as the server browser shows them.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/byte_stream.h"

namespace zorvo {

struct GameInfoData {
  std::string gameId;
  int32_t alliesUserCount = 0;
  int32_t alliesTotalUserCount = 0;
  int32_t axisUserCount = 0;
  int32_t axisTotalUserCount = 0;

  void Pack(ByteWriter& writer) const;
  void Unpack(ByteReader& reader);

  bool operator==(const GameInfoData&) const = default;
};

void to_json(nlohmann::ordered_json& j, const GameInfoData& v);
void from_json(const nlohmann::json& j, GameInfoData& v);

}  // namespace zorvo
