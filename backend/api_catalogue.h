#pragma once
// Every route of the game API server by path and verb, for servers and tests that must know
// the whole set.

#include <span>
#include <string_view>

#include "backend/lobby_api.h"
#include "backend/start_up_api.h"
#include "data/envelope.h"
#include "data/game_server_api.h"

struct ApiRoute {
  std::string_view path;
  HttpMethod method;
};

std::span<const ApiRoute> ApiCatalogue();
