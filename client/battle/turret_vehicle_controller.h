#pragma once
// Vehicle presenters: the own vehicle predicted from the sticks on a 30 Hz speed step with
// reversing, coasting and wall sliding; turret and hull aiming; muzzle flashes, shots, recoil,
// the skill sequences and a death that explodes once. NoTurretVehicleController is the hull-gun
// and artillery form of the same class.
#include <cstdint>
#include <memory>
#include <optional>

#include "client/battle/aim_guides.h"  // its inline handles need the renderer type below
#include "platform/engine/renderers.h"
#include "client/battle/unit_controller.h"
#include "data/stat_records.h"
#include "net/fixed_updater.h"
#include "platform/engine/handle.h"
#include "platform/engine/maths.h"

namespace t2::engine {
class Object;
}
class Joystick;
class SkillJoystick;
class JoystickGuide;
class Rebounder;
class UnitView2;
class BrownSmoke;
class EngineFire;

class TurretVehicleController : public UnitController {
 public:
  enum class MOVE_STATE { MOVE = 0, STOP = 1 };

  static constexpr float QUICKRELOAD_TIME = 1.0f;
  static constexpr float ACCEL_STEPS_PER_SECOND = 30.0f;
  // Beyond this angle between hull and stick a reversable vehicle backs up.
  static constexpr float REVERSE_ANGLE = 135.0f;
  static constexpr float MOVE_EPSILON = 0.01f;
  static constexpr float RECON_FOV = 40.0f;
  static constexpr float NORMAL_FOV = 30.0f;
  static constexpr float BOMB2_DELAY = 0.2f;
  static constexpr float BOMB3_DELAY = 0.4f;

  int32_t TurretDirection() const override;
  int32_t State() const override { return _state; }
  void State(int32_t) override {}

  void Init(const ioengine::Unit& unit, const ioengine::User* user) override;
  void UpdateUnit() override;
  void UpdateMyUnit() override;
  void ProcessAction(const ioengine::Action& action) override;
  void ProcessGame(uint32_t seq, const ioengine::Unit& unit, int64_t timestamp) override;
  void SetInput(uint32_t seq, bool& moveDown, uint16_t moveDirection, uint8_t attackId, bool attackDown,
                uint16_t attackDirection, uint8_t attackMagnitude) override;
  void DestroySelf() override;
  void Die() override;
  void Hit(t2::engine::Vec3 axis) override;
  void SetName(const std::string& name) override;
  void Set(const UnitUpdate& update) override;
  void Lerp(const UnitUpdate& base, const UnitUpdate& next, float ratio) override;
  int CheckHp(const UnitUpdate& update) override;
  void Show(bool show) override;

