/*
 * Carries one player's score in two forms: bytes read back by position, and a JSON object keyed by
 * member name. The byte form holds no field tags, so Pack and Unpack must handle the same fields
 * in the same order and widths. The two JSON writers, one building an ordered tree and one writing
 * straight into a string, must list their members in the same order to give the same text.
 */
#include "net/zorvo/user_stat.h"

#include <nlohmann/json.hpp>

#include "net/zorvo/json_text.h"
#include "net/zorvo/json_writer.h"

namespace zorvo {

// The six 32-bit numbers and the side byte take 25 bytes, so MIN_PACKED_SIZE of 29 leaves 4 for
// userId. A field added here also changes Unpack and that size.
void UserStat::Pack(ByteWriter& writer) const {
  writer.WriteText(userId);
  writer.WriteInt32(id);
  writer.WriteByte(static_cast<uint8_t>(side));
  writer.WriteInt32(killSoldier);
  writer.WriteInt32(killTank);
  writer.WriteInt32(killBunker);
  writer.WriteInt32(death);
  writer.WriteInt32(life);
}

void UserStat::Unpack(ByteReader& reader) {
  userId = reader.ReadText();
  id = reader.ReadInt32();
  side = static_cast<SIDE>(reader.ReadByte());
  killSoldier = reader.ReadInt32();
  killTank = reader.ReadInt32();
  killBunker = reader.ReadInt32();
  death = reader.ReadInt32();
  life = reader.ReadInt32();
}

void to_json(nlohmann::ordered_json& j, const UserStat& v) {
  j = nlohmann::ordered_json{{"userId", v.userId},         {"id", v.id},
                             {"side", v.side},             {"killSoldier", v.killSoldier},
                             {"killTank", v.killTank},     {"killBunker", v.killBunker},
                             {"death", v.death},           {"life", v.life}};
}

void WriteJson(const UserStat& v, std::string& out) {
  JsonWriter w(out);
  w.Member("userId", v.userId);
  w.Member("id", v.id);
  w.Member("side", v.side);
  w.Member("killSoldier", v.killSoldier);
  w.Member("killTank", v.killTank);
  w.Member("killBunker", v.killBunker);
  w.Member("death", v.death);
  w.Member("life", v.life);
  w.End();
}

void from_json(const nlohmann::json& j, UserStat& v) {
  // When BeginRecord returns false, v keeps the values it had.
  if (!json_detail::BeginRecord(j, "UserStat")) return;
  json_detail::ReadMember(j, "userId", v.userId);
  json_detail::ReadMember(j, "id", v.id);
  json_detail::ReadMember(j, "side", v.side);
  json_detail::ReadMember(j, "killSoldier", v.killSoldier);
  json_detail::ReadMember(j, "killTank", v.killTank);
  json_detail::ReadMember(j, "killBunker", v.killBunker);
  json_detail::ReadMember(j, "death", v.death);
  json_detail::ReadMember(j, "life", v.life);
}

}  // namespace zorvo
