/*
 * Shows and drives a vehicle in the battle scene. Init sets up its label, dust and state, and
 * gives the own vehicle its camera, sticks and aiming guides. A vehicle without client prediction
 * is placed between two snapshots each frame, while a predicted one is moved by SetInput.
 * ProcessGame switches state effects and ProcessAction plays shots and skills. Hit points reaching
 * 0 lead to Die, which leaves the wreck in place until DestroySelf removes it. The form without a
 * turret changes the guides and the attack types that count as cannon fire.
 */
#include "client/battle/turret_vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "client/battle/air_bomb.h"
#include "client/battle/camera_shake.h"
#include "client/battle/game_manager.h"
#include "client/battle/game_ui.h"
#include "client/battle/io_camera.h"
#include "client/battle/joystick.h"
#include "client/battle/local_tile_map.h"
#include "client/battle/match_info.h"
#include "client/battle/my_pool.h"
#include "client/battle/projectile_spawner.h"
#include "client/battle/rebounder.h"
#include "client/battle/res.h"
#include "client/battle/sight_manager.h"
#include "client/battle/skill_effects.h"
#include "client/battle/sound_manager.h"
#include "client/battle/str.h"
#include "client/battle/throw_object.h"
#include "client/battle/thrower_controller.h"
#include "client/battle/unit_labels.h"
#include "client/battle/vehicle_effects.h"
#include "client/battle/view_common.h"
#include "client/battle/view_impl.h"
#include "sim/data/game_impl.h"
#include "sim/data/stat_util.h"
#include "platform/engine/object.h"
#include "platform/engine/renderers.h"
#include "platform/engine/world.h"

using t2::engine::Object;
using t2::engine::Quat;
using t2::engine::Vec3;
using t2::engine::World;
using zorvo::ATTACK_TYPE;
using zorvo::SID;
using zorvo::SKILL_TYPE;

namespace {

// Directions are in hundredths of a degree, so this is 360 degrees. SetInput ignores a larger
// value and treats that stick as giving no direction.
constexpr uint16_t MAX_DIRECTION = 36000;

uint8_t Type(ATTACK_TYPE t) { return static_cast<uint8_t>(t); }

// These two tests use the raw numbers of ATTACK_TYPE, so they must be changed along with any
// renumbering there.
bool IsGun(uint8_t t) { return (t >= 1 && t <= 3) || (t >= 7 && t <= 9); }
bool IsBallistic(uint8_t t) { return t == 6 || t == 12; }

}  // namespace

// --- creation and set-up ---

void TurretVehicleController::OnCreated() {
  UnitController::OnCreated();
  Object& root = Owner();
  if (Object* turret = root.FindInDescendants("Turret")) _turretTr = turret->Ref();
  // The main gun sits on the turret when there is one, else on the hull.
  Object* fp1 = _turretTr ? _turretTr.Get()->FindInDescendants("FirePoint1") : nullptr;
  if (!fp1) fp1 = root.FindInDescendants("FirePoint1");
  if (fp1) _firePoint1 = fp1->Ref();
  if (Object* fp2 = root.FindInDescendants("FirePoint2")) _firePoint2 = fp2->Ref();
  if (auto* rebounder = root.Get<Rebounder>()) _rebounder = rebounder->RefAs<Rebounder>();
  // The muzzle templates are looked up once here and kept for every shot. If one is missing,
  // PlayMuzzle shows nothing but the projectile still flies.
  if (Object* t = Res::GetTemplate(Str::GunShotMulti)) _gunMultiParticle = t->Ref();
  if (Object* t = Res::GetTemplate(Str::CannonShot)) _cannonParticle = t->Ref();
}

