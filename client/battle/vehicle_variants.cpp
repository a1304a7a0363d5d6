/*
 * Gives two vehicles their own way of firing. One answers rocket skills with two rockets fired a
 * moment apart from two points; the other fires cannon skills from its second fire point and
 * reports its turret's direction. Other actions go on to the base class.
 */
#include "client/battle/vehicle_variants.h"

#include "client/battle/res.h"
#include "client/battle/str.h"
#include "client/battle/view_common.h"
#include "sim/data/stat_util.h"
#include "platform/engine/object.h"

using t2::engine::Object;
using zorvo::ATTACK_TYPE;

void U_FireflyVehicleController::OnCreated() {
  TurretVehicleController::OnCreated();
  Object& root = Owner();
  const auto find = [&root](const char* name) {
    Object* o = root.FindInDescendants(name);
    return o ? o->Ref() : t2::engine::ObjectRef();
  };
  _firePoint3 = find("FirePoint3");
  _firePoint3_B = find("FirePoint3_B");
  _firePoint4 = find("FirePoint4");
  _firePoint4_B = find("FirePoint4_B");
}

void U_FireflyVehicleController::Init(const ioengine::Unit& unit, const ioengine::User* user) {
  TurretVehicleController::Init(unit, user);
  // Follows the base Init so that the rocket flash is what remains in _cannonParticle; without the
  // template the field keeps its value.
  if (Object* t = Res::GetTemplate(Str::RocketShot)) _cannonParticle = t->Ref();
}

void U_FireflyVehicleController::ProcessAction(const ioengine::Action& action) {
  if (StatUtil::IsRocketSkill(static_cast<uint8_t>(action.type))) {
    StartRoutine(Salvo(action));
    return;
  }
  TurretVehicleController::ProcessAction(action);
}

// Takes the action by value because the routine outlives the ProcessAction call, and a reference
// could dangle after the wait. Fire points are resolved again after it, as objects may go
// meanwhile.
t2::engine::Routine U_FireflyVehicleController::Salvo(ioengine::Action action) {
  PlayMuzzle(_firePoint3_B.Get(), _cannonParticle.Get());
  SpawnProjectile(_firePoint3.Get(), action);
  co_await t2::engine::WaitSeconds{SALVO_GAP};
  PlayMuzzle(_firePoint4_B.Get(), _cannonParticle.Get());
  SpawnProjectile(_firePoint4.Get(), action);
}

int32_t U_LeeVehicleController::TurretDirection() const {
  const Object* turret = _turretTr.Get();
  // Without a turret object the hull's rotation stands in.
  return ViewCommon::ToAngle(turret ? turret->Rotation() : Owner().Rotation());
}

void U_LeeVehicleController::ProcessAction(const ioengine::Action& action) {
  if (StatUtil::IsCannonSkill(static_cast<uint8_t>(action.type))) {
    PlayMuzzle(_firePoint2.Get(), _cannonParticle.Get());
    // The caller's action is const, so the type is changed on a copy, which spawns as a turret
    // cannon shot.
    ioengine::Action secondary = action;
    secondary.type = static_cast<uint16_t>(ATTACK_TYPE::TURRET_CANNON);
    SpawnProjectile(_firePoint2.Get(), secondary);
    return;
  }
  NoTurretVehicleController::ProcessAction(action);
}
