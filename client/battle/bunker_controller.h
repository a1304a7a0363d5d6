#pragma once
// The bunker's presenter: interpolated like every other unit with its turret beside it, muzzle
// effects and shots from its fire point, a name label, in a defence game an edge arrow for a
// bunker of the player's side, and the wreck's explosion, fire, shake and sound once.
#include <memory>
#include <string>

#include "client/battle/unit_controller.h"
#include "platform/engine/handle.h"
#include "platform/engine/maths.h"

class OffScreenIndicator;
class UnitView;

class BunkerController : public UnitController {
 public:
  static constexpr t2::engine::Color INDICATOR_COLOR{0, 0, 1, 1};

  void Init(const ioengine::Unit& unit, const ioengine::User* user) override;
  void ProcessAction(const ioengine::Action& action) override;
  void DestroySelf() override;
  void Die() override;
  void Set(const UnitUpdate& update) override;
  void Lerp(const UnitUpdate& base, const UnitUpdate& next, float ratio) override;

  t2::engine::Object* Turret() const { return _turretTr.Get(); }
  t2::engine::Object* FirePoint() const { return _firePoint.Get(); }
  const std::string* FireEffect() const { return _fireParticle; }
  UnitView* Label() const;
  OffScreenIndicator* Indicator() const;

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  bool AssignFrom(const t2::engine::Component& o) override { return AssignOf(*this, o); }

 protected:
  void OnCreated() override;
  void OnFrame() override;

  // What bunkers and repair tents share.
  void MakeLabel(const ioengine::Unit& unit);
  void Wreck();
  void DropViews();
  void LeaveMap() const;
  void SpawnShot(t2::engine::Object& firePoint, const ioengine::Action& action) const;

  t2::engine::ObjectRef _turretTr;
  t2::engine::ObjectRef _firePoint;
  const std::string* _fireParticle = nullptr;
  t2::engine::Handle<UnitView> _unitView;
  t2::engine::Handle<OffScreenIndicator> _offScreen;
};