void TurretVehicleController::Init(const ioengine::Unit& unit, const ioengine::User* user) {
  UnitController::Init(unit, user);
  _stat = GameImpl::GetStat(_uid);
  GameManager* session = GameManager::Instance();
  const bool up = session && session->MySide() == static_cast<uint8_t>(zorvo::SIDE::UP);
  // Other vehicles leave the sticks and guides empty, which is why later code tests each of them
  // before use.
  if (_me) {
    if (IoCamera2* camera = IoCamera2::Instance()) camera->Init(Owner(), up, true, false);
    if (session) {
      if (Joystick* right = session->RightJoystick()) _rightJoystick = right->RefAs<Joystick>();
      if (SkillJoystick* s1 = session->SkillJoystick1()) _skillJoystick1 = s1->RefAs<SkillJoystick>();
      if (SkillJoystick* s2 = session->SkillJoystick2()) _skillJoystick2 = s2->RefAs<SkillJoystick>();
    }
    if (Object* guide = MyPool::Instantiate(Res::GetTemplate(Str::JoystickGuide))) {
      if (auto* g = guide->Get<JoystickGuide>()) {
        _joystickGuide = g->RefAs<JoystickGuide>();
        g->Set(Owner(), up);
        // Stat ranges, radii and angles are in hundredths, so a range of 2500 is 25 units here.
        if (Joystick* right = _rightJoystick.Get(); right && _stat)
          g->Add(*right, static_cast<float>(_stat->range) / 100);
      }
    }
    if (_stat) InitMainFireGuide();
    const SID sids[2] = {MatchInfo::skillId1(), MatchInfo::skillId2()};
    for (int slot = 1; slot <= 2; ++slot) {
      const SID sid = sids[slot - 1];
      // An empty slot gets no guide, and ShowGuides and UpdateUI then pass over it.
      if (sid == SID::NONE) continue;
      const zorvo::SkillStat* skill = GameImpl::GetSkillStat(sid);
      if (!skill) continue;
      (slot == 1 ? _skillStat1 : _skillStat2) = skill;
      auto& guide = slot == 1 ? _fireGuideSkill1 : _fireGuideSkill2;
      guide.emplace();
      SetSkillFireGuide(*guide, *skill, (slot == 1 ? _skillJoystick1 : _skillJoystick2).Get());
    }
  }
  // The dust is made only while the handle holds none, then stopped, as the vehicle starts at
  // rest.
  if (!_brownSmoke)
    if (BrownSmoke* dust = BrownSmoke::Create(Owner())) _brownSmoke = dust->RefAs<BrownSmoke>();
  if (BrownSmoke* dust = _brownSmoke.Get()) dust->Stop();
  // Starting from the present position keeps the placing of the vehicle from counting as movement
  // in the first CheckState.
  _oldPos = Owner().Position();
  _curSpeed = 0;
  _moveState = MOVE_STATE::STOP;
  // A tenth of the speed per speed step: about ten steps from rest to top speed while CalcSpeed
  // scales both alike.
  _accel = _speed / 10;
  _lastReverseDown = false;
  const Vec3 pos = Owner().Position();
  MyPool::Instantiate(Res::GetTemplate(Str::CreateZone), {pos.x, 0.01f, pos.z}, Quat::Identity());
  if (Object* label = Res::GetTemplate(Str::UnitView2)) {
    Object& copy = World::Get().Instantiate(*label);
    if (auto* view = copy.Get<UnitView2>()) {
      _unitView = view->RefAs<UnitView2>();
      // A unit without a user is labelled with the name of its kind.
      const std::string name = user ? user->name : StatUtil::GetName(_uid);
      view->Init(Owner(), _id, static_cast<zorvo::UID>(_uid), name, static_cast<zorvo::SIDE>(_side), unit.level);
    }
  }
  _sandbagSkill = _reconSkill = _fastMoveSkill = false;
  _state = 0;
  // The clock starts now, so the vehicle appears with an empty cooldown bar and must first load.
  _cooldownStart = World::Get().Time().time;
  _quickReloadSkill = false;
  _skillPer1 = _skillPer2 = 0;
  _dead = false;
  // DriveBy needs this entry to slide along walls; Die and DestroySelf take it out again.
  if (LocalTileMap* map = LocalTileMap::Instance())
    map->CreateUnit(unit, RefAs<UnitController>());
}

// Needs _stat, which Init tests before the call. The arc hangs on the turret and so turns with the
// aim, or on the hull when there is no turret.
void TurretVehicleController::InitMainFireGuide() {
  Object* on = _turretTr ? _turretTr.Get() : &Owner();
  _fireGuide.emplace();
  _fireGuide->InitFireAngle(false, *on, static_cast<float>(_stat->range) / 100,
                            static_cast<float>(_stat->fireAngle) / 100);
}

// The main gun's range goes in beside the skill's own value, as 0 without a stat. The result is in
// hundredths: 1500 becomes 15 units.
float TurretVehicleController::SkillRange(const zorvo::SkillStat& skill) const {
  return static_cast<float>(StatUtil::GetSkillValue(skill.range, _stat ? _stat->range : 0)) / 100;
}

float TurretVehicleController::SkillRadius(const zorvo::SkillStat& skill) const {
  return static_cast<float>(StatUtil::GetSkillValue(skill.radius, _stat ? _stat->radius : 0)) / 100;
}

bool TurretVehicleController::BallisticMain() const { return _stat && IsBallistic(Type(_stat->attackType)); }

// Picks the guide by the kind of skill. Aimed shots get an arc on the turret or, for HULL, on the
// hull, and their range is added to the joystick guide. BOMB gets a landing circle that follows
// the stick, so without a stick it has none. Other kinds leave the guide as it is.
void TurretVehicleController::SetSkillFireGuide(FireGuide& guide, const zorvo::SkillStat& skill, SkillJoystick* stick) {
  const float range = SkillRange(skill);
  const float angle = static_cast<float>(StatUtil::GetSkillValue(skill.fireAngle, _stat ? _stat->fireAngle : 0)) / 100;
  Object* turret = _turretTr ? _turretTr.Get() : &Owner();
  switch (skill.skillType) {
    case SKILL_TYPE::MAIN:
    case SKILL_TYPE::TURRET:
    case SKILL_TYPE::HULL:
      guide.InitFireAngle(true, skill.skillType == SKILL_TYPE::HULL ? Owner() : *turret, range, angle);
      if (JoystickGuide* g = _joystickGuide.Get(); g && stick) g->Add(*stick, range);
      break;
    case SKILL_TYPE::BOMB: {
      if (!stick) break;
      GameManager* session = GameManager::Instance();
      const bool up = session && session->MySide() == static_cast<uint8_t>(zorvo::SIDE::UP);
      guide.InitThrowCircleByJoystick(true, Owner(), *stick, SkillRadius(skill), range, up);
      break;
    }
    default:
      break;
  }
}

// --- frame step ---

float TurretVehicleController::FrameTime() const { return static_cast<float>(World::Get().Time().deltaTime); }

// CheckState comes last because it compares the position after this frame's movement with the one
// it stored a frame earlier.
void TurretVehicleController::OnFrame() {
  if (SessionDestroyed()) return;
  UpdateUnit();
  UpdateMyUnit();
  ShowGuides();
  UpdateUI();
  CheckState(Owner().Position(), _oldPos);
}

