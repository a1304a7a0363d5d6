// A round-trip probe: the server sends it back unchanged.
#pragma once

#include <cstdint>

#include "net/message_type.h"
#include "net/packet.h"

namespace ioengine {

class PingMessage final : public Packet<PingMessage> {
 public:
  static constexpr std::string_view NAME = "PingMessage";
  static constexpr uint32_t CMD = Crc32(NAME);

  MESSAGE_TYPE type = MESSAGE_TYPE::NONE;
  int64_t timestamp = 0;

  PingMessage() = default;
  PingMessage(MESSAGE_TYPE type, int64_t timestamp) : type(type), timestamp(timestamp) {}

  // The wire fields, in order.
  template <class Io, class Self>
  static void Fields(Io& io, Self& m) {
    io.Field(m.type);
    io.Field(m.timestamp);
  }

  bool operator==(const PingMessage&) const = default;
};

}  // namespace ioengine
