/*
 * Builds the request for a unit, moving both texts and the userData list in; that list is sent
 * with a one-byte count, so it can hold at most 255 values.
 */
#include "net/messages/start.h"

#include <utility>

namespace ioengine {

StartRequest::StartRequest(MESSAGE_TYPE type, std::string userId, uint16_t uid, uint8_t side,
                           std::string name, uint8_t level, std::vector<int32_t> userData)
    : type(type),
      userId(std::move(userId)),
      uid(uid),
      side(side),
      name(std::move(name)),
      level(level),
      userData(std::move(userData)) {}

}  // namespace ioengine
