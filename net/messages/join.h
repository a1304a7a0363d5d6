// Joining a running game: the client names it, the server answers with its map and mission.
#pragma once

#include <cstdint>
#include <string>

#include "net/message_type.h"
#include "net/packet.h"

namespace ioengine {

class JoinRequest final : public Packet<JoinRequest> {
 public:
  static constexpr std::string_view NAME = "JoinRequest";
  static constexpr uint32_t CMD = Crc32(NAME);

  MESSAGE_TYPE type = MESSAGE_TYPE::NONE;
  int32_t version = 0;
  std::string gameId;

  JoinRequest() = default;
  JoinRequest(MESSAGE_TYPE type, int32_t version, std::string gameId);

  // The wire fields, in order.
  template <class Io, class Self>
  static void Fields(Io& io, Self& m) {
    io.Field(m.type);
    io.Field(m.version);
    io.Field(m.gameId);
  }

  bool operator==(const JoinRequest&) const = default;
};

class JoinResponse final : public Packet<JoinResponse> {
 public:
  static constexpr std::string_view NAME = "JoinResponse";
  static constexpr uint32_t CMD = Crc32(NAME);

  MESSAGE_TYPE type = MESSAGE_TYPE::NONE;
  bool result = false;
  uint8_t mapId = 0;
  std::string gameData;

  JoinResponse() = default;
  JoinResponse(MESSAGE_TYPE type, bool result, uint8_t mapId, std::string gameData);

  // The wire fields, in order.
  template <class Io, class Self>
  static void Fields(Io& io, Self& m) {
    io.Field(m.type);
    io.Field(m.result);
    io.Field(m.mapId);
    io.Field(m.gameData);
  }

  bool operator==(const JoinResponse&) const = default;
};

}  // namespace ioengine
