// Creating a game on a server from outside: mode, map, admitted users and the mission text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/message_type.h"
#include "net/packet.h"

namespace ioengine {

// With no users and an empty mission text the body is 15 bytes: 1 for the type, 4 each for mode
// and map, 2 for the user count and 4 for the text's length.
class CreateGameRequest final : public Packet<CreateGameRequest> {
 public:
  static constexpr std::string_view NAME = "CreateGameRequest";
  static constexpr uint32_t CMD = Crc32(NAME);

  MESSAGE_TYPE type = MESSAGE_TYPE::NONE;
  int32_t gameMode = 0;
  // JoinResponse answers with a uint8_t map id, so an id that joining clients must receive has to
  // lie between 0 and 255.
  int32_t mapId = 0;
  std::vector<std::string> userIds;
  std::string gameData;

  CreateGameRequest() = default;
  CreateGameRequest(MESSAGE_TYPE type, int32_t gameMode, int32_t mapId,
                    std::vector<std::string> userIds, std::string gameData);

  // The wire fields, in order.
  template <class Io, class Self>
  static void Fields(Io& io, Self& m) {
    io.Field(m.type);
    io.Field(m.gameMode);
    io.Field(m.mapId);
    // The template argument is the width of the count written before the elements: two bytes, so
    // at most 65535 users.
    io.template List<uint16_t>(m.userIds);
    io.Field(m.gameData);
  }

  bool operator==(const CreateGameRequest&) const = default;
};

class CreateGameResponse final : public Packet<CreateGameResponse> {
 public:
  static constexpr std::string_view NAME = "CreateGameResponse";
  static constexpr uint32_t CMD = Crc32(NAME);

  MESSAGE_TYPE type = MESSAGE_TYPE::NONE;
  // Starts false, so a reply reads as a failure until the sender sets it.
  bool result = false;
  std::string gameId;

  CreateGameResponse() = default;
  CreateGameResponse(MESSAGE_TYPE type, bool result, std::string gameId);

  // The wire fields, in order.
  template <class Io, class Self>
  static void Fields(Io& io, Self& m) {
    io.Field(m.type);
    io.Field(m.result);
    io.Field(m.gameId);
  }

  bool operator==(const CreateGameResponse&) const = default;
};

}  // namespace ioengine
