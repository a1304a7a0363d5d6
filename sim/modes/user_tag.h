#pragma once
// A short one-way tag of a player's user id for log lines: the id is the player's
// credential and never goes into a log.
#include <string>
#include <string_view>

// "u:" and the first 8 hex digits of the id's SHA-256.
std::string UserTag(std::string_view userId);
