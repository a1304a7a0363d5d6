#include "net/messages/game_info_list.h"

#include <utility>

namespace ioengine {

void GameInfoListRequest::Pack(ByteWriter& writer) const {
  writer.WriteByte(static_cast<uint8_t>(type));
}

void GameInfoListRequest::Unpack(ByteReader& reader) {
  type = static_cast<MESSAGE_TYPE>(reader.ReadByte());
}

GameInfoListResponse::GameInfoListResponse(MESSAGE_TYPE type, bool result, int32_t version,
                                           std::vector<GameInfo> games)
    : type(type), result(result), version(version), games(std::move(games)) {}

void GameInfoListResponse::Pack(ByteWriter& writer) const {
  writer.WriteByte(static_cast<uint8_t>(type));
  writer.WriteBool(result);
  writer.WriteInt32(version);
  writer.WriteList<uint8_t>(games, [](ByteWriter& w, const GameInfo& g) { g.Pack(w); });
}

void GameInfoListResponse::Unpack(ByteReader& reader) {
  type = static_cast<MESSAGE_TYPE>(reader.ReadByte());
  result = reader.ReadBool();
  version = reader.ReadInt32();
  reader.ReadList<uint8_t>(games, GameInfo::MIN_PACKED_SIZE, [](ByteReader& r) {
    GameInfo g;
    g.Unpack(r);
    return g;
  });
}

}  // namespace ioengine
