#include "client/lobby/demo_tank.h"

#include "backend/global.h"
#include "client/battle/res.h"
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

using t2::engine::AppInfo;
using t2::engine::Button;
using t2::engine::Canvas;
using t2::engine::RectTransform;
using t2::engine::Color;
using t2::engine::Component;
using t2::engine::Image;
using t2::engine::Input;
using t2::engine::InputField;
using t2::engine::Object;
using t2::engine::ObjectRef;
using t2::engine::Quat;
using t2::engine::Resources;
using t2::engine::Routine;
using t2::engine::Slider;
using t2::engine::Text;
using t2::engine::Toggle;
using t2::engine::Vec2;
using t2::engine::Vec3;
using t2::engine::World;
using Engine = t2::engine::Platform;

void DemoTank::Spawn(zorvo::UID uid) {
  Clear();
  Uid = uid;
  const Object* tmpl = Res::GetTemplate(uid);
  if (!tmpl) {
    Log::Error("no unit template for " + std::string(zorvo::Name(uid)));
    return;
  }
  Object& tank = World::Get().Instantiate(*tmpl, &Owner());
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
  _tank = {};
  Uid = zorvo::UID::NONE;
}
