/*
 * Carries a MissionData to and from two forms: binary fields in a fixed order, and JSON text. JSON
 * has a general route through a nlohmann tree (to_json, from_json) and a direct one through
 * JsonWriter and JsonReader. ReadJson joins them: it tries the direct reader and parses the text
 * again from the start when that one gives up. The field list is repeated in each route, so a new
 * field has to be added to all of them.
 */
#include "net/zorvo/mission_data.h"

#include <limits>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "net/zorvo/json_reader.h"
#include "net/zorvo/json_text.h"
#include "net/zorvo/json_writer.h"

namespace zorvo {

// Neither names nor tags are written, so the order and widths here are the format, and Unpack must
// mirror them exactly. The mission is cut to its low 8 bits by the cast.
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

// Assigns all twelve fields, so a record used before keeps nothing of its old content once this
// completes.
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

// ordered_json keeps members in the order listed, where the plain json type would sort them by
// name.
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

// Names and order must stay the same as in to_json, or the two writers' texts differ. A default
// record starts {"mission":0,"downCount":0 in both.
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
  // The writer has no destructor to close the object, so without this call the text lacks its
  // final brace.
  w.End();
}

// Looks members up by name, so their order in the text doesn't matter and unknown ones are
// ignored. A JSON null leaves v as it was.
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

namespace {

// False means the reader has failed and the whole direct read must be dropped. For a string,
// ReadString has already emptied the field when the value is null.
template <class T>
bool ReadField(JsonReader& r, T& field) {
  bool isNull = false;
  if constexpr (std::is_same_v<T, bool>) {
    bool value = false;
    if (!r.ReadBool(value, isNull)) return false;
    field = isNull ? T{} : value;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!r.ReadString(field, isNull)) return false;
  } else {
    using Int = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
    int64_t value = 0;
    // The field's own limits are the range: a uint16_t takes 0 to 65535, so 70000 or -1 fails here
    // instead of wrapping in the cast below.
    if (!r.ReadInteger(std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max(), value, isNull)) return false;
    // For "upCount":3 followed by "upCount":null the result is 0, as in the general route, where
    // the parsed tree keeps the last of the two.
    field = isNull ? T{} : static_cast<T>(static_cast<Int>(value));
  }
  return true;
}

// A member's value into its field, or passed over when the name is none of them; a null resets
// the field, since the last of repeated names wins.
bool ReadMember(JsonReader& r, std::string_view name, MissionData& v) {
  if (name == "mission") return ReadField(r, v.mission);
  if (name == "downCount") return ReadField(r, v.downCount);
  if (name == "upCount") return ReadField(r, v.upCount);
  if (name == "totalCount") return ReadField(r, v.totalCount);
  if (name == "attackerUid") return ReadField(r, v.attackerUid);
  if (name == "attackerName") return ReadField(r, v.attackerName);
  if (name == "attackerSide") return ReadField(r, v.attackerSide);
  if (name == "attackerIsUser") return ReadField(r, v.attackerIsUser);
  if (name == "deadUid") return ReadField(r, v.deadUid);
  if (name == "deadName") return ReadField(r, v.deadName);
  if (name == "deadSide") return ReadField(r, v.deadSide);
  if (name == "deadIsUser") return ReadField(r, v.deadIsUser);
  // The value has to be consumed even when unwanted, or NextMember would find it in place of a
  // comma. Names too long for the reader arrive empty and end up here too.
  return r.SkipValue();
}

}  // namespace

bool TryReadJson(std::string_view text, MissionData& v) {
  // Field by field, so the names keep their room.
  v.mission = {};
  // A member missing from the text is never assigned later, so without this reset a reused v would
  // show the previous record's value.
  v.downCount = v.upCount = v.totalCount = 0;
  v.attackerUid = v.deadUid = 0;
  v.attackerName.clear();
  v.deadName.clear();
  v.attackerSide = v.deadSide = 0;
  v.attackerIsUser = v.deadIsUser = false;
  JsonReader r(text);
  if (!r.Begin()) return false;
  std::string_view name;
  // The loop also ends on a fault, so its end alone doesn't mean success; End gives the verdict.
  while (r.NextMember(name))
    if (!ReadMember(r, name, v)) return false;
  return r.End();
}

// A text such as {"downCount":2.0} takes the second route, because the direct reader refuses
// fractions. The assignment replaces the partly filled v as a whole. If FromJson throws, it
// doesn't happen, and v keeps what the first attempt left.
void ReadJson(std::string_view text, MissionData& v) {
  if (!TryReadJson(text, v)) v = FromJson<MissionData>(text);
}

}  // namespace zorvo
