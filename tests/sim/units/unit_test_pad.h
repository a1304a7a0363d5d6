/*
 * Turns short calls into complete input frames. Press, Release and Drive build a Pad, and
 * PadSender numbers it and queues it on the unit, which acts on it at its next tick.
 */
#pragma once
// Builds a player's input frames for unit tests: one call per game request, with its own
// sequence numbers.
#include <cstdint>

#include "sim/units/user_unit.h"

namespace unit_test {

// Lies outside the range of real directions, which end at 35999.
constexpr uint16_t NO_DIR = 65535;

struct Pad {
  uint8_t moveDown = 0;
  uint16_t moveDirection = NO_DIR;
  uint8_t attackId = 0;
  uint8_t attackDown = 0;
  uint16_t attackDirection = NO_DIR;
  uint8_t attackMagnitude = 0;
  int16_t x = 0;
  int16_t y = 0;
  uint16_t direction = 0;
  uint16_t turretDirection = 0;
  uint8_t clientPrediction = 0;
};

class PadSender {
 public:
  // Queues one frame.
  void Send(UserUnit& unit, const Pad& pad) {
    // The first frame gets number 1, and every further one the next number, whichever unit
    // receives it.
    unit.SetInput(++_seq, pad.moveDirection, pad.moveDown, pad.attackId, pad.attackDown, pad.attackDirection,
                  pad.attackMagnitude, pad.x, pad.y, pad.direction, pad.turretDirection, pad.clientPrediction);
  }
  uint32_t LastSeq() const { return _seq; }

 private:
  uint32_t _seq = 0;
};

inline Pad Press(uint8_t attackId, uint16_t direction = NO_DIR, uint8_t magnitude = 0) {
  Pad p;
  p.attackId = attackId;
  p.attackDown = 1;
  p.attackDirection = direction;
  p.attackMagnitude = magnitude;
  return p;
}

inline Pad Release(uint8_t attackId) {
  Pad p;
  // The weapon id stays set while attackDown is 0, so the frame says which button was let go.
  p.attackId = attackId;
  return p;
}

inline Pad Drive(uint16_t direction) {
  Pad p;
  p.moveDown = 1;
  p.moveDirection = direction;
  return p;
}

}  // namespace unit_test
