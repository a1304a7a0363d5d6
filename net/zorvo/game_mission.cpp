/*
 * Converts a game's configuration and its unit entries to and from packed bytes and JSON.
 * GameMission handles its own fields and passes its four lists to the helpers below, which write a
 * count followed by the items and leave each unit to GameMissionUnit. Packed data has no field
 * names, so each Pack and its Unpack must keep the same order; a new field also belongs in both
 * JSON functions.
 */
#include "net/zorvo/game_mission.h"

#include <nlohmann/json.hpp>

#include "net/zorvo/json_text.h"

namespace zorvo {

namespace {

// The packed size of one unit: 2 bytes of uid, three 4-byte integers and a 4-byte ratio, 2 + 12 +
// 4 = 18. It must change together with GameMissionUnit::Pack.
constexpr size_t MISSION_UNIT_BYTES = 18;

void PackNations(ByteWriter& writer, const std::vector<NATION>& nations) {
  writer.WriteList<int32_t>(nations,
                            [](ByteWriter& w, NATION n) { w.WriteByte(static_cast<uint8_t>(n)); });
}

void UnpackNations(ByteReader& reader, std::vector<NATION>& nations) {
  // A nation packs to a single byte, hence the item size of 1.
  reader.ReadList<int32_t>(nations, 1,
                           [](ByteReader& r) { return static_cast<NATION>(r.ReadByte()); });
}

void PackUnits(ByteWriter& writer, const std::vector<GameMissionUnit>& units) {
  writer.WriteList<int32_t>(units, [](ByteWriter& w, const GameMissionUnit& u) { u.Pack(w); });
}

void UnpackUnits(ByteReader& reader, std::vector<GameMissionUnit>& units) {
  reader.ReadList<int32_t>(units, MISSION_UNIT_BYTES, [](ByteReader& r) {
    GameMissionUnit u;
    u.Unpack(r);
    return u;
  });
}

}  // namespace

// Both count and ratio are written even when one of them is -1 to mark it unused, which keeps the
// size of a unit fixed.
void GameMissionUnit::Pack(ByteWriter& writer) const {
  writer.WriteUInt16(static_cast<uint16_t>(uid));
  writer.WriteInt32(tier);
  writer.WriteInt32(level);
  writer.WriteInt32(count);
  writer.WriteFloat(ratio);
}

void GameMissionUnit::Unpack(ByteReader& reader) {
  uid = static_cast<UID>(reader.ReadUInt16());
  tier = reader.ReadInt32();
  level = reader.ReadInt32();
  count = reader.ReadInt32();
  ratio = reader.ReadFloat();
}

// With empty lists this takes 45 bytes, 16 of them the four list counts. Each nation adds 1 byte
// and each unit 18, so one nation and one unit per side make 45 + 2 + 36 = 83.
void GameMission::Pack(ByteWriter& writer) const {
  writer.WriteByte(static_cast<uint8_t>(mission));
  writer.WriteInt32(totalCount);
  writer.WriteInt32(timeSec);
  PackNations(writer, downNations);
  PackNations(writer, upNations);
  PackUnits(writer, downUnits);
  PackUnits(writer, upUnits);
  writer.WriteFloat(downRatio);
  writer.WriteFloat(upRatio);
  writer.WriteInt32(life);
  writer.WriteInt64(startTimestamp);
}

void GameMission::Unpack(ByteReader& reader) {
  mission = static_cast<GAME_MISSION>(reader.ReadByte());
  totalCount = reader.ReadInt32();
  timeSec = reader.ReadInt32();
  // Down comes before up for nations and units alike. Both sides have the same layout, so a swap
  // here would decode without an error and exchange the sides.
  UnpackNations(reader, downNations);
  UnpackNations(reader, upNations);
  UnpackUnits(reader, downUnits);
  UnpackUnits(reader, upUnits);
  downRatio = reader.ReadFloat();
  upRatio = reader.ReadFloat();
  life = reader.ReadInt32();
  startTimestamp = reader.ReadInt64();
}

void to_json(nlohmann::ordered_json& j, const GameMissionUnit& v) {
  j = nlohmann::ordered_json{{"uid", v.uid},
                             {"tier", v.tier},
                             {"level", v.level},
                             {"count", v.count},
                             {"ratio", json_detail::FloatForJson(v.ratio)}};
}

void from_json(const nlohmann::json& j, GameMissionUnit& v) {
  // On false the unit keeps the values it had, which for a new list element are its defaults.
  if (!json_detail::BeginRecord(j, "GameMissionUnit")) return;
  json_detail::ReadMember(j, "uid", v.uid);
  json_detail::ReadMember(j, "tier", v.tier);
  json_detail::ReadMember(j, "level", v.level);
  json_detail::ReadMember(j, "count", v.count);
  json_detail::ReadMember(j, "ratio", v.ratio);
}

void to_json(nlohmann::ordered_json& j, const GameMission& v) {
  j = nlohmann::ordered_json{{"mission", v.mission},
                             {"totalCount", v.totalCount},
                             {"timeSec", v.timeSec},
                             {"downNations", v.downNations},
                             {"upNations", v.upNations},
                             {"downUnits", v.downUnits},
                             {"upUnits", v.upUnits},
                             {"downRatio", json_detail::FloatForJson(v.downRatio)},
                             {"upRatio", json_detail::FloatForJson(v.upRatio)},
                             {"life", v.life},
                             {"startTimestamp", v.startTimestamp}};
}

// The elements of downUnits and upUnits are read by the GameMissionUnit overload above, so a
// change to a unit's keys belongs there.
void from_json(const nlohmann::json& j, GameMission& v) {
  if (!json_detail::BeginRecord(j, "GameMission")) return;
  json_detail::ReadMember(j, "mission", v.mission);
  json_detail::ReadMember(j, "totalCount", v.totalCount);
  json_detail::ReadMember(j, "timeSec", v.timeSec);
  json_detail::ReadMember(j, "downNations", v.downNations);
  json_detail::ReadMember(j, "upNations", v.upNations);
  json_detail::ReadMember(j, "downUnits", v.downUnits);
  json_detail::ReadMember(j, "upUnits", v.upUnits);
  json_detail::ReadMember(j, "downRatio", v.downRatio);
  json_detail::ReadMember(j, "upRatio", v.upRatio);
  json_detail::ReadMember(j, "life", v.life);
  json_detail::ReadMember(j, "startTimestamp", v.startTimestamp);
}

}  // namespace zorvo
