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

  void Pack(ByteWriter& writer) const override;
  void Unpack(ByteReader& reader) override;

  bool operator==(const EndRequest&) const = default;
};

}  // namespace ioengine
