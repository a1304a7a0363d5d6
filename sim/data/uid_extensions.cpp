/*
 * Forwards the nation lookup so the header needs no GameImpl.
 */
#include "sim/data/uid_extensions.h"

#include "sim/data/game_impl.h"

zorvo::NATION UIDExtensions::GetNation(zorvo::UID uid) { return GameImpl::GetNation(uid); }
