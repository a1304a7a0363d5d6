/*
 * Builds the two update messages, taking each list by value and moving it into place.
 */
#include "net/messages/update.h"

#include <utility>

namespace ioengine {

UpdateRequest::UpdateRequest(MESSAGE_TYPE type, std::vector<int32_t> userData)
    : type(type), userData(std::move(userData)) {}

UpdateResponse::UpdateResponse(MESSAGE_TYPE type, uint16_t id, std::vector<int32_t> userData)
    : type(type), id(id), userData(std::move(userData)) {}

}  // namespace ioengine
