// One player's score in a game: kills by kind, deaths and remaining lives.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/byte_stream.h"
#include "net/zorvo/game_enums.h"

namespace zorvo {

struct UserStat {
  static constexpr size_t MIN_PACKED_SIZE = 29;

  std::string userId;
  int32_t id = 0;
  SIDE side{};
  int32_t killSoldier = 0;
  int32_t killTank = 0;
  int32_t killBunker = 0;
  int32_t death = 0;
  int32_t life = 0;

  void Pack(ByteWriter& writer) const;
  void Unpack(ByteReader& reader);

  bool operator==(const UserStat&) const = default;
};

void to_json(nlohmann::ordered_json& j, const UserStat& v);
// The same text as ToJson, written into out (replacing its text) without building a tree.
void WriteJson(const UserStat& v, std::string& out);
void from_json(const nlohmann::json& j, UserStat& v);

}  // namespace zorvo
