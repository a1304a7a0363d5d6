#include "net/zorvo/mission_data.h"

#include <nlohmann/json.hpp>

#include "net/zorvo/json_text.h"
#include "net/zorvo/json_writer.h"

namespace zorvo {

void MissionData::Pack(ByteWriter& writer) const {
  writer.WriteByte(static_cast<uint8_t>(mission));
  writer.WriteInt32(downCount);
  writer.WriteInt32(upCount);
  writer.WriteInt32(totalCount);
  writer.WriteUInt16(attackerUid);
  writer.WriteText(attackerName);
  writer.WriteByte(attackerSide);
  writer.WriteBool(attackerIsUser);
  writer.WriteUInt16(deadUid);
  writer.WriteText(deadName);
  writer.WriteByte(deadSide);
  writer.WriteBool(deadIsUser);
}

void MissionData::Unpack(ByteReader& reader) {
  mission = static_cast<GAME_MISSION>(reader.ReadByte());
  downCount = reader.ReadInt32();
  upCount = reader.ReadInt32();
  totalCount = reader.ReadInt32();
  attackerUid = reader.ReadUInt16();
  attackerName = reader.ReadText();
  attackerSide = reader.ReadByte();
  attackerIsUser = reader.ReadBool();
  deadUid = reader.ReadUInt16();
  deadName = reader.ReadText();
  deadSide = reader.ReadByte();
  deadIsUser = reader.ReadBool();
}

void to_json(nlohmann::ordered_json& j, const MissionData& v) {
  j = nlohmann::ordered_json{{"mission", v.mission},
                             {"downCount", v.downCount},
                             {"upCount", v.upCount},
                             {"totalCount", v.totalCount},
                             {"attackerUid", v.attackerUid},
                             {"attackerName", v.attackerName},
                             {"attackerSide", v.attackerSide},
                             {"attackerIsUser", v.attackerIsUser},
                             {"deadUid", v.deadUid},
                             {"deadName", v.deadName},
                             {"deadSide", v.deadSide},
                             {"deadIsUser", v.deadIsUser}};
}

void WriteJson(const MissionData& v, std::string& out) {
  JsonWriter w(out);
  w.Member("mission", v.mission);
  w.Member("downCount", v.downCount);
  w.Member("upCount", v.upCount);
  w.Member("totalCount", v.totalCount);
  w.Member("attackerUid", v.attackerUid);
  w.Member("attackerName", v.attackerName);
  w.Member("attackerSide", v.attackerSide);
  w.Member("attackerIsUser", v.attackerIsUser);
  w.Member("deadUid", v.deadUid);
  w.Member("deadName", v.deadName);
  w.Member("deadSide", v.deadSide);
  w.Member("deadIsUser", v.deadIsUser);
  w.End();
}

void from_json(const nlohmann::json& j, MissionData& v) {
  if (!json_detail::BeginRecord(j, "MissionData")) return;
  json_detail::ReadMember(j, "mission", v.mission);
  json_detail::ReadMember(j, "downCount", v.downCount);
  json_detail::ReadMember(j, "upCount", v.upCount);
  json_detail::ReadMember(j, "totalCount", v.totalCount);
  json_detail::ReadMember(j, "attackerUid", v.attackerUid);
  json_detail::ReadMember(j, "attackerName", v.attackerName);
  json_detail::ReadMember(j, "attackerSide", v.attackerSide);
  json_detail::ReadMember(j, "attackerIsUser", v.attackerIsUser);
  json_detail::ReadMember(j, "deadUid", v.deadUid);
  json_detail::ReadMember(j, "deadName", v.deadName);
  json_detail::ReadMember(j, "deadSide", v.deadSide);
  json_detail::ReadMember(j, "deadIsUser", v.deadIsUser);
}

}  // namespace zorvo
