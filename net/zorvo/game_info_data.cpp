/*
 * Converts the side counts of a game to and from packed bytes, where position alone identifies a
 * field, and JSON, where the key does.
 */
#include "net/zorvo/game_info_data.h"

#include <nlohmann/json.hpp>

#include "net/zorvo/json_text.h"

namespace zorvo {

// The four counts have the same width, so an order that differs from Unpack would raise no error
// and only mix up the sides. A gameId of two bytes packs to 22 bytes: 4 for its length, 2 of text
// and 16 for the counts.
void GameInfoData::Pack(ByteWriter& writer) const {
  writer.WriteText(gameId);
  writer.WriteInt32(alliesUserCount);
  writer.WriteInt32(alliesTotalUserCount);
  writer.WriteInt32(axisUserCount);
  writer.WriteInt32(axisTotalUserCount);
}

void GameInfoData::Unpack(ByteReader& reader) {
  gameId = reader.ReadText();
  alliesUserCount = reader.ReadInt32();
  alliesTotalUserCount = reader.ReadInt32();
  axisUserCount = reader.ReadInt32();
  axisTotalUserCount = reader.ReadInt32();
}

void to_json(nlohmann::ordered_json& j, const GameInfoData& v) {
  j = nlohmann::ordered_json{{"gameId", v.gameId},
                             {"alliesUserCount", v.alliesUserCount},
                             {"alliesTotalUserCount", v.alliesTotalUserCount},
                             {"axisUserCount", v.axisUserCount},
                             {"axisTotalUserCount", v.axisTotalUserCount}};
}

void from_json(const nlohmann::json& j, GameInfoData& v) {
  // A false result leaves v unchanged.
  if (!json_detail::BeginRecord(j, "GameInfoData")) return;
  json_detail::ReadMember(j, "gameId", v.gameId);
  json_detail::ReadMember(j, "alliesUserCount", v.alliesUserCount);
  json_detail::ReadMember(j, "alliesTotalUserCount", v.alliesTotalUserCount);
  json_detail::ReadMember(j, "axisUserCount", v.axisUserCount);
  json_detail::ReadMember(j, "axisTotalUserCount", v.axisTotalUserCount);
}

}  // namespace zorvo