// A guide shows only while its stick is held down, and a skill's stick must be enabled as well. A
// missing stick hides the guide.
void TurretVehicleController::ShowGuides() {
  if (!_me) return;
  if (_fireGuide) {
    const Joystick* right = _rightJoystick.Get();
    _fireGuide->Show(right && right->PointerDown());
  }
  const SkillJoystick* sticks[2] = {_skillJoystick1.Get(), _skillJoystick2.Get()};
  std::optional<FireGuide>* guides[2] = {&_fireGuideSkill1, &_fireGuideSkill2};
  for (int i = 0; i < 2; ++i) {
    if (!*guides[i]) continue;
    (*guides[i])->Show(sticks[i] && sticks[i]->IsEnabled() && sticks[i]->PointerDown());
  }
}

// The loaded share from 0 to 1: with a cooldown of 4000 ms, one second after the shot gives 0.25.
// Quick reload swaps in its own time at once, so the bar jumps if the skill starts halfway.
// Without a stat or cooldown the gun counts as ready.
float TurretVehicleController::CooldownFill() const {
  const float c = _quickReloadSkill ? QUICKRELOAD_TIME : (_stat ? static_cast<float>(_stat->cooldown) / 1000 : 0);
  const float since = static_cast<float>(World::Get().Time().time - _cooldownStart);
  return c <= 0 ? 1.0f : std::min(since / c, 1.0f);
}

void TurretVehicleController::UpdateUI() {
  const float fill = CooldownFill();
  const bool ready = fill >= 1.0f;
  if (UnitView2* view = _unitView.Get()) {
    view->SetHp(static_cast<float>(_hp) / ViewImpl::TOTAL_HP);
    if (_me) view->SetCooldown(fill, ready);
  }
  if (_fireGuide) _fireGuide->SetEnable(ready);
  // A skill is ready from a charge of 15. UpdateMyUnit uses the same limit for the sticks, and the
  // two must agree or guide and button would differ.
  if (_fireGuideSkill1) _fireGuideSkill1->SetEnable(_skillPer1 > 14);
  if (_fireGuideSkill2) _fireGuideSkill2->SetEnable(_skillPer2 > 14);
}

// Judges movement by the distance covered since the last frame. Sound and dust are switched only
// when the state changes, since doing it every frame would keep restarting them. The motor sound
// belongs to the own vehicle alone.
void TurretVehicleController::CheckState(Vec3 pos, Vec3 oldPos) {
  const MOVE_STATE next = Vec3::Distance(pos, oldPos) <= MOVE_EPSILON ? MOVE_STATE::STOP : MOVE_STATE::MOVE;
  if (next != _moveState) {
    SoundManager* sound = SoundManager::Instance();
    BrownSmoke* dust = _brownSmoke.Get();
    if (next == MOVE_STATE::MOVE) {
      if (dust) dust->Play();
      if (_me && sound) sound->PlaySingleton(SOUND_ID::TANK_MOVE, pos);
    } else {
      if (dust) dust->Stop();
      if (_me && sound) sound->StopSingleton(SOUND_ID::TANK_MOVE, pos);
    }
    _moveState = next;
  }
  _oldPos = pos;
}

// --- interpolation of other vehicles ---

void TurretVehicleController::UpdateUnit() {
  // A predicted vehicle is moved by SetInput, and snapshots must not pull it back here.
  if (_clientPrediction) return;
  int64_t renderTs = 0;
  if (!RenderTimestamp(renderTs)) return;
  const int i = GetBaseUpdate(renderTs);
  Object& hull = Owner();
  Object* turret = _turretTr.Get();
  // With no pair of snapshots around the render time, the vehicle repeats its last frame's
  // movement for as long as CanExtrapolate allows. The velocities are steps per frame, not per
  // second, so they are added without the frame time.
  if (i == -1) {
    if (!_dead && CanExtrapolate(renderTs)) {
      hull.SetPosition(hull.Position() + _velocity);
      const Vec3 e = hull.EulerAngles();
      hull.SetEulerAngles({e.x, e.y + _angularVelocity, e.z});
      if (turret) turret->SetRotation(Quat::Yaw(turret->Rotation().YawDegrees() + _turretAngularVelocity));
    }
  } else {
    const Vec3 oldPos = hull.Position();
    const float oldYaw = hull.Rotation().YawDegrees();
    const float oldTurretYaw = turret ? turret->Rotation().YawDegrees() : 0;
    Lerp(_unitUpdates[static_cast<size_t>(i)], _unitUpdates[static_cast<size_t>(i) + 1], RatioAt(i, renderTs));
    // Measured from what was really shown, smoothing included, so extrapolation carries on at the
    // same pace.
    _velocity = hull.Position() - oldPos;
    // A yaw passing 0, say from 359 to 1, gives -358. Added to a yaw later, that is the same turn
    // as +2.
    _angularVelocity = hull.Rotation().YawDegrees() - oldYaw;
    _turretAngularVelocity = turret ? turret->Rotation().YawDegrees() - oldTurretYaw : 0;
    // Comes after Lerp, which reads these snapshots by index and by reference.
    DropUpdates(i);
  }
  // Keeps the map's body under the drawn vehicle. A dead one has already been taken off the map by
  // Die.
  if (LocalTileMap* map = LocalTileMap::Instance(); map && !_dead) map->MoveUnit(_id, hull.Position());
}

