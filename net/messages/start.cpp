#include "net/messages/start.h"

#include <utility>

#include "net/messages/user.h"

namespace ioengine {

StartRequest::StartRequest(MESSAGE_TYPE type, std::string userId, uint16_t uid, uint8_t side,
                           std::string name, uint8_t level, std::vector<int32_t> userData)
    : type(type),
      userId(std::move(userId)),
      uid(uid),
      side(side),
      name(std::move(name)),
      level(level),
      userData(std::move(userData)) {}

void StartRequest::Pack(ByteWriter& writer) const {
  writer.WriteByte(static_cast<uint8_t>(type));
  writer.WriteText(userId);
  writer.WriteUInt16(uid);
  writer.WriteByte(side);
  writer.WriteText(name);
  writer.WriteByte(level);
  PackUserData(writer, userData);
}

void StartRequest::Unpack(ByteReader& reader) {
  type = static_cast<MESSAGE_TYPE>(reader.ReadByte());
  userId = reader.ReadText();
  uid = reader.ReadUInt16();
  side = reader.ReadByte();
  name = reader.ReadText();
  level = reader.ReadByte();
  UnpackUserData(reader, userData);
}

void StartResponse::Pack(ByteWriter& writer) const {
  writer.WriteByte(static_cast<uint8_t>(type));
  writer.WriteUInt16(id);
  writer.WriteByte(side);
}

void StartResponse::Unpack(ByteReader& reader) {
  type = static_cast<MESSAGE_TYPE>(reader.ReadByte());
  id = reader.ReadUInt16();
  side = reader.ReadByte();
}

}  // namespace ioengine
