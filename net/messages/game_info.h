// One running game as the server lists it to the lobby's server browser.
#pragma once

#include <cstdint>
#include <string>

#include "net/byte_stream.h"

namespace ioengine {

struct GameInfo {
  static constexpr size_t MIN_PACKED_SIZE = 20;

  std::string id;
  int32_t mode = 0;
  int32_t userCount = 0;
  int32_t maxUserCount = 0;
  std::string infoData;

  GameInfo() = default;
  GameInfo(std::string id, int32_t mode, int32_t userCount, int32_t maxUserCount,
           std::string infoData);

  void Pack(ByteWriter& writer) const;
  void Unpack(ByteReader& reader);

  bool operator==(const GameInfo&) const = default;
};

}  // namespace ioengine
