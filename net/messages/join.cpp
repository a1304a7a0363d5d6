#include "net/messages/join.h"

#include <utility>

namespace ioengine {

JoinRequest::JoinRequest(MESSAGE_TYPE type, int32_t version, std::string gameId)
    : type(type), version(version), gameId(std::move(gameId)) {}

void JoinRequest::Pack(ByteWriter& writer) const {
  writer.WriteByte(static_cast<uint8_t>(type));
  writer.WriteInt32(version);
  writer.WriteText(gameId);
}

void JoinRequest::Unpack(ByteReader& reader) {
  type = static_cast<MESSAGE_TYPE>(reader.ReadByte());
  version = reader.ReadInt32();
  gameId = reader.ReadText();
}

JoinResponse::JoinResponse(MESSAGE_TYPE type, bool result, uint8_t mapId, std::string gameData)
    : type(type), result(result), mapId(mapId), gameData(std::move(gameData)) {}

void JoinResponse::Pack(ByteWriter& writer) const {
  writer.WriteByte(static_cast<uint8_t>(type));
  writer.WriteBool(result);
  writer.WriteByte(mapId);
  writer.WriteText(gameData);
}

void JoinResponse::Unpack(ByteReader& reader) {
  type = static_cast<MESSAGE_TYPE>(reader.ReadByte());
  result = reader.ReadBool();
  mapId = reader.ReadByte();
  gameData = reader.ReadText();
}

}  // namespace ioengine
