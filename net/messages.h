// Every message class of the game protocol, for code that handles several kinds.
#pragma once

#include "net/messages/create_game.h"
#include "net/messages/end.h"
#include "net/messages/events.h"
#include "net/messages/game.h"
#include "net/messages/game_info_list.h"
#include "net/messages/join.h"
#include "net/messages/ping.h"
#include "net/messages/start.h"
#include "net/messages/update.h"
