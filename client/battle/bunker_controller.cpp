/*
 * Shows a bunker and its turret, label and shots. Init picks the muzzle effect, creates the views
 * and enters the unit in the tile map; Lerp and Set then apply updates, ProcessAction shows shots,
 * and OnFrame refreshes the views. The label and arrow are separate world objects, so they do not
 * go away with the bunker: Die and DestroySelf both drop them and take the unit off the map.
 */
#include "client/battle/bunker_controller.h"

#include "client/battle/camera_shake.h"
#include "client/battle/game_manager.h"
#include "client/battle/local_tile_map.h"
#include "client/battle/match_info.h"
#include "client/battle/my_pool.h"
#include "client/battle/off_screen_indicator.h"
#include "client/battle/projectile_spawner.h"
#include "client/battle/res.h"
#include "client/battle/sound_manager.h"
#include "client/battle/str.h"
#include "client/battle/unit_labels.h"
#include "client/battle/view_common.h"
#include "client/battle/view_impl.h"
#include "net/zorvo/stat_enums.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"
#include "sim/data/attack_type.h"
#include "sim/data/game_impl.h"
#include "sim/data/stat_util.h"

using t2::engine::Object;
using t2::engine::World;

namespace {

constexpr const char* TURRET = "Turret";
constexpr const char* FIRE_POINT = "FirePoint";

bool Fires(uint8_t type) {
  return AttackType::IsGun(type) || AttackType::IsCannon(type) || AttackType::IsBallistic(type);
}

}  // namespace

UnitView* BunkerController::Label() const { return _unitView.Get(); }
OffScreenIndicator* BunkerController::Indicator() const { return _offScreen.Get(); }

void BunkerController::OnCreated() {
  // Parts are optional: without a turret nothing is turned, and without a fire point ProcessAction
  // shows no shot.
  if (Object* t = Owner().FindInDescendants(TURRET)) _turretTr = t->Ref();
  if (Object* f = Owner().FindInDescendants(FIRE_POINT)) _firePoint = f->Ref();
  CollectRenderers();
}

void BunkerController::Init(const ioengine::Unit& unit, const ioengine::User* user) {
  UnitController::Init(unit, user);
  // Cleared first, so that a unit without a stat, or with another kind of attack, does not keep
  // the effect of an earlier Init.
  _fireParticle = nullptr;
  if (const zorvo::Stat* stat = GameImpl::GetStat(unit.uid)) {
    const auto type = static_cast<uint8_t>(stat->attackType);
    if (AttackType::IsGun(type)) _fireParticle = &Str::GunShotMulti;
    else if (AttackType::IsCannon(type) || AttackType::IsBallistic(type)) _fireParticle = &Str::CannonHeavyShot;
  }
  MakeLabel(unit);
  const GameManager* session = GameManager::Instance();
  // The arrow is made only in defense mode and for bunkers on the player's own side.
  if (MatchInfo::gameMode == zorvo::GAME_MODE::DEFENSE && session && _side == session->MySide()) {
    if (Object* tmpl = Res::GetTemplate(Str::OffScreenIndicator)) {
      if (auto* arrow = World::Get().Instantiate(*tmpl).Get<OffScreenIndicator>()) {
        arrow->Init(Owner(), false, INDICATOR_COLOR, StatUtil::GetName(unit.uid));
        _offScreen = arrow->RefAs<OffScreenIndicator>();
      }
    }
  }
  if (LocalTileMap* map = LocalTileMap::Instance()) map->CreateUnit(unit, RefAs<UnitController>());
}

