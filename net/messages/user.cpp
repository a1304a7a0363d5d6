#include "net/messages/user.h"

#include <utility>

namespace ioengine {

void PackUserData(ByteWriter& writer, const std::vector<int32_t>& userData) {
  writer.WriteList<uint8_t>(userData, [](ByteWriter& w, int32_t v) { w.WriteInt32(v); });
}

void UnpackUserData(ByteReader& reader, std::vector<int32_t>& userData) {
  reader.ReadList<uint8_t>(userData, 4, [](ByteReader& r) { return r.ReadInt32(); });
}

User::User(uint16_t id, std::string name, std::vector<int32_t> userData)
    : id(id), name(std::move(name)), userData(std::move(userData)) {}

void User::Pack(ByteWriter& writer) const {
  writer.WriteUInt16(id);
  writer.WriteText(name);
  PackUserData(writer, userData);
}

void User::Unpack(ByteReader& reader) {
  id = reader.ReadUInt16();
  name = reader.ReadText();
  UnpackUserData(reader, userData);
}

void Ranking::Pack(ByteWriter& writer) const {
  writer.WriteUInt16(id);
  writer.WriteUInt16(score);
}

void Ranking::Unpack(ByteReader& reader) {
  id = reader.ReadUInt16();
  score = reader.ReadUInt16();
}

}  // namespace ioengine
