/*
 * Presents an infantry squad as one moving centre with soldiers that turn separately beneath it.
 * OnCreated gathers the soldiers, animations and fire points from the child objects; Init then
 * sets the state of one particular unit and enters it in the local tile map. Lerp and Set write
 * the shown position to the transform, and UpdateUnit passes that position on to the map. Die and
 * DestroySelf both take the unit out of the map by its id, but only the second destroys the
 * object.
 */
#include "client/battle/soldier_controller.h"

#include "client/battle/asset_catalogue.h"
#include "client/battle/kinetra_soldier.h"
#include "client/battle/local_tile_map.h"
#include "client/battle/my_pool.h"
#include "client/battle/projectile_spawner.h"
#include "client/battle/res.h"
#include "client/battle/str.h"
#include "client/battle/unit_labels.h"
#include "client/battle/view_common.h"
#include "client/battle/view_impl.h"
#include "net/zorvo/stat_enums.h"
#include "platform/engine/object.h"
#include "platform/engine/random.h"
#include "platform/engine/world.h"
#include "sim/data/attack_type.h"
#include "sim/data/game_impl.h"

using t2::engine::EngineRandom;
using t2::engine::Object;
using t2::engine::World;
using zorvo::UID;

namespace {

// Splits an axis into three bands: a template value of 0.3 lands in 0.2 to 0.4, -0.3 in -0.4 to
// -0.2, and 0.1 in -0.1 to 0.1. Neighbouring bands stay 0.1 apart. The outer ones begin beyond
// this limit, so scattering a scattered value again keeps its band.
constexpr float BAND = 0.17f;

// A template offset of one soldier becomes a random one in its band.
float Scatter(float templateValue) {
  if (templateValue > BAND) return EngineRandom::Range(0.2f, 0.4f);
  if (templateValue < -BAND) return EngineRandom::Range(-0.4f, -0.2f);
  return EngineRandom::Range(-0.1f, 0.1f);
}

}  // namespace

void SoldierController::OnCreated() {
  for (Object* soldier : Owner().Children()) {
    _soldiers.push_back(soldier->Ref());
    KinetraSoldier* anim = soldier->GetInChildren<KinetraSoldier>(true);
    // A soldier without an animation gets an empty handle, which keeps this list in step with
    // _soldiers. The fire point lists skip missing ones, so their indices do not match soldiers.
    _anims.push_back(anim ? anim->RefAs<KinetraSoldier>() : t2::engine::Handle<KinetraSoldier>());
    Object* fp = soldier->FindInDescendants(AssetCatalogue::SOLDIER_FIRE_POINT);
    if (fp) _firePoints.push_back(fp->Ref());
    if (Object* fp2 = soldier->FindInDescendants(AssetCatalogue::SOLDIER_FIRE_POINT2)) _firePoints2.push_back(fp2->Ref());
  }
  RandomSoldierPosition();
  CollectRenderers();
}

void SoldierController::RandomSoldierPosition() {
  // One or two soldiers spread over the whole depth instead of keeping the band of their template;
  // x stays banded either way.
  const bool few = _soldiers.size() <= 2;
  for (const auto& ref : _soldiers) {
    Object* s = ref.Get();
    if (!s) continue;
    const Vec3 t = s->LocalPosition();
    const float z = few ? EngineRandom::Range(-0.4f, 0.4f) : Scatter(t.z);
    s->SetLocalPosition({Scatter(t.x), 0, z});
  }
}

HpBar* SoldierController::GetHpBar() const { return _hpBar.Get(); }

KinetraSoldier* SoldierController::Anim(size_t i) const { return i < _anims.size() ? _anims[i].Get() : nullptr; }

void SoldierController::Init(const ioengine::Unit& unit, const ioengine::User* user) {
  _id = static_cast<int32_t>(unit.id);
  _uid = unit.uid;
  _side = static_cast<uint8_t>(unit.side);
  _hp = static_cast<uint16_t>(unit.hp);
  if (user) _name = user->name;
  Tr().SetPosition(ViewCommon::ToVector3(unit.x, unit.y, 0));
  // The rotation goes to the soldiers and not to the squad's own transform, so their scattered
  // offsets do not swing around the centre.
  const Quat rot = ViewCommon::ToQuaternion(static_cast<int32_t>(unit.direction) * 100);
  for (const auto& s : _soldiers)
    if (Object* o = s.Get()) o->SetLocalRotation(rot);
  _me = false;
  _clientPrediction = false;
  // Updates left from an earlier use of this presenter must not mix with those of the new unit.
  _unitUpdates.clear();
  _localUpdates.clear();
  _velocity = {};
  _angularVelocity = 0;
  // Stays null for attack types other than gun and rocket, and MuzzleAt then shows nothing.
  _fireEffect = nullptr;
  if (const zorvo::Stat* stat = GameImpl::GetStat(unit.uid)) {
    const auto type = static_cast<uint8_t>(stat->attackType);
    if (AttackType::IsGun(type)) {
      const auto uid = static_cast<UID>(unit.uid);
      _fireEffect = uid == UID::U_M1 || uid == UID::G_RIFLE ? &Str::GunShot : &Str::GunShotMulti;
    } else if (AttackType::IsRocket(type)) {
      _fireEffect = &Str::RocketShot;
    }
  }
  SetAnim(ANIM::IDLE);
  MyPool::Instantiate(Res::GetTemplate(Str::CreateZone), ViewCommon::ToVector3(unit.x, unit.y, 0.01f), Quat{});
  // The bar is optional: without a template or component the handle is left as it was, and each
  // use checks it.
  if (Object* tmpl = Res::GetTemplate(Str::HpBar)) {
    if (HpBar* bar = World::Get().Instantiate(*tmpl).Get<HpBar>()) {
      bar->Init(Owner(), _id, static_cast<UID>(_uid), static_cast<zorvo::SIDE>(_side), unit.level);
      _hpBar = bar->RefAs<HpBar>();
    }
  }
  _state = 0;
  if (LocalTileMap* map = LocalTileMap::Instance()) map->CreateUnit(unit, RefAs<UnitController>());
  // Its renderers are on: the first Show(false) hides it.
  _show = true;
}

