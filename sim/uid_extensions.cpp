#include "sim/uid_extensions.h"

#include "sim/game_impl.h"

zorvo::NATION UIDExtensions::GetNation(zorvo::UID uid) { return GameImpl::GetNation(uid); }
