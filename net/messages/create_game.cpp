#include "net/messages/create_game.h"

#include <utility>

namespace ioengine {

CreateGameRequest::CreateGameRequest(MESSAGE_TYPE type, int32_t gameMode, int32_t mapId,
                                     std::vector<std::string> userIds, std::string gameData)
    : type(type),
      gameMode(gameMode),
      mapId(mapId),
      userIds(std::move(userIds)),
      gameData(std::move(gameData)) {}

void CreateGameRequest::Pack(ByteWriter& writer) const {
  writer.WriteByte(static_cast<uint8_t>(type));
  writer.WriteInt32(gameMode);
  writer.WriteInt32(mapId);
  writer.WriteList<uint16_t>(userIds, [](ByteWriter& w, const std::string& s) { w.WriteText(s); });
  writer.WriteText(gameData);
}

void CreateGameRequest::Unpack(ByteReader& reader) {
  type = static_cast<MESSAGE_TYPE>(reader.ReadByte());
  gameMode = reader.ReadInt32();
  mapId = reader.ReadInt32();
  reader.ReadList<uint16_t>(userIds, 4, [](ByteReader& r) { return r.ReadText(); });
  gameData = reader.ReadText();
}

CreateGameResponse::CreateGameResponse(MESSAGE_TYPE type, bool result, std::string gameId)
    : type(type), result(result), gameId(std::move(gameId)) {}

void CreateGameResponse::Pack(ByteWriter& writer) const {
  writer.WriteByte(static_cast<uint8_t>(type));
  writer.WriteBool(result);
  writer.WriteText(gameId);
}

void CreateGameResponse::Unpack(ByteReader& reader) {
  type = static_cast<MESSAGE_TYPE>(reader.ReadByte());
  result = reader.ReadBool();
  gameId = reader.ReadText();
}

}  // namespace ioengine
