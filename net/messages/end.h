// The player leaving a game.
#pragma once

#include "net/message_type.h"
#include "net/packet.h"

namespace ioengine {

class EndRequest final : public Packet<EndRequest> {
 public:
  static constexpr std::string_view NAME = "EndRequest";
  static constexpr uint32_t CMD = Crc32(NAME);

  MESSAGE_TYPE type = MESSAGE_TYPE::NONE;

  EndRequest() = default;
  explicit EndRequest(MESSAGE_TYPE type) : type(type) {}

  // The wire fields, in order.
  template <class Io, class Self>
  static void Fields(Io& io, Self& m) {
    io.Field(m.type);
  }

  bool operator==(const EndRequest&) const = default;
};

}  // namespace ioengine
