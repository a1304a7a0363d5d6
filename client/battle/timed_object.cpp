/*
 * Times how long an object stays on: enabling it starts the clock, and Activate on one already on
 * does not extend it.
 */
#include "client/battle/timed_object.h"

#include "platform/engine/object.h"
#include "platform/engine/world.h"

void TimedObject::Activate() {
  if (!Owner().ActiveSelf()) Owner().SetActive(true);
}

void TimedObject::OnEnabled() { _startTime = t2::engine::World::Get().Time().time; }

void TimedObject::OnFrame() {
  if (t2::engine::World::Get().Time().time - _startTime > _lifeTime) Owner().SetActive(false);
}
