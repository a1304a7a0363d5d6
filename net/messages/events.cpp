/*
 * Builds the server's events from complete sets of values. Lists and texts are taken by value and
 * moved into the fields, so a temporary is handed over without a deep copy, while a named argument
 * is copied once and stays intact. The type is stored as given, not derived from the class, so the
 * caller must pass the matching one.
 */
#include "net/messages/events.h"

#include <utility>

namespace ioengine {

UserEvent::UserEvent(MESSAGE_TYPE type, std::vector<User> users)
    : type(type), users(std::move(users)) {}

RankingEvent::RankingEvent(MESSAGE_TYPE type, std::vector<Ranking> rankings)
    : type(type), rankings(std::move(rankings)) {}

GameEndEvent::GameEndEvent(MESSAGE_TYPE type, std::string gameId, std::string endData)
    : type(type), gameId(std::move(gameId)), endData(std::move(endData)) {}

GameDestroyEvent::GameDestroyEvent(MESSAGE_TYPE type, std::string gameId)
    : type(type), gameId(std::move(gameId)) {}

MissionEvent::MissionEvent(MESSAGE_TYPE type, std::string missionData)
    : type(type), missionData(std::move(missionData)) {}

UserStatEvent::UserStatEvent(MESSAGE_TYPE type, std::string userStatData)
    : type(type), userStatData(std::move(userStatData)) {}

ErrorEvent::ErrorEvent(MESSAGE_TYPE type, int32_t errorCode, std::string errorMessage)
    : type(type), errorCode(errorCode), errorMessage(std::move(errorMessage)) {}

}  // namespace ioengine
