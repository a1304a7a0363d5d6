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
  // Computed from NAME at compile time, so renaming the message changes the command it answers to.
  static constexpr uint32_t CMD = Crc32(NAME);

  MESSAGE_TYPE type = MESSAGE_TYPE::NONE;
  std::vector<int32_t> userData;

  UpdateRequest() = default;
  UpdateRequest(MESSAGE_TYPE type, std::vector<int32_t> userData);

  // The wire fields, in order.
  template <class Io, class Self>
  static void Fields(Io& io, Self& m) {
    // Self is const when packing and mutable when unpacking, so this one order fixes the layout
    // both ways.
    io.Field(m.type);
    io.template List<uint8_t>(m.userData);
  }

  // The defaulted comparison also compares the Packet base, whose operator== answers true, so the
  // fields decide.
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

  // The wire fields, in order.
  template <class Io, class Self>
  static void Fields(Io& io, Self& m) {
    io.Field(m.type);
    io.Field(m.id);
    // Unpacking appends, so a message object that is unpacked twice keeps its earlier items in
    // front.
    io.template List<uint8_t>(m.userData);
  }

  bool operator==(const UpdateResponse&) const = default;
};

}  // namespace ioengine
