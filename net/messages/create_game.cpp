/*
 * Builds the request to create a game and its reply. Texts and the user list are taken by value
 * and moved into the fields, so a temporary is handed over without a deep copy.
 */
#include "net/messages/create_game.h"

#include <utility>

namespace ioengine {

CreateGameRequest::CreateGameRequest(MESSAGE_TYPE type, int32_t gameMode, int32_t mapId,
                                     std::vector<std::string> userIds, std::string gameData)
    : type(type),
      gameMode(gameMode),
      mapId(mapId),
      userIds(std::move(userIds)),
      gameData(std::move(gameData)) {}

CreateGameResponse::CreateGameResponse(MESSAGE_TYPE type, bool result, std::string gameId)
    : type(type), result(result), gameId(std::move(gameId)) {}

}  // namespace ioengine
