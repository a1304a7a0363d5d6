#pragma once
// The infantry squad's presenter: soldiers scattered about the squad's centre, shown 100 ms behind
// and eased halfway toward the interpolated point, muzzle effects and shots from each soldier's
// fire point, an hp bar, and the squad's body in the local collision map. Never predicted.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/battle/unit_controller.h"
#include "platform/engine/handle.h"

class HpBar;
class KinetraSoldier;

class SoldierController : public UnitController {
 public:
  enum class ANIM { IDLE = 0, MOVE = 1, ATTACK = 2, DIE = 3 };
  // An eased step longer than this shows the soldiers running.
  static constexpr float RUN_DISTANCE = 0.01f;

  int32_t State() const override { return _state; }
  void State(int32_t) override {}

  void Init(const ioengine::Unit& unit, const ioengine::User* user) override;
  void UpdateUnit() override;
  void ProcessGame(uint32_t seq, const ioengine::Unit& unit, int64_t timestamp) override;
  void ProcessAction(const ioengine::Action& action) override;
  void DestroySelf() override;
  void Die() override;
  void Set(const UnitUpdate& update) override;
  void Lerp(const UnitUpdate& base, const UnitUpdate& next, float ratio) override;
  void Show(bool show) override;
  void SetAnim(ANIM anim);

  size_t SoldierCount() const { return _soldiers.size(); }
  t2::engine::Object* Soldier(size_t i) const { return _soldiers[i].Get(); }
  KinetraSoldier* Anim(size_t i) const;
  HpBar* GetHpBar() const;
  const std::string* FireEffect() const { return _fireEffect; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  bool AssignFrom(const t2::engine::Component& o) override { return AssignOf(*this, o); }

 protected:
  void OnCreated() override;
  void OnFrame() override;

 private:
  void RandomSoldierPosition();
  void MuzzleAt(t2::engine::Object& firePoint) const;
  void SpawnShot(t2::engine::Object& firePoint, const ioengine::Action& action) const;
  void LeaveMap() const;

  std::vector<t2::engine::ObjectRef> _soldiers;
  std::vector<t2::engine::Handle<KinetraSoldier>> _anims;
  std::vector<t2::engine::ObjectRef> _firePoints;
  // Only when some soldier has a second fire point.
  std::vector<t2::engine::ObjectRef> _firePoints2;
  const std::string* _fireEffect = nullptr;
  t2::engine::Handle<HpBar> _hpBar;
  uint16_t _state = 0;
};
