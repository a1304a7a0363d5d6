/*
 * Builds the join request and its answer, moving the game id and the mission text into the fields
 * instead of copying them.
 */
#include "net/messages/join.h"

#include <utility>

namespace ioengine {

JoinRequest::JoinRequest(MESSAGE_TYPE type, int32_t version, std::string gameId)
    : type(type), version(version), gameId(std::move(gameId)) {}

JoinResponse::JoinResponse(MESSAGE_TYPE type, bool result, uint8_t mapId, std::string gameData)
    : type(type), result(result), mapId(mapId), gameData(std::move(gameData)) {}

}  // namespace ioengine