void TurretVehicleController::Lerp(const UnitUpdate& base, const UnitUpdate& next, float ratio) {
  // The older snapshot decides on life and death, so the vehicle dies when the drawn time reaches
  // that moment. A dead one is not moved further.
  if (CheckHp(base) == HP_DIE) return;
  const float t = std::clamp(ratio, 0.0f, 1.0f);
  Object& hull = Owner();
  Vec3 p = Vec3::Lerp(base._pos, next._pos, t);
  // Covers half of the remaining way each frame, which softens jumps: from 10 towards 12 the hull
  // is set to 11. The rotations are halved in the same way.
  p = p + (hull.Position() - p) * 0.5f;
  const Quat r = Quat::Slerp(Quat::Slerp(base._rot, next._rot, t), hull.Rotation(), 0.5f);
  Object* turret = _turretTr.Get();
  // Read before the hull moves, because a turret below the hull is carried along by its turn.
  const Quat keepTurret = turret ? turret->Rotation() : Quat::Identity();
  hull.SetPositionAndRotation(p, r);
  if (turret) turret->SetRotation(Quat::Slerp(Quat::Slerp(base._turRot, next._turRot, t), keepTurret, 0.5f));
}

// Jumps straight to the snapshot without smoothing; a snapshot with 0 hit points goes through the
// death check and moves nothing.
void TurretVehicleController::Set(const UnitUpdate& update) {
  if (CheckHp(update) == HP_DIE) return;
  Owner().SetPositionAndRotation(update._pos, update._rot);
  if (Object* turret = _turretTr.Get()) turret->SetRotation(update._turRot);
}

// Takes over the snapshot's hit points and reports whether the vehicle lives. Die runs only on the
// change from above 0 to 0, so repeated snapshots of a wreck do not blow it up again. A rise, such
// as 40 to 55, shows the healing effect.
int TurretVehicleController::CheckHp(const UnitUpdate& update) {
  if (update._hp == 0) {
    if (_hp != 0) Die();
    _hp = 0;
    return HP_DIE;
  }
  if (update._hp > _hp) {
    const Vec3 pos = Owner().Position();
    MyPool::Instantiate(Res::GetTemplate(Str::HealStream3), pos, Quat::Euler(-90, 0, 0));
  }
  _hp = update._hp;
  return HP_ALIVE;
}

// --- own vehicle ---

void TurretVehicleController::UpdateMyUnit() {
  if (!_clientPrediction) return;
  UnitController::UpdateMyUnit();
  // Tested after the base step, since front() on an empty container is undefined.
  if (_unitUpdates.empty()) return;
  const UnitUpdate& oldest = _unitUpdates.front();
  _skillPer1 = oldest._skillPer1;
  _skillPer2 = oldest._skillPer2;
  if (SkillJoystick* s1 = _skillJoystick1.Get())
    s1->SetPer(std::min(static_cast<float>(_skillPer1) / ViewImpl::TOTAL_SKILL, 1.0f), _skillPer1 > 14);
  if (SkillJoystick* s2 = _skillJoystick2.Get())
    s2->SetPer(std::min(static_cast<float>(_skillPer2) / ViewImpl::TOTAL_SKILL, 1.0f), _skillPer2 > 14);
}

// Moves one step towards the top speed without passing it: 4.8 with a step of 0.5 and a top of 5
// gives 5. It also slows the vehicle down when the top drops, as at the end of the fast-move
// skill.
void TurretVehicleController::StepSpeed(bool reverseDown) {
  (void)reverseDown;
  const float top = GameImpl::CalcSpeed(_speed, _fastMoveSkill, _state);
  const float a = GameImpl::CalcSpeed(_accel, _fastMoveSkill, _state);
  if (_curSpeed < top) _curSpeed = std::min(_curSpeed + a, top);
  else if (_curSpeed > top) _curSpeed = std::max(_curSpeed - a, top);
}

// Moves along the hull's forward direction on the ground plane and keeps the height. A vehicle
// that the map does not know moves without wall checks.
void TurretVehicleController::DriveBy(float speed, bool reverse, float dt) {
  Object& hull = Owner();
  Vec3 step = hull.Forward() * (speed * dt);
  step.y = 0;
  if (reverse) step = -step;
  LocalTileMap* map = LocalTileMap::Instance();
  if (map && map->Find(_id)) {
    // The body slides along walls; the transform goes where the body ends.
    const Vec3 at = map->MoveUnitBySpeed(_id, hull.Position(), step);
    hull.SetPosition({at.x, hull.Position().y, at.z});
  } else {
    hull.SetPosition(hull.Position() + step);
  }
}

