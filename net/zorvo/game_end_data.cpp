/*
 * Converts a game result to and from two forms, the packed bytes of the protocol and a JSON
 * object. The packed form carries no field names, so Pack and Unpack must go through the fields in
 * the same order, while the JSON side matches them by key. In both forms the scores are converted
 * by UserStat's own code. A new field has to be added to all four functions.
 */
#include "net/zorvo/game_end_data.h"

#include <nlohmann/json.hpp>

#include "net/zorvo/json_text.h"

namespace zorvo {

void GameEndData::Pack(ByteWriter& writer) const {
  writer.WriteText(gameId);
  writer.WriteByte(static_cast<uint8_t>(mission));
  writer.WriteInt32(downCount);
  writer.WriteInt32(upCount);
  writer.WriteInt32(totalCount);
  writer.WriteInt32(elapsedTimeSec);
  writer.WriteInt32(timeSec);
  writer.WriteByte(static_cast<uint8_t>(winSide));
  writer.WriteList<int32_t>(userStats, [](ByteWriter& w, const UserStat& s) { s.Pack(w); });
  writer.WriteText(rewardData);
}

void GameEndData::Unpack(ByteReader& reader) {
  gameId = reader.ReadText();
  // The byte is cast without a range check, so a value such as 9, which names no GAME_MISSION
  // member, is kept as it came.
  mission = static_cast<GAME_MISSION>(reader.ReadByte());
  downCount = reader.ReadInt32();
  upCount = reader.ReadInt32();
  totalCount = reader.ReadInt32();
  elapsedTimeSec = reader.ReadInt32();
  timeSec = reader.ReadInt32();
  winSide = static_cast<SIDE>(reader.ReadByte());
  // The size given is a lower bound for one packed score; set above a real score's size, it could
  // get a valid list refused.
  reader.ReadList<int32_t>(userStats, UserStat::MIN_PACKED_SIZE, [](ByteReader& r) {
    UserStat s;
    s.Unpack(r);
    return s;
  });
  rewardData = reader.ReadText();
}

void to_json(nlohmann::ordered_json& j, const GameEndData& v) {
  j = nlohmann::ordered_json{{"gameId", v.gameId},
                             {"mission", v.mission},
                             {"downCount", v.downCount},
                             {"upCount", v.upCount},
                             {"totalCount", v.totalCount},
                             {"elapsedTimeSec", v.elapsedTimeSec},
                             {"timeSec", v.timeSec},
                             {"winSide", v.winSide},
                             {"userStats", v.userStats},
                             {"rewardData", v.rewardData}};
}

void from_json(const nlohmann::json& j, GameEndData& v) {
  // On false nothing has been assigned yet, so v keeps the values it had.
  if (!json_detail::BeginRecord(j, "GameEndData")) return;
  json_detail::ReadMember(j, "gameId", v.gameId);
  json_detail::ReadMember(j, "mission", v.mission);
  json_detail::ReadMember(j, "downCount", v.downCount);
  json_detail::ReadMember(j, "upCount", v.upCount);
  json_detail::ReadMember(j, "totalCount", v.totalCount);
  json_detail::ReadMember(j, "elapsedTimeSec", v.elapsedTimeSec);
  json_detail::ReadMember(j, "timeSec", v.timeSec);
  json_detail::ReadMember(j, "winSide", v.winSide);
  json_detail::ReadMember(j, "userStats", v.userStats);
  json_detail::ReadMember(j, "rewardData", v.rewardData);
}

}  // namespace zorvo
