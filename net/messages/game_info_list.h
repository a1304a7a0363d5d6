// The lobby's question for a server's running games, and the server's list.
#pragma once

#include <cstdint>
#include <vector>

#include "net/message_type.h"
#include "net/messages/game_info.h"
#include "net/packet.h"

namespace ioengine {

// Asks without parameters: the type is the whole body, so two requests are equal when their types
// are.
class GameInfoListRequest final : public Packet<GameInfoListRequest> {
 public:
  static constexpr std::string_view NAME = "GameInfoListRequest";
  static constexpr uint32_t CMD = Crc32(NAME);

  MESSAGE_TYPE type = MESSAGE_TYPE::NONE;

  GameInfoListRequest() = default;
  // Explicit, so that a bare MESSAGE_TYPE is not silently turned into a request where one is
  // expected.
  explicit GameInfoListRequest(MESSAGE_TYPE type) : type(type) {}

  // The wire fields, in order.
  template <class Io, class Self>
  static void Fields(Io& io, Self& m) {
    io.Field(m.type);
  }

  bool operator==(const GameInfoListRequest&) const = default;
};

class GameInfoListResponse final : public Packet<GameInfoListResponse> {
 public:
  static constexpr std::string_view NAME = "GameInfoListResponse";
  static constexpr uint32_t CMD = Crc32(NAME);

  MESSAGE_TYPE type = MESSAGE_TYPE::NONE;
  // Separate from the list, so a successful reply with no running games can be told from a failed
  // one.
  bool result = false;
  int32_t version = 0;
  std::vector<GameInfo> games;

  GameInfoListResponse() = default;
  GameInfoListResponse(MESSAGE_TYPE type, bool result, int32_t version,
                       std::vector<GameInfo> games);

  // The wire fields, in order.
  template <class Io, class Self>
  static void Fields(Io& io, Self& m) {
    io.Field(m.type);
    io.Field(m.result);
    io.Field(m.version);
    // The count is one byte here, unlike the two-byte counts of the user and ranking lists, so a
    // reply holds at most 255 games. Each entry takes at least 20 bytes, so a full list needs 5100
    // bytes or more.
    io.template List<uint8_t>(m.games);
  }

  bool operator==(const GameInfoListResponse&) const = default;
};

}  // namespace ioengine