// Applies one frame of the player's input at once, without waiting for a snapshot. It steers or
// coasts first, then aims, then records the result under seq. moveDown is also an output and is
// set to true while the vehicle coasts.
void TurretVehicleController::SetInput(uint32_t seq, bool& moveDown, uint16_t moveDirection, uint8_t attackId,
                                       bool attackDown, uint16_t attackDirection, uint8_t) {
  if (!_clientPrediction || _hp == 0) return;
  const float dt = FrameTime();
  Object& hull = Owner();
  bool steered = false;
  bool drove = false;
  if (moveDown && moveDirection <= MAX_DIRECTION) {
    steered = true;
    // Sandbags hold the vehicle: it takes no steering, and any speed left runs out in the coasting
    // branch below.
    if (!_sandbagSkill) {
      Quat target = ViewCommon::ToQuaternion(moveDirection);
      const float targetYaw = ViewCommon::WrapTo360(target.YawDegrees());
      const float hullYaw = ViewCommon::WrapTo360(hull.Rotation().YawDegrees());
      // Beyond REVERSE_ANGLE the vehicle backs up instead of turning round. With the hull at 10
      // and the stick at 190, the difference is 180 and the target becomes 370, wrapped to 10, so
      // the hull holds its heading and drives backwards.
      const bool reverseDown = _reversable && ViewCommon::AngleDiffAbs(hullYaw, targetYaw) > REVERSE_ANGLE;
      if (reverseDown) target = Quat::Yaw(ViewCommon::WrapTo360(targetYaw + 180));
      // A change of direction stops the vehicle in this frame, whether or not a speed step is due.
      if (reverseDown != _lastReverseDown) _curSpeed = 0;
      // The updater decides when speed steps are due, while turning and driving use the frame time
      // directly.
      _fixedUpdater.Update(dt, [this, reverseDown] { StepSpeed(reverseDown); });
      // Turns before driving, so the step below follows the new heading.
      hull.SetRotation(Rotate(hull.Rotation(), target, _rotateSpeed * dt));
      DriveBy(_curSpeed, reverseDown, dt);
      _lastReverseDown = reverseDown;
      drove = true;
    }
  }
  // Without steering the vehicle brakes at its acceleration rate and rolls on in its last
  // direction, forwards or backwards, until the speed is 0.
  if (!drove && _curSpeed > 0) {
    moveDown = true;
    const float a = GameImpl::CalcSpeed(_accel, _fastMoveSkill, _state);
    _fixedUpdater.Update(dt, [this, a] { _curSpeed = std::max(_curSpeed - a, 0.0f); });
    DriveBy(_curSpeed, _lastReverseDown, dt);
  }
  if (attackDown && attackDirection <= MAX_DIRECTION) {
    // Attack 2 is the first skill and 3 the second; 1, the main gun, has no skill stat.
    const zorvo::SkillStat* skill = attackId == 3 ? _skillStat2 : attackId == 2 ? _skillStat1 : nullptr;
    const uint8_t attackType = _stat ? Type(_stat->attackType) : 0;
    const Quat aim = ViewCommon::ToQuaternion(attackDirection);
    // The turret aims freely while driving. A gun fixed to the hull turns the whole vehicle, so
    // the move stick goes first and sandbags forbid it.
    if (GameImpl::CanRotateTurretByAttackDirection(attackId, attackType, skill)) {
      TurnTurret(aim, _rotateSpeed * dt);
    } else if (!steered && !_sandbagSkill && GameImpl::CanRotateHullAttackDirection(attackId, attackType, skill)) {
      hull.SetRotation(Rotate(hull.Rotation(), aim, _rotateSpeed * dt));
    }
    LookCamera(attackId, skill, attackDirection);
  }
  // Must stay last, so that the hull's heading after this frame's turning is what gets recorded.
  RecordLocalUpdate(seq, hull.Rotation());
}

void TurretVehicleController::TurnTurret(Quat target, float maxStep) {
  Object* turret = _turretTr.Get();
  if (!turret) return;
  turret->SetRotation(Rotate(turret->Rotation(), target, maxStep));
}

// Looks along the aim by the range of the attack: the main gun's for attack 1, otherwise the
// skill's. A missing skill or one of type NONE leaves the camera alone.
void TurretVehicleController::LookCamera(uint8_t attackId, const zorvo::SkillStat* skill, uint16_t attackDirection) {
  IoCamera2* camera = IoCamera2::Instance();
  if (!camera) return;
  float range = 0;
  if (attackId == 1) {
    range = _stat ? static_cast<float>(_stat->range) : 0;
  } else {
    if (!skill || skill->skillType == SKILL_TYPE::NONE) return;
    range = static_cast<float>(StatUtil::GetSkillValue(skill->range, _stat ? _stat->range : 0));
  }
  camera->Look(static_cast<float>(attackDirection) / 100, range / 100);
}

int32_t TurretVehicleController::TurretDirection() const {
  const Object* turret = _turretTr.Get();
  return ViewCommon::ToAngle(turret ? turret->Rotation() : Owner().Rotation());
}

Object* TurretVehicleController::FirePoint(int index) const {
  return index == 1 ? _firePoint1.Get() : index == 2 ? _firePoint2.Get() : nullptr;
}

UnitView2* TurretVehicleController::Label() const { return _unitView.Get(); }
BrownSmoke* TurretVehicleController::Dust() const { return _brownSmoke.Get(); }
EngineFire* TurretVehicleController::EngineFireEffect() const { return _engineFire.Get(); }

const FireGuide* TurretVehicleController::SkillFireGuide(int slot) const {
  const auto& g = slot == 1 ? _fireGuideSkill1 : _fireGuideSkill2;
  return g ? &*g : nullptr;
}

// --- snapshots and actions ---

