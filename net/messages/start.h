// Asking for a unit in a joined game, and the unit id and side the server gives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/message_type.h"
#include "net/packet.h"

namespace ioengine {

class StartRequest final : public Packet<StartRequest> {
 public:
  static constexpr std::string_view NAME = "StartRequest";
  static constexpr uint32_t CMD = Crc32(NAME);

  MESSAGE_TYPE type = MESSAGE_TYPE::NONE;
  std::string userId;
  uint16_t uid = 0;
  uint8_t side = 0;
  std::string name;
  uint8_t level = 0;
  // Promotion level, skill 1, skill 2.
  std::vector<int32_t> userData;

  StartRequest() = default;
  StartRequest(MESSAGE_TYPE type, std::string userId, uint16_t uid, uint8_t side,
               std::string name, uint8_t level, std::vector<int32_t> userData);

  // The wire fields, in order.
  template <class Io, class Self>
  static void Fields(Io& io, Self& m) {
    io.Field(m.type);
    io.Field(m.userId);
    io.Field(m.uid);
    io.Field(m.side);
    io.Field(m.name);
    io.Field(m.level);
    io.template List<uint8_t>(m.userData);
  }

  bool operator==(const StartRequest&) const = default;
};

class StartResponse final : public Packet<StartResponse> {
 public:
  static constexpr std::string_view NAME = "StartResponse";
  static constexpr uint32_t CMD = Crc32(NAME);

  MESSAGE_TYPE type = MESSAGE_TYPE::NONE;
  uint16_t id = 0;
  uint8_t side = 0;

  StartResponse() = default;
  StartResponse(MESSAGE_TYPE type, uint16_t id, uint8_t side) : type(type), id(id), side(side) {}

  // The wire fields, in order.
  template <class Io, class Self>
  static void Fields(Io& io, Self& m) {
    io.Field(m.type);
    io.Field(m.id);
    io.Field(m.side);
  }

  bool operator==(const StartResponse&) const = default;
};

}  // namespace ioengine
