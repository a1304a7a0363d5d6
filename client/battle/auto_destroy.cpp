/*
 * Leaves the waiting to the world's delayed Destroy, keeping no countdown here.
 */
#include "client/battle/auto_destroy.h"

#include "platform/engine/world.h"

void AutoDestroy::OnFirstFrame() { t2::engine::World::Get().Destroy(&Owner(), DELAY); }
