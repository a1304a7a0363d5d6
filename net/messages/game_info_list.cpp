/*
 * Builds the reply that lists running games, moving the vector in so that the entries' texts are
 * not copied.
 */
#include "net/messages/game_info_list.h"

#include <utility>

namespace ioengine {

GameInfoListResponse::GameInfoListResponse(MESSAGE_TYPE type, bool result, int32_t version,
                                           std::vector<GameInfo> games)
    : type(type), result(result), version(version), games(std::move(games)) {}

}  // namespace ioengine
