/*
 * Builds the client's input and the server's snapshot from complete sets of values; the unit list
 * is moved in, so its action lists change owner without being copied.
 */
#include "net/messages/game.h"

#include <utility>

namespace ioengine {

// The small values are stored at full width and share a byte only when packed: moveDown 1,
// attackId 5 and attackDown 1 give 128 + 10 + 1 = 139. An attackId above 63 does not fit its 6
// bits.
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

GameResponse::GameResponse(MESSAGE_TYPE type, int64_t timestamp, uint32_t seq,
                           std::vector<Unit> units)
    : type(type), timestamp(timestamp), seq(seq), units(std::move(units)) {}

}  // namespace ioengine
