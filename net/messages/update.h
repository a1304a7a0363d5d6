// A player's unit data changed during a game, in both directions.
#pragma once

#include <cstdint>
#include <vector>

#include "net/message_type.h"
#include "net/packet.h"

namespace ioengine {

class UpdateRequest final : public Packet<UpdateRequest> {
 public:
  static constexpr std::string_view NAME = "UpdateRequest";
  static constexpr uint32_t CMD = Crc32(NAME);

  MESSAGE_TYPE type = MESSAGE_TYPE::NONE;
  std::vector<int32_t> userData;

  UpdateRequest() = default;
  UpdateRequest(MESSAGE_TYPE type, std::vector<int32_t> userData);

  void Pack(ByteWriter& writer) const override;
  void Unpack(ByteReader& reader) override;

  bool operator==(const UpdateRequest&) const = default;
};

class UpdateResponse final : public Packet<UpdateResponse> {
 public:
  static constexpr std::string_view NAME = "UpdateResponse";
  static constexpr uint32_t CMD = Crc32(NAME);

  MESSAGE_TYPE type = MESSAGE_TYPE::NONE;
  uint16_t id = 0;
  std::vector<int32_t> userData;

  UpdateResponse() = default;
  UpdateResponse(MESSAGE_TYPE type, uint16_t id, std::vector<int32_t> userData);

  void Pack(ByteWriter& writer) const override;
  void Unpack(ByteReader& reader) override;

  bool operator==(const UpdateResponse&) const = default;
};

}  // namespace ioengine