void TurretVehicleController::ProcessGame(uint32_t seq, const ioengine::Unit& unit, int64_t timestamp) {
  UnitController::ProcessGame(seq, unit, timestamp);
  if (_unitUpdates.empty()) return;
  // The newest snapshot sets the state, so these effects may run slightly ahead of the
  // interpolated position.
  const uint16_t bits = _unitUpdates.back()._state;
  const bool fire = (bits & GameImpl::STATE_BIT_ENGINE_FIRE) != 0;
  const bool wasFire = (_state & GameImpl::STATE_BIT_ENGINE_FIRE) != 0;
  const bool conceal = (bits & GameImpl::STATE_BIT_CONCEAL) != 0;
  const bool wasConceal = (_state & GameImpl::STATE_BIT_CONCEAL) != 0;
  UnitView2* view = _unitView.Get();
  if (fire && !wasFire) {
    // The fire effect is made the first time it is needed and kept for later fires.
    if (!_engineFire)
      if (EngineFire* e = EngineFire::Create(Owner())) _engineFire = e->RefAs<EngineFire>();
    if (EngineFire* e = _engineFire.Get()) e->Play();
  } else if (!fire && wasFire) {
    if (EngineFire* e = _engineFire.Get()) e->Stop();
  }
  if (fire != wasFire && view) view->ShowEngineFire(fire);
  if (conceal != wasConceal && view) view->ShowConceal(conceal);
  // Kept for comparison with the next snapshot, so effects switch on changes only. CalcSpeed reads
  // it too.
  _state = bits;
}

bool TurretVehicleController::IsMainCannon(uint8_t type) const {
  return type == Type(ATTACK_TYPE::TURRET_CANNON) || type == Type(ATTACK_TYPE::HULL_CANNON);
}

bool TurretVehicleController::IsCannonSkill(uint8_t type) const {
  return type == Type(ATTACK_TYPE::SKILL_TURRET_CANNON) || type == Type(ATTACK_TYPE::SKILL_HULL_CANNON);
}

void TurretVehicleController::PlayMuzzle(Object* at, const Object* muzzle) {
  if (!at || !muzzle) return;
  MyPool::Instantiate(muzzle, at->Position(), at->Rotation());
}

void TurretVehicleController::SpawnProjectile(Object* firePoint, const ioengine::Action& action) {
  if (!firePoint) return;
  if (ProjectileSpawner* spawner = firePoint->Get<ProjectileSpawner>()) spawner->Spawn(Owner(), *firePoint, action);
}

void TurretVehicleController::Fire(Object* firePoint, const Object* muzzle, const ioengine::Action& action) {
  PlayMuzzle(firePoint, muzzle);
  SpawnProjectile(firePoint, action);
}

// Sorts an action by attack type. Main cannon shots restart the cooldown and kick the rebound;
// cannon skills do the same without touching the cooldown. Guns fire from the second fire point
// with neither. The remaining types are skills and bombs, and unknown ones are ignored.
void TurretVehicleController::ProcessAction(const ioengine::Action& action) {
  const auto type = static_cast<uint8_t>(action.type);
  if (IsMainCannon(type)) {
    _cooldownStart = World::Get().Time().time;
    Fire(_firePoint1.Get(), _cannonParticle.Get(), action);
    if (Rebounder* r = _rebounder.Get()) r->StartRebound();
    return;
  }
  if (IsCannonSkill(type)) {
    Fire(_firePoint1.Get(), _cannonParticle.Get(), action);
    if (Rebounder* r = _rebounder.Get()) r->StartRebound();
    return;
  }
  if (IsGun(type)) {
    Fire(_firePoint2.Get(), _gunMultiParticle.Get(), action);
    return;
  }
  switch (static_cast<ATTACK_TYPE>(type)) {
    case ATTACK_TYPE::SKILL_BOMB1: DropAirBomb(action); break;
    case ATTACK_TYPE::SKILL_BOMB2: StartRoutine(AirBombRun(action, BOMB2_DELAY)); break;
    case ATTACK_TYPE::SKILL_BOMB3: StartRoutine(AirBombRun(action, BOMB3_DELAY)); break;
    case ATTACK_TYPE::SKILL_SANDBAG: StartSkill(SID::SANDBAG, type); break;
    case ATTACK_TYPE::SKILL_QUICKRELOAD: StartSkill(SID::QUICKRELOAD, type); break;
    case ATTACK_TYPE::SKILL_RECON: StartSkill(SID::RECON, type); break;
    case ATTACK_TYPE::SKILL_FASTMOVE: StartSkill(SID::FASTMOVE, type); break;
    case ATTACK_TYPE::SKILL_SMOKE: ThrowSmoke(action); break;
    case ATTACK_TYPE::SKILL_MINE: ThrowMine(action); break;
    default: break;
  }
}

// The action is taken by value because the routine goes on after ProcessAction has returned, when
// a reference could be dangling.
t2::engine::Routine TurretVehicleController::AirBombRun(ioengine::Action action, float delay) {
  co_await t2::engine::WaitSeconds{delay};
  DropAirBomb(action);
}

void TurretVehicleController::DropAirBomb(ioengine::Action action) {
  const Vec3 at = ViewCommon::ToVector3(action.targetX, action.targetY, 0);
  Object* strike = MyPool::Instantiate(Res::GetTemplate(Str::AirBomb), at, Quat::Identity());
  AirBomb* bomb = strike ? strike->Get<AirBomb>() : nullptr;
  if (!bomb) return;
  bomb->Init(_stat ? _stat->nation : zorvo::NATION::N, _side, Owner().Position());
}

