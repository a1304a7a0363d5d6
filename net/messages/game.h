// The two messages of every tick: the client's input with its predicted pose, and the
// server's snapshot of all units.
#pragma once

#include <cstdint>
#include <vector>

#include "net/message_type.h"
#include "net/messages/unit.h"
#include "net/packet.h"

namespace ioengine {

class GameRequest final : public Packet<GameRequest> {
 public:
  static constexpr std::string_view NAME = "GameRequest";
  static constexpr uint32_t CMD = Crc32(NAME);
  static constexpr size_t PACKED_SIZE = 20;

  MESSAGE_TYPE type = MESSAGE_TYPE::NONE;
  uint32_t seq = 0;
  uint16_t moveDirection = 0;
  // moveDown, attackId and attackDown share one byte on the wire.
  uint8_t moveDown = 0;
  uint8_t attackId = 0;
  uint8_t attackDown = 0;
  uint16_t attackDirection = 0;
  uint8_t attackMagnitude = 0;
  int16_t x = 0;
  int16_t y = 0;
  uint16_t direction = 0;
  uint16_t turretDirection = 0;
  uint8_t clientPrediction = 0;

  GameRequest() = default;
  GameRequest(MESSAGE_TYPE type, uint32_t seq, uint16_t moveDirection, uint8_t moveDown,
              uint8_t attackId, uint8_t attackDown, uint16_t attackDirection,
              uint8_t attackMagnitude, int16_t x, int16_t y, uint16_t direction,
              uint16_t turretDirection, uint8_t clientPrediction);

  // The wire fields, in order.
  template <class Io, class Self>
  static void Fields(Io& io, Self& m) {
    io.Field(m.type);
    io.Field(m.seq);
    io.Field(m.moveDirection);
    io.template Packed<uint8_t>(wire::Bit(m.moveDown, 1, 7), wire::Bit(m.attackId, 6, 1), wire::Bit(m.attackDown, 1, 0));
    io.Field(m.attackDirection);
    io.Field(m.attackMagnitude);
    io.Field(m.x);
    io.Field(m.y);
    io.Field(m.direction);
    io.Field(m.turretDirection);
    io.template Packed<uint8_t>(wire::Bit(m.clientPrediction, 1, 0));
  }

  bool operator==(const GameRequest&) const = default;
};

class GameResponse final : public Packet<GameResponse> {
 public:
  static constexpr std::string_view NAME = "GameResponse";
  static constexpr uint32_t CMD = Crc32(NAME);
  // Without units.
  static constexpr size_t PACKED_SIZE = 15;

  MESSAGE_TYPE type = MESSAGE_TYPE::NONE;
  int64_t timestamp = 0;
  uint32_t seq = 0;
  std::vector<Unit> units;

  GameResponse() = default;
  GameResponse(MESSAGE_TYPE type, int64_t timestamp, uint32_t seq, std::vector<Unit> units);

  // The wire fields, in order.
  template <class Io, class Self>
  static void Fields(Io& io, Self& m) {
    io.Field(m.type);
    io.Field(m.timestamp);
    io.Field(m.seq);
    io.template List<uint16_t>(m.units, &m._spareUnits);
  }

  // Empties the unit list before the next decode into this object; the records wait with
  // their action lists' room, so that a warm receiver decodes without allocating.
  void Clear() { wire::Recycle(units, _spareUnits); }

  bool operator==(const GameResponse&) const = default;

 private:
  wire::Spare<Unit> _spareUnits;
};

}  // namespace ioengine
