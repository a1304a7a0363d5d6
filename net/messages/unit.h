// The unit record of a snapshot and the attack actions inside it, bit-packed so that a full
// snapshot of a crowded battle stays within one frame.
#pragma once

#include <cstdint>
#include <vector>

#include "net/byte_stream.h"
#include "net/wire_fields.h"

namespace ioengine {

// One attack: a 16-bit word (hit, target id, attack kind) and the target point (6 bytes).
struct Action {
  static constexpr size_t PACKED_SIZE = 6;

  uint16_t type = 0;
  uint16_t targetId = 0;
  uint16_t hit = 0;
  int16_t targetX = 0;
  int16_t targetY = 0;

  Action() = default;
  Action(uint16_t type, uint16_t targetId, uint16_t hit, int16_t targetX, int16_t targetY)
      : type(type), targetId(targetId), hit(hit), targetX(targetX), targetY(targetY) {}

  // The wire fields, in order.
  template <class Io, class Self>
  static void Fields(Io& io, Self& m) {
    io.template Packed<uint16_t>(wire::Bit(m.hit, 1, 0), wire::Bit(m.targetId, 9, 1), wire::Bit(m.type, 6, 10));
    io.Field(m.targetX);
    io.Field(m.targetY);
  }
  void Pack(ByteWriter& writer) const { wire::Pack(writer, *this); }
  void Unpack(ByteReader& reader) { wire::Unpack(reader, *this); }

  bool operator==(const Action&) const = default;
};

struct Unit {
  static constexpr uint32_t MAX_ID = 511;
  // Without actions.
  static constexpr size_t PACKED_SIZE = 15;

  uint16_t uid = 0;
  uint16_t state = 0;
  uint16_t side = 0;
  uint8_t skillPer1 = 0;
  uint8_t skillPer2 = 0;
  uint8_t level = 0;
  uint32_t hp = 0;
  uint32_t direction = 0;
  uint32_t turretDirection = 0;
  uint32_t id = 0;
  int16_t x = 0;
  int16_t y = 0;
  std::vector<Action> actions;

  Unit() = default;
  Unit(uint16_t uid, uint16_t state, uint16_t side, uint8_t skillPer1, uint8_t skillPer2,
       uint32_t hp, uint32_t direction, uint32_t turretDirection, uint32_t id, uint8_t level,
       int16_t x, int16_t y, std::vector<Action> actions);

  // The wire fields, in order.
  template <class Io, class Self>
  static void Fields(Io& io, Self& m) {
    io.Field(m.uid);
    io.template Packed<uint16_t>(wire::Bit(m.side, 4, 0), wire::Bit(m.state, 12, 4));
    io.template Packed<uint8_t>(wire::Bit(m.skillPer2, 4, 0), wire::Bit(m.skillPer1, 4, 4));
    io.template Packed<uint32_t>(wire::Bit(m.id, 9, 0), wire::Bit(m.turretDirection, 9, 9), wire::Bit(m.direction, 9, 18),
                                  wire::Bit(m.hp, 5, 27));
    io.Field(m.level);
    io.Field(m.x);
    io.Field(m.y);
    io.template List<uint8_t>(m.actions);
  }
  void Pack(ByteWriter& writer) const { wire::Pack(writer, *this); }
  void Unpack(ByteReader& reader) { wire::Unpack(reader, *this); }

  bool operator==(const Unit&) const = default;
};

}  // namespace ioengine