void TurretVehicleController::ThrowSmoke(const ioengine::Action& action) {
  // The duration is in milliseconds, so 10000 is 10 seconds. Without a stat it is 0, and the smoke
  // goes away one second after the throw.
  const zorvo::SkillStat* skill = GameImpl::GetSkillStat(SID::SMOKE);
  // Placed at the vehicle first, as the controller's Init takes its object's position as the start
  // of the arc.
  Object* smoke = MyPool::Instantiate(Res::GetTemplate(Str::Smoke), Owner().Position(), Quat::Identity());
  if (SmokeController* c = smoke ? smoke->Get<SmokeController>() : nullptr)
    c->Init(ViewCommon::ToVector3(action.targetX, action.targetY, 0),
            skill ? static_cast<float>(skill->duration) / 1000 : 0);
}

void TurretVehicleController::ThrowMine(const ioengine::Action& action) {
  Object* mine = MyPool::Instantiate(Res::GetTemplate(Str::Mine), Owner().Position(), Quat::Identity());
  if (MineController* c = mine ? mine->Get<MineController>() : nullptr)
    c->Init(ViewCommon::ToVector3(action.targetX, action.targetY, 0));
}

// Asked only for the own vehicle, so a skill that is not in the first slot is taken to be in the
// second.
int TurretVehicleController::SkillSlot(SID sid) const { return MatchInfo::skillId1() == sid ? 1 : 2; }

void TurretVehicleController::StartSkill(SID sid, uint8_t type) {
  const zorvo::SkillStat* skill = GameImpl::GetSkillStat(sid);
  const float d = skill ? static_cast<float>(skill->duration) / 1000 : 0;
  StartRoutine(SkillRun(sid, type, d));
}

// Switches a skill on, waits for its duration and switches it off. The flags are set for the own
// vehicle alone, where they steer input, speed and the cooldown bar; on others only the sandbags
// are seen.
t2::engine::Routine TurretVehicleController::SkillRun(SID sid, uint8_t type, float duration) {
  // Kept in the routine, so that the part after the wait makes the same choice as the part before
  // it.
  const bool own = _me;
  switch (static_cast<ATTACK_TYPE>(type)) {
    case ATTACK_TYPE::SKILL_SANDBAG:
      if (own) _sandbagSkill = true;
      SandbagEffectController::Create(_id, Owner());
      break;
    case ATTACK_TYPE::SKILL_QUICKRELOAD:
      if (own) _quickReloadSkill = true;
      break;
    case ATTACK_TYPE::SKILL_RECON:
      if (own) {
        _reconSkill = true;
        if (IoCamera2* camera = IoCamera2::Instance()) camera->SetFov(RECON_FOV);
        if (SightManager* sight = SightManager::Instance()) sight->SetShowAll(true);
      }
      break;
    case ATTACK_TYPE::SKILL_FASTMOVE:
      if (own) _fastMoveSkill = true;
      break;
    default:
      break;
  }
  if (own)
    if (GameUI* hud = GameUI::Instance()) hud->InvokeSkillCircle(SkillSlot(sid), duration);
  co_await t2::engine::WaitSeconds{duration};
  if (!own) co_return;
  switch (static_cast<ATTACK_TYPE>(type)) {
    case ATTACK_TYPE::SKILL_SANDBAG: _sandbagSkill = false; break;
    case ATTACK_TYPE::SKILL_QUICKRELOAD: _quickReloadSkill = false; break;
    // Does nothing if Die has already ended the recon view during the wait.
    case ATTACK_TYPE::SKILL_RECON: UndoSkillViews(); break;
    case ATTACK_TYPE::SKILL_FASTMOVE: _fastMoveSkill = false; break;
    default: break;
  }
}

// Runs from the skill's end, from Die and from DestroySelf. The flag lets only the first of them
// restore the view, so an old wreck leaving cannot reset a view that is in use again.
void TurretVehicleController::UndoSkillViews() {
  if (!_reconSkill) return;
  _reconSkill = false;
  if (IoCamera2* camera = IoCamera2::Instance()) camera->SetFov(NORMAL_FOV);
  if (SightManager* sight = SightManager::Instance()) sight->SetShowAll(false);
}

// --- hits, death and removal ---

void TurretVehicleController::Hit(Vec3 axis) {
  if (Rebounder* r = _rebounder.Get()) r->StartHitRebound(axis);
}

void TurretVehicleController::SetName(const std::string& name) {
  UnitController::SetName(name);
  if (UnitView2* view = _unitView.Get()) view->SetName(name);
}

void TurretVehicleController::Show(bool show) {
  UnitController::Show(show);
  if (UnitView2* view = _unitView.Get()) view->Show(show);
}

void TurretVehicleController::ThrowDebris() {
  Object* turret = _turretTr.Get();
  if (!turret) return;
  // Thrown as a pooled copy of the kind's own turret, so a death makes no new objects once warm.
  const Object* kind = Res::GetTemplate(static_cast<zorvo::UID>(_uid));
  ThrowObject::Throw(*turret, kind ? kind->FindInDescendants("Turret") : nullptr);
  // The original is hidden once its copy flies, or the turret would be seen twice.
  turret->SetActive(false);
}