  // What the vehicle shows and predicts, for the HUD proofs and tests.
  float CurSpeed() const { return _curSpeed; }
  float Accel() const { return _accel; }
  bool LastReverseDown() const { return _lastReverseDown; }
  MOVE_STATE MoveState() const { return _moveState; }
  bool SandbagSkill() const { return _sandbagSkill; }
  bool QuickReloadSkill() const { return _quickReloadSkill; }
  bool ReconSkill() const { return _reconSkill; }
  bool FastMoveSkill() const { return _fastMoveSkill; }
  double CooldownStart() const { return _cooldownStart; }
  // Cooldown bar fill 0..1 at this moment.
  float CooldownFill() const;
  bool Dead() const { return _dead; }
  t2::engine::Object* Turret() const { return _turretTr.Get(); }
  t2::engine::Object* FirePoint(int index) const;
  UnitView2* Label() const;
  BrownSmoke* Dust() const;
  EngineFire* EngineFireEffect() const;
  JoystickGuide* Guide() const { return _joystickGuide.Get(); }
  const FireGuide* MainFireGuide() const { return _fireGuide ? &*_fireGuide : nullptr; }
  const FireGuide* SkillFireGuide(int slot) const;
  const zorvo::SkillStat* SkillStatOf(int slot) const { return slot == 1 ? _skillStat1 : _skillStat2; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  bool AssignFrom(const t2::engine::Component& o) override { return AssignOf(*this, o); }

 protected:
  void OnCreated() override;
  void OnFrame() override;

  // The parts of the class that the hull-gun form changes.
  virtual void InitMainFireGuide();
  virtual void SetSkillFireGuide(FireGuide& guide, const zorvo::SkillStat& skill, SkillJoystick* stick);
  virtual bool IsMainCannon(uint8_t type) const;
  virtual bool IsCannonSkill(uint8_t type) const;
  virtual void ThrowDebris();

  // One muzzle flash at the point and one shot from its spawner.
  void Fire(t2::engine::Object* firePoint, const t2::engine::Object* muzzle, const ioengine::Action& action);
  void PlayMuzzle(t2::engine::Object* at, const t2::engine::Object* muzzle);
  void SpawnProjectile(t2::engine::Object* firePoint, const ioengine::Action& action);
  // A turn of the turret (or of the hull without one) toward a yaw.
  void TurnTurret(t2::engine::Quat target, float maxStep);
  float FrameTime() const;
  float SkillRange(const zorvo::SkillStat& skill) const;
  float SkillRadius(const zorvo::SkillStat& skill) const;
  bool BallisticMain() const;

  t2::engine::ObjectRef _turretTr;
  t2::engine::ObjectRef _firePoint1;
  t2::engine::ObjectRef _firePoint2;
  t2::engine::Handle<Rebounder> _rebounder;
  t2::engine::ObjectRef _gunMultiParticle;
  t2::engine::ObjectRef _cannonParticle;
  float _turretAngularVelocity = 0;

  t2::engine::Handle<JoystickGuide> _joystickGuide;
  std::optional<FireGuide> _fireGuide;
  std::optional<FireGuide> _fireGuideSkill1;
  std::optional<FireGuide> _fireGuideSkill2;
  t2::engine::Handle<Joystick> _rightJoystick;
  t2::engine::Handle<SkillJoystick> _skillJoystick1;
  t2::engine::Handle<SkillJoystick> _skillJoystick2;

  t2::engine::Handle<BrownSmoke> _brownSmoke;
  t2::engine::Vec3 _oldPos;
  t2::engine::Handle<UnitView2> _unitView;

  const zorvo::Stat* _stat = nullptr;
  const zorvo::SkillStat* _skillStat1 = nullptr;
  const zorvo::SkillStat* _skillStat2 = nullptr;

  float _accel = 0;
  float _curSpeed = 0;
  bool _lastReverseDown = false;
  bool _sandbagSkill = false;
  bool _reconSkill = false;
  bool _fastMoveSkill = false;
  uint16_t _state = 0;
  t2::engine::Handle<EngineFire> _engineFire;
  MOVE_STATE _moveState = MOVE_STATE::STOP;
  double _cooldownStart = 0;
  bool _quickReloadSkill = false;
  uint8_t _skillPer1 = 0;
  uint8_t _skillPer2 = 0;
  FixedUpdater _fixedUpdater{ACCEL_STEPS_PER_SECOND};
  bool _dead = false;

 private:
  void UpdateUI();
  void CheckState(t2::engine::Vec3 pos, t2::engine::Vec3 oldPos);
  void ShowGuides();
  void StepSpeed(bool reverseDown);
  void DriveBy(float speed, bool reverse, float dt);
  void Aim(uint8_t attackId, uint16_t attackDirection);
  void LookCamera(uint8_t attackId, const zorvo::SkillStat* skill, uint16_t attackDirection);
  void DropAirBomb(ioengine::Action action);
  void ThrowSmoke(const ioengine::Action& action);
  void ThrowMine(const ioengine::Action& action);
  void StartSkill(zorvo::SID sid, uint8_t type);
  // Leaves what the own vehicle's sequences switched on (show-all, wide view) as at the start.
  void UndoSkillViews();
  void ReleaseGuides();
  int SkillSlot(zorvo::SID sid) const;

  t2::engine::Routine AirBombRun(ioengine::Action action, float delay);
  t2::engine::Routine SkillRun(zorvo::SID sid, uint8_t type, float duration);
};

// Hull-gun and artillery vehicles: the turret may be absent, guides sit on the hull, lobbed main
// guns aim with a landing circle, and a death throws no debris.
class NoTurretVehicleController : public TurretVehicleController {
 public:
  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  bool AssignFrom(const t2::engine::Component& o) override { return AssignOf(*this, o); }

 protected:
  void InitMainFireGuide() override;
  void SetSkillFireGuide(FireGuide& guide, const zorvo::SkillStat& skill, SkillJoystick* stick) override;
  bool IsMainCannon(uint8_t type) const override;
  bool IsCannonSkill(uint8_t type) const override;
  void ThrowDebris() override {}
};
