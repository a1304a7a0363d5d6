/*
 * Builds a snapshot unit with its values at full width. The limits apply when it is packed: hp has
 * 5 bits, so at most 31, and id has 9, so at most 511.
 */
#include "net/messages/unit.h"

#include <utility>

namespace ioengine {

// The initialisers follow the member order, not the parameter order: level is the sixth member but
// the tenth argument.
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

}  // namespace ioengine