// Turns the vehicle into a wreck and is called by CheckHp. The label, recon view and guides end
// here and the map entry goes, but the object itself stays for DestroySelf.
void TurretVehicleController::Die() {
  _dead = true;
  if (UnitView2* view = _unitView.Get()) view->DestroySelf();
  // Cleared so that later calls such as UpdateUI and DestroySelf find no label to touch.
  _unitView = {};
  UndoSkillViews();
  _fastMoveSkill = false;
  for (auto* g : {&_fireGuide, &_fireGuideSkill1, &_fireGuideSkill2})
    if (*g) (*g)->Show(false);
  Object& hull = Owner();
  const Vec3 pos = hull.Position();
  MyPool::Instantiate(Res::GetTemplate(Str::VehicleExplosion), pos, hull.Rotation());
  // What burns at the muzzles stays where it is.
  for (const auto& fp : {_firePoint1, _firePoint2}) {
    // Children are taken from the end, since each one detached shortens the list.
    Object* point = fp.Get();
    if (!point) continue;
    while (point->ChildCount() > 0) point->Child(point->ChildCount() - 1)->SetParent(nullptr, true);
  }
  Object* fire = MyPool::Instantiate(Res::GetTemplate(Str::VehicleFire), pos, hull.Rotation());
  // The fire is not made a child of the hull; it is given the hull to follow instead.
  if (FollowController* follow = fire ? fire->Get<FollowController>() : nullptr) follow->Init(hull);
  ThrowDebris();
  if (CameraShake* shake = CameraShake::Instance()) shake->ShakeTiny(pos);
  if (BrownSmoke* dust = _brownSmoke.Get()) dust->Release();
  if (SoundManager* sound = SoundManager::Instance()) sound->Play(SOUND_ID::TANK_DIE, pos);
  if (LocalTileMap* map = LocalTileMap::Instance()) map->DestroyUnit(_id);
}

void TurretVehicleController::ReleaseGuides() {
  // This guide came from the pool in Init, so it goes back there and is not destroyed.
  if (JoystickGuide* g = _joystickGuide.Get()) MyPool::Destroy(&g->Owner());
  _joystickGuide = {};
  // Landing circles are scene roots of their own; arcs hang on the vehicle and go with it.
  for (auto* g : {&_fireGuide, &_fireGuideSkill1, &_fireGuideSkill2}) {
    if (!*g) continue;
    if (Object* o = (*g)->GuideObject(); o && !o->IsChildOf(Owner())) World::Get().Destroy(o);
    g->reset();
  }
}

void TurretVehicleController::DestroySelf() {
  UndoSkillViews();
  // Only while still the session's own unit: after a respawn an old wreck leaving must not
  // ask for yet another unit.
  GameManager* session = GameManager::Instance();
  if (_me && session && session->MyId() == _id && ViewImpl::CanRespawn()) session->SetRespawn();
  if (UnitView2* view = _unitView.Get()) view->DestroySelf();
  _unitView = {};
  // Must come before the vehicle is destroyed, because it compares the guide objects with Owner().
  ReleaseGuides();
  if (BrownSmoke* dust = _brownSmoke.Get()) dust->GiveBack();
  _brownSmoke = {};
  // Meant for a unit that leaves alive; for a wreck, Die has already made this call.
  if (LocalTileMap* map = LocalTileMap::Instance()) map->DestroyUnit(_id);
  World::Get().Destroy(&Owner());
}

// --- the hull-gun form ---

void NoTurretVehicleController::InitMainFireGuide() {
  const float range = static_cast<float>(_stat->range) / 100;
  _fireGuide.emplace();
  // A ballistic gun shows where its shell lands: a circle of the stat's radius, steered by the
  // right stick. Without that stick the guide stays empty.
  if (BallisticMain()) {
    if (Joystick* right = _rightJoystick.Get())
      _fireGuide->InitThrowCircleByTransform(false, Owner(), *right, static_cast<float>(_stat->radius) / 100, range);
    return;
  }
  _fireGuide->InitFireAngle(false, Owner(), range, static_cast<float>(_stat->fireAngle) / 100);
}

void NoTurretVehicleController::SetSkillFireGuide(FireGuide& guide, const zorvo::SkillStat& skill, SkillJoystick* stick) {
  const float range = SkillRange(skill);
  const float angle = static_cast<float>(StatUtil::GetSkillValue(skill.fireAngle, _stat ? _stat->fireAngle : 0)) / 100;
  switch (skill.skillType) {
    case SKILL_TYPE::MAIN:
      // A main-gun skill follows the main gun's kind, but falls back to the arc when there is no
      // stick to steer a circle.
      if (BallisticMain() && stick) guide.InitThrowCircleByTransform(true, Owner(), *stick, SkillRadius(skill), range);
      else guide.InitFireAngle(true, Owner(), range, angle);
      break;
    case SKILL_TYPE::HULL:
      guide.InitFireAngle(true, Owner(), range, angle);
      break;
    case SKILL_TYPE::TURRET:
      guide.InitFireAngle(true, _turretTr ? *_turretTr.Get() : Owner(), range, angle);
      break;
    default:
      // Returns before the line that adds a range to the joystick guide, so bombs and skills
      // without an aim do not get one there.
      TurretVehicleController::SetSkillFireGuide(guide, skill, stick);
      return;
  }
  if (JoystickGuide* g = _joystickGuide.Get(); g && stick) g->Add(*stick, range);
}

bool NoTurretVehicleController::IsMainCannon(uint8_t type) const {
  // Counts the ballistic types as the main gun as well, for vehicles whose gun sits in the hull.
  return TurretVehicleController::IsMainCannon(type) || IsBallistic(type);
}

bool NoTurretVehicleController::IsCannonSkill(uint8_t type) const {
  // Adds both ballistic skills to the cannon skills, which rebound and fire from the first fire
  // point without restarting the cooldown.
  return TurretVehicleController::IsCannonSkill(type) || type == Type(ATTACK_TYPE::SKILL_TURRET_BALLISTIC) ||
         type == Type(ATTACK_TYPE::SKILL_HULL_BALLISTIC);
}
