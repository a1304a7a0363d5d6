#include "net/messages/game_info.h"

#include <utility>

namespace ioengine {

GameInfo::GameInfo(std::string id, int32_t mode, int32_t userCount, int32_t maxUserCount,
                   std::string infoData)
    : id(std::move(id)),
      mode(mode),
      userCount(userCount),
      maxUserCount(maxUserCount),
      infoData(std::move(infoData)) {}

void GameInfo::Pack(ByteWriter& writer) const {
  writer.WriteText(id);
  writer.WriteInt32(mode);
  writer.WriteInt32(userCount);
  writer.WriteInt32(maxUserCount);
  writer.WriteText(infoData);
}

void GameInfo::Unpack(ByteReader& reader) {
  id = reader.ReadText();
  mode = reader.ReadInt32();
  userCount = reader.ReadInt32();
  maxUserCount = reader.ReadInt32();
  infoData = reader.ReadText();
}

}  // namespace ioengine
