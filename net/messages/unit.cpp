#include "net/messages/unit.h"

#include <utility>

namespace ioengine {

void Action::Pack(ByteWriter& writer) const {
  writer.WriteUInt16(static_cast<uint16_t>((hit & 1u) | ((targetId & 0x1FFu) << 1) |
                                           ((type & 0x3Fu) << 10)));
  writer.WriteInt16(targetX);
  writer.WriteInt16(targetY);
}

void Action::Unpack(ByteReader& reader) {
  uint16_t word = reader.ReadUInt16();
  hit = word & 1u;
  targetId = (word >> 1) & 0x1FFu;
  type = (word >> 10) & 0x3Fu;
  targetX = reader.ReadInt16();
  targetY = reader.ReadInt16();
}

Unit::Unit(uint16_t uid, uint16_t state, uint16_t side, uint8_t skillPer1, uint8_t skillPer2,
           uint32_t hp, uint32_t direction, uint32_t turretDirection, uint32_t id, uint8_t level,
           int16_t x, int16_t y, std::vector<Action> actions)
    : uid(uid),
      state(state),
      side(side),
      skillPer1(skillPer1),
      skillPer2(skillPer2),
      level(level),
      hp(hp),
      direction(direction),
      turretDirection(turretDirection),
      id(id),
      x(x),
      y(y),
      actions(std::move(actions)) {}

void Unit::Pack(ByteWriter& writer) const {
  writer.WriteUInt16(uid);
  writer.WriteUInt16(static_cast<uint16_t>((state << 4) | (side & 15u)));
  writer.WriteByte(static_cast<uint8_t>((skillPer1 << 4) | (skillPer2 & 15u)));
  writer.WriteUInt32((id & 0x1FFu) | ((turretDirection & 0x1FFu) << 9) |
                     ((direction & 0x1FFu) << 18) | ((hp & 0x1Fu) << 27));
  writer.WriteByte(level);
  writer.WriteInt16(x);
  writer.WriteInt16(y);
  writer.WriteList<uint8_t>(actions, [](ByteWriter& w, const Action& a) { a.Pack(w); });
}

void Unit::Unpack(ByteReader& reader) {
  uid = reader.ReadUInt16();
  uint16_t stateSide = reader.ReadUInt16();
  state = stateSide >> 4;
  side = stateSide & 15u;
  uint8_t skills = reader.ReadByte();
  skillPer1 = skills >> 4;
  skillPer2 = skills & 15u;
  uint32_t word = reader.ReadUInt32();
  id = word & 0x1FFu;
  turretDirection = (word >> 9) & 0x1FFu;
  direction = (word >> 18) & 0x1FFu;
  hp = word >> 27;
  level = reader.ReadByte();
  x = reader.ReadInt16();
  y = reader.ReadInt16();
  reader.ReadList<uint8_t>(actions, Action::PACKED_SIZE, [](ByteReader& r) {
    Action a;
    a.Unpack(r);
    return a;
  });
}

}  // namespace ioengine
