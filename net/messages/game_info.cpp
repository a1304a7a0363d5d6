/*
 * Builds one entry of the server list, moving the id and the info text in and storing the three
 * numbers as given.
 */
#include "net/messages/game_info.h"

#include <utility>

namespace ioengine {

GameInfo::GameInfo(std::string id, int32_t mode, int32_t userCount, int32_t maxUserCount,
                   std::string infoData)
    : id(std::move(id)),
      mode(mode),
      userCount(userCount),
      maxUserCount(maxUserCount),
      infoData(std::move(infoData)) {}

}  // namespace ioengine