void BunkerController::MakeLabel(const ioengine::Unit& unit) {
  // The zone effect lies 0.01 above the ground and appears even when the label template is
  // missing.
  MyPool::Instantiate(Res::GetTemplate(Str::CreateZone), ViewCommon::ToVector3(unit.x, unit.y, 0.01f), Quat{});
  if (Object* tmpl = Res::GetTemplate(Str::UnitView)) {
    if (auto* view = World::Get().Instantiate(*tmpl).Get<UnitView>()) {
      view->Init(Owner(), _id, static_cast<zorvo::UID>(_uid), StatUtil::GetName(unit.uid),
                 static_cast<zorvo::SIDE>(_side), unit.level);
      _unitView = view->RefAs<UnitView>();
    }
  }
}

void BunkerController::OnFrame() {
  if (SessionDestroyed()) return;
  UpdateUnit();
  // The label takes a fraction, so hp equal to TOTAL_HP shows as 1.
  if (UnitView* view = _unitView.Get()) view->SetHp(static_cast<float>(_hp) / ViewImpl::TOTAL_HP);
  if (OffScreenIndicator* arrow = _offScreen.Get()) arrow->Follow();
}

void BunkerController::Lerp(const UnitUpdate& base, const UnitUpdate& next, float ratio) {
  // Once the check reports death, neither the body nor the turret follows the update.
  if (CheckHp(base) == HP_DIE) return;
  UnitController::Lerp(base, next, ratio);
  // Runs after the base class has placed the body, so the turret's own heading has the last word.
  if (Object* turret = _turretTr.Get()) turret->SetRotation(Quat::Lerp(base._turRot, next._turRot, ratio));
}

void BunkerController::Set(const UnitUpdate& update) {
  if (_hp == 0) return;
  UnitController::Set(update);
  if (Object* turret = _turretTr.Get()) turret->SetRotation(update._turRot);
}

void BunkerController::ProcessAction(const ioengine::Action& action) {
  // The action's type decides whether there is a shot, while the muzzle effect was fixed in Init
  // from the unit's stat. Without an effect the shot is still spawned.
  if (!Fires(static_cast<uint8_t>(action.type))) return;
  Object* fp = _firePoint.Get();
  if (!fp) return;
  if (_fireParticle) MyPool::Instantiate(Res::GetTemplate(*_fireParticle), fp->Position(), fp->Rotation());
  SpawnShot(*fp, action);
}

// The spawner is looked up on the fire point itself; if it has none, no projectile appears.
void BunkerController::SpawnShot(Object& firePoint, const ioengine::Action& action) const {
  if (ProjectileSpawner* spawner = firePoint.Get<ProjectileSpawner>()) spawner->Spawn(Owner(), firePoint, action);
}

void BunkerController::DropViews() {
  // Each view is reached through a handle, so one that was never made or no longer resolves is
  // skipped.
  if (UnitView* view = _unitView.Get()) view->DestroySelf();
  if (OffScreenIndicator* arrow = _offScreen.Get()) arrow->DestroySelf();
}

void BunkerController::LeaveMap() const {
  if (LocalTileMap* map = LocalTileMap::Instance()) map->DestroyUnit(_id);
}

// Adds the explosion, fire, shake and sound at the bunker's place but leaves the bunker's own
// object alone.
void BunkerController::Wreck() {
  const Vec3 pos = Tr().Position();
  const Quat rot = Tr().Rotation();
  MyPool::Instantiate(Res::GetTemplate(Str::VehicleExplosion), pos, rot);
  MyPool::Instantiate(Res::GetTemplate(Str::VehicleFire), pos, rot);
  if (CameraShake* shake = CameraShake::Instance()) shake->ShakeTiny(pos);
  if (SoundManager* sound = SoundManager::Instance()) sound->Play(SOUND_ID::BUNKER_DIE, pos);
}

// The object itself stays in the world after this; DestroySelf is what removes it.
void BunkerController::Die() {
  DropViews();
  Wreck();
  LeaveMap();
}

// The quiet way out, with no explosion or sound. The object is destroyed outright and not handed
// to the pool.
void BunkerController::DestroySelf() {
  DropViews();
  LeaveMap();
  World::Get().Destroy(&Owner());
}