void SoldierController::ProcessGame(uint32_t seq, const ioengine::Unit& unit, int64_t timestamp) {
  UnitController::ProcessGame(seq, unit, timestamp);
  // Must follow the base call, since it reads the newest buffered update and needs one to be
  // there. The state therefore skips the display delay that the position has.
  _state = _unitUpdates.back()._state;
}

void SoldierController::OnFrame() {
  if (SessionDestroyed()) return;
  UpdateUnit();
  if (HpBar* bar = _hpBar.Get()) bar->SetHp(static_cast<float>(_hp) / ViewImpl::TOTAL_HP);
}

void SoldierController::UpdateUnit() {
  UnitController::UpdateUnit();
  // Runs after the base update, so the map follows the position on show and not the newest
  // snapshot.
  if (LocalTileMap* map = LocalTileMap::Instance()) map->MoveUnit(_id, Tr().Position());
}

void SoldierController::Lerp(const UnitUpdate& base, const UnitUpdate& next, float ratio) {
  // A dead squad keeps its last pose; going on would replace the die animation with run or idle.
  if (CheckHp(base) == HP_DIE) return;
  const Vec3 current = Tr().Position();
  Vec3 p = Vec3::Lerp(base._pos, next._pos, ratio);
  // Goes half the remaining way per call. From x 1.0 toward 1.4 the result is 1.2, and the step of
  // 0.2 shows running; a gap of 0.018 leaves a step of 0.009, which shows idle.
  p = p + (current - p) * 0.5f;
  SetAnim((p - current).Magnitude() > RUN_DISTANCE ? ANIM::MOVE : ANIM::IDLE);
  Tr().SetPosition(p);
  const Quat rot = Quat::Lerp(base._rot, next._rot, ratio);
  for (const auto& s : _soldiers)
    if (Object* o = s.Get()) o->SetLocalRotation(Quat::Lerp(rot, o->LocalRotation(), 0.5f));
}

void SoldierController::Set(const UnitUpdate& update) {
  if (_hp == 0) return;
  // Measured before the position is written, or the distance would be zero. Unlike Lerp, this
  // jumps to the update without easing.
  SetAnim((update._pos - Tr().Position()).Magnitude() > RUN_DISTANCE ? ANIM::MOVE : ANIM::IDLE);
  Tr().SetPosition(update._pos);
  for (const auto& s : _soldiers)
    if (Object* o = s.Get()) o->SetLocalRotation(update._rot);
}

void SoldierController::MuzzleAt(Object& firePoint) const {
  if (!_fireEffect) return;
  MyPool::Instantiate(Res::GetTemplate(*_fireEffect), firePoint.Position(), firePoint.Rotation());
}

void SoldierController::SpawnShot(Object& firePoint, const ioengine::Action& action) const {
  if (ProjectileSpawner* spawner = firePoint.Get<ProjectileSpawner>()) spawner->Spawn(Owner(), firePoint, action);
}

void SoldierController::ProcessAction(const ioengine::Action& action) {
  const auto type = static_cast<uint8_t>(action.type);
  if (AttackType::IsGun(type)) {
    for (const auto& ref : _firePoints) {
      Object* fp = ref.Get();
      if (!fp) continue;
      MuzzleAt(*fp);
      SpawnShot(*fp, action);
    }
  } else if (AttackType::IsRocket(type)) {
    // Rockets leave from the first fire point while the muzzle effect appears at the second, so a
    // squad without second points shoots with no effect.
    for (const auto& ref : _firePoints)
      if (Object* fp = ref.Get()) SpawnShot(*fp, action);
    for (const auto& ref : _firePoints2)
      if (Object* fp = ref.Get()) MuzzleAt(*fp);
  } else {
    return;
  }
  SetAnim(ANIM::ATTACK);
}

void SoldierController::LeaveMap() const {
  if (LocalTileMap* map = LocalTileMap::Instance()) map->DestroyUnit(_id);
}

// The object stays in the scene so that the die animation can show, while its bar and its place in
// the map go at once.
void SoldierController::Die() {
  if (HpBar* bar = _hpBar.Get()) bar->DestroySelf();
  SetAnim(ANIM::DIE);
  LeaveMap();
}

void SoldierController::DestroySelf() {
  if (HpBar* bar = _hpBar.Get()) bar->DestroySelf();
  LeaveMap();
  World::Get().Destroy(&Owner());
}

void SoldierController::Show(bool show) {
  UnitController::Show(show);
  // The bar was instantiated as an object of its own, so it is hidden separately.
  if (HpBar* bar = _hpBar.Get()) bar->Show(show);
}

void SoldierController::SetAnim(ANIM anim) {
  // Indexed by the ANIM values, so a new one needs its name at the same position; MOVE, value 1,
  // plays "run".
  static const std::string names[] = {"idle", "run", "attack", "die"};
  const std::string& name = names[static_cast<int>(anim)];
  for (const auto& h : _anims)
    if (KinetraSoldier* k = h.Get()) k->Play(name);
}
