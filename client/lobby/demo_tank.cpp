/*
 * Keeps at most one unit model standing in the lobby: a spawn destroys the model on show, then
 * copies the requested unit's template under this object with its controllers off. The handle to
 * that copy is what the next Clear destroys.
 */
#include "client/lobby/demo_tank.h"

#include "backend/global.h"
#include "client/battle/res.h"
#include "client/battle/unit_controller.h"
#include "net/log.h"
#include "platform/engine/app_info.h"
#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/platform.h"
#include "platform/engine/resources.h"
#include "platform/engine/routine.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_widgets.h"
#include "platform/engine/world.h"

#include "client/lobby/engine_names.h"
using Engine = t2::engine::Platform;

void DemoTank::Spawn(zorvo::UID uid) {
  Clear();
  // Stored before the template lookup, so after a failed lookup it names the requested unit while
  // Tank() is null.
  Uid = uid;
  const Object* tmpl = Res::GetTemplate(uid);
  if (!tmpl) {
    Log::Error("no unit template for " + std::string(zorvo::Name(uid)));
    return;
  }
  Object& tank = World::Get().Instantiate(*tmpl, &Owner());
  // The model stands still and takes no battle input: its presenter is off before it wakes.
  for (UnitController* ctrl : tank.GetAll<UnitController>()) ctrl->SetEnabled(false);
  tank.SetActive(true);
  tank.SetLocalPosition(Vec3::Zero());
  tank.SetRotation(Quat::Euler({0, 25, 0}));
  _tank = tank.Ref();
}

void DemoTank::SpawnCurrentUnit() { Spawn(Global::User.CurrentUid); }

void DemoTank::Clear() {
  Object* tank = _tank.Get();
  if (!tank) return;
  World::Get().Destroy(tank);
  // Dropping the handle here makes Tank() null at once, and a second Clear returns early.
  _tank = {};
  Uid = zorvo::UID::NONE;
}
