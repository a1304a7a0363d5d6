#pragma once
// Two vehicles with weapons of their own: one fires a two-rocket salvo from its turret sides, the
// other fires its cannon skill from the small secondary turret above its hull gun.
#include "client/battle/turret_vehicle_controller.h"

class U_FireflyVehicleController : public TurretVehicleController {
 public:
  static constexpr float SALVO_GAP = 0.2f;

  void Init(const ioengine::Unit& unit, const ioengine::User* user) override;
  void ProcessAction(const ioengine::Action& action) override;

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  bool AssignFrom(const t2::engine::Component& o) override { return AssignOf(*this, o); }

 protected:
  void OnCreated() override;

 private:
  t2::engine::Routine Salvo(ioengine::Action action);

  t2::engine::ObjectRef _firePoint3;
  t2::engine::ObjectRef _firePoint3_B;
  t2::engine::ObjectRef _firePoint4;
  t2::engine::ObjectRef _firePoint4_B;
};

class U_LeeVehicleController : public NoTurretVehicleController {
 public:
  int32_t TurretDirection() const override;
  void ProcessAction(const ioengine::Action& action) override;

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  bool AssignFrom(const t2::engine::Component& o) override { return AssignOf(*this, o); }
};
