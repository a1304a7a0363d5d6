/*
 * Builds a player record, moving the name and list into place.
 */
#include "net/messages/user.h"

#include <utility>

namespace ioengine {

User::User(uint16_t id, std::string name, std::vector<int32_t> userData)
    : id(id), name(std::move(name)), userData(std::move(userData)) {}

}  // namespace ioengine
