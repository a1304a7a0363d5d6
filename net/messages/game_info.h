// One running game as the server lists it to the lobby's server browser.
#pragma once

#include <cstdint>
#include <string>

#include "net/byte_stream.h"
#include "net/wire_fields.h"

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

  // The wire fields, in order.
  template <class Io, class Self>
  static void Fields(Io& io, Self& m) {
    io.Field(m.id);
    io.Field(m.mode);
    io.Field(m.userCount);
    io.Field(m.maxUserCount);
    io.Field(m.infoData);
  }
  void Pack(ByteWriter& writer) const { wire::Pack(writer, *this); }
  void Unpack(ByteReader& reader) { wire::Unpack(reader, *this); }

  bool operator==(const GameInfo&) const = default;
};

}  // namespace ioengine
