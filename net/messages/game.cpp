#include "net/messages/game.h"

#include <utility>

namespace ioengine {

GameRequest::GameRequest(MESSAGE_TYPE type, uint32_t seq, uint16_t moveDirection,
                         uint8_t moveDown, uint8_t attackId, uint8_t attackDown,
                         uint16_t attackDirection, uint8_t attackMagnitude, int16_t x, int16_t y,
                         uint16_t direction, uint16_t turretDirection, uint8_t clientPrediction)
    : type(type),
      seq(seq),
      moveDirection(moveDirection),
      moveDown(moveDown),
      attackId(attackId),
      attackDown(attackDown),
      attackDirection(attackDirection),
      attackMagnitude(attackMagnitude),
      x(x),
      y(y),
      direction(direction),
      turretDirection(turretDirection),
      clientPrediction(clientPrediction) {}

void GameRequest::Pack(ByteWriter& writer) const {
  writer.WriteByte(static_cast<uint8_t>(type));
  writer.WriteUInt32(seq);
  writer.WriteUInt16(moveDirection);
  writer.WriteByte(static_cast<uint8_t>(((moveDown & 1u) << 7) | ((attackId & 0x3Fu) << 1) |
                                        (attackDown & 1u)));
  writer.WriteUInt16(attackDirection);
  writer.WriteByte(attackMagnitude);
  writer.WriteInt16(x);
  writer.WriteInt16(y);
  writer.WriteUInt16(direction);
  writer.WriteUInt16(turretDirection);
  writer.WriteByte(clientPrediction & 1u);
}

void GameRequest::Unpack(ByteReader& reader) {
  type = static_cast<MESSAGE_TYPE>(reader.ReadByte());
  seq = reader.ReadUInt32();
  moveDirection = reader.ReadUInt16();
  uint8_t flags = reader.ReadByte();
  moveDown = flags >> 7;
  attackId = (flags >> 1) & 0x3Fu;
  attackDown = flags & 1u;
  attackDirection = reader.ReadUInt16();
  attackMagnitude = reader.ReadByte();
  x = reader.ReadInt16();
  y = reader.ReadInt16();
  direction = reader.ReadUInt16();
  turretDirection = reader.ReadUInt16();
  clientPrediction = reader.ReadByte() & 1u;
}

GameResponse::GameResponse(MESSAGE_TYPE type, int64_t timestamp, uint32_t seq,
                           std::vector<Unit> units)
    : type(type), timestamp(timestamp), seq(seq), units(std::move(units)) {}

void GameResponse::Pack(ByteWriter& writer) const {
  writer.WriteByte(static_cast<uint8_t>(type));
  writer.WriteInt64(timestamp);
  writer.WriteUInt32(seq);
  writer.WriteList<uint16_t>(units, [](ByteWriter& w, const Unit& u) { u.Pack(w); });
}

void GameResponse::Unpack(ByteReader& reader) {
  type = static_cast<MESSAGE_TYPE>(reader.ReadByte());
  timestamp = reader.ReadInt64();
  seq = reader.ReadUInt32();
  reader.ReadList<uint16_t>(units, Unit::PACKED_SIZE, [](ByteReader& r) {
    Unit u;
    u.Unpack(r);
    return u;
  });
}

}  // namespace ioengine
