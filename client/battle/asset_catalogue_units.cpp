// Unit, obstacle and map-marker templates: one per unit kind that has a template folder.
#include <string>

#include "client/battle/asset_builders.h"
#include "client/battle/asset_catalogue.h"
#include "client/battle/bunker_controller.h"
#include "client/battle/kinetra_soldier.h"
#include "client/battle/projectile_spawner.h"
#include "client/battle/rebounder.h"
#include "client/battle/repair_tent_controller.h"
#include "client/battle/res.h"
#include "client/battle/soldier_controller.h"
#include "client/battle/turret_vehicle_controller.h"
#include "client/battle/unit_controller.h"
#include "client/battle/vehicle_variants.h"
#include "platform/engine/object.h"
#include "platform/engine/playback.h"
#include "platform/engine/resources.h"
#include "data/stat_records.h"
#include "sim/data/game_impl.h"
#include "sim/data/uid_extensions.h"

using namespace assets;
using t2::engine::AnimationPlayer;
using t2::engine::Resources;
using zorvo::UID;

namespace {

constexpr Color US_COLOR{0.33f, 0.42f, 0.18f, 1};
constexpr Color GERMAN_COLOR{0.42f, 0.44f, 0.47f, 1};
constexpr Color NEUTRAL_COLOR{0.45f, 0.4f, 0.32f, 1};
constexpr Color TRACK_COLOR{0.15f, 0.15f, 0.15f, 1};
constexpr Color GUN_COLOR{0.2f, 0.2f, 0.22f, 1};
constexpr Color SHADOW_COLOR{0, 0, 0, 0.4f};

// Nations other than U and G share the neutral colour, and so do kinds that belong to neither.
Color NationColor(UID uid) {
  switch (UIDExtensions::GetNation(uid)) {
    case zorvo::NATION::U: return US_COLOR;
    case zorvo::NATION::G: return GERMAN_COLOR;
    default: return NEUTRAL_COLOR;
  }
}

// BuildVehicle and AddVehiclePresenter both rely on this answer, so a new turret vehicle must be
// listed here to get its turret, its recoil path and its presenter. U_Lee counts as a turret
// vehicle, but both callers treat it separately.
bool HasTurret(UID uid) {
  switch (uid) {
    case UID::U_Lee:  // hull gun with a small secondary turret
    case UID::U_Greyhound: case UID::U_Stuart: case UID::U_Chaffee: case UID::U_Sherman:
    case UID::U_Wolverine: case UID::U_Firefly: case UID::U_Pershing:
    case UID::G_Puma: case UID::G_Panzer3: case UID::G_Panzer4: case UID::G_Panther: case UID::G_Tiger:
      return true;
    default:
      return false;
  }
}

float VehicleScale(UID uid) {
  switch (uid) {
    case UID::U_Greyhound: case UID::U_Stuart: case UID::G_Puma: return 0.8f;
    case UID::U_Pershing: case UID::G_Tiger: case UID::G_Panther: case UID::G_Ferdinand: return 1.15f;
    default: return 1.0f;
  }
}

void AddShadow(Object& root, float width, float length) {
  // Lifted 0.01 above the ground so that the two surfaces do not flicker through each other.
  Object& shadow = Part(root, AssetCatalogue::SHADOW, QUAD, SHADOW_COLOR, {0, 0.01f, 0}, {width, 1, length});
  shadow.SetLocalEulerAngles({90, 0, 0});
}

// Makes a front point and a "_B" point behind it on both sides of the turret, "3" on the left at x
// = -0.3 and "4" on the right. AddSpawners tells the two apart by that suffix.
void AddRockets(Object& turret) {
  for (const char* side : {"3", "4"}) {
    const float x = side[0] == '3' ? -0.3f : 0.3f;
    Child(turret, std::string("FirePoint") + side, {x, 0.25f, 0.5f});
    Child(turret, std::string("FirePoint") + side + "_B", {x, 0.25f, -0.4f});
  }
}

// Builds the hull first, then a hull gun, a turret or, for U_Lee, both. Child names matter here:
// the catalogue's path constants and AddSpawners find the parts by them. The shadow hangs on the
// root rather than the model, so it stays flat when the model rocks.
void BuildVehicle(Object& root, UID uid) {
  const Color body = NationColor(uid);
  const float s = VehicleScale(uid);
  root.SetLocalScale({s, s, s});
  Object& model = Child(root, AssetCatalogue::MODEL);
  Part(model, "Hull", BOX, body, {0, 0.25f, 0}, {0.7f, 0.3f, 1.0f});
  Part(model, "Tracks", BOX, TRACK_COLOR, {0, 0.12f, 0}, {0.8f, 0.22f, 1.05f});
  AddShadow(root, 0.9f, 1.2f);
  const bool lee = uid == UID::U_Lee;
  if (!HasTurret(uid) || lee) {
    // Hull gun (casemate, tank destroyer or gun carriage).
    Part(model, "Gun", CYLINDER, GUN_COLOR, {0, 0.3f, 0.7f}, {0.08f, 0.3f, 0.08f}).SetLocalEulerAngles({90, 0, 0});
    // The muzzle point is the gun's centre plus its y scale, 0.7 + 0.3 = 1.0, since the cylinder
    // is turned to lie along z.
    Child(model, "FirePoint1", {0, 0.3f, 1.0f});
    // U_Lee gets its second point on the small turret below, so adding one here would give it two.
    if (!lee) Child(model, "FirePoint2", {0.2f, 0.35f, 0.5f});
  }
  if (!HasTurret(uid)) return;
  Object& turret = Part(model, "Turret", CYLINDER, body, {0, 0.47f, lee ? 0.1f : -0.05f},
                        lee ? Vec3{0.3f, 0.08f, 0.3f} : Vec3{0.5f, 0.12f, 0.5f});
  if (lee) {
    Child(turret, "FirePoint2", {0, 0.05f, 0.4f});
    // The small turret has no gun part and no FirePoint1, because the main gun sits in the hull.
    return;
  }
  Part(turret, "Gun", CYLINDER, GUN_COLOR, {0, 0.05f, 0.55f}, {0.07f, 0.35f, 0.07f}).SetLocalEulerAngles({90, 0, 0});
  Child(turret, "FirePoint1", {0, 0.05f, 0.95f});
  Child(turret, "FirePoint2", {0.12f, 0.05f, 0.35f});
  if (uid == UID::U_Firefly) AddRockets(turret);
}

void AddClips(Object& soldier) {
  auto& anim = soldier.Add<AnimationPlayer>();
  anim.AddClip(AssetCatalogue::CLIP_IDLE, 2.0, true);
  anim.AddClip(AssetCatalogue::CLIP_RUN, 0.8, true);
  anim.AddClip(AssetCatalogue::CLIP_RELOAD, 1.5);
  anim.AddClip(AssetCatalogue::CLIP_THROW, 1.2);
  anim.AddClip(AssetCatalogue::CLIP_SHOOT, 0.5);
  anim.AddClip(AssetCatalogue::CLIP_DEATH1, 1.0);
  anim.AddClip(AssetCatalogue::CLIP_DEATH2, 1.2);
  anim.AddClip(AssetCatalogue::CLIP_DEATH3, 1.4);
  // These names must match the clips added above, so both sides use the same constants.
  auto& rules = soldier.Add<KinetraSoldier>();
  rules._idle = AssetCatalogue::CLIP_IDLE;
  rules._run = AssetCatalogue::CLIP_RUN;
  rules._reload = AssetCatalogue::CLIP_RELOAD;
  rules._throw = AssetCatalogue::CLIP_THROW;
  rules._shoot = AssetCatalogue::CLIP_SHOOT;
  rules._death1 = AssetCatalogue::CLIP_DEATH1;
  rules._death2 = AssetCatalogue::CLIP_DEATH2;
  rules._death3 = AssetCatalogue::CLIP_DEATH3;
}

// Each direct child of the root is one soldier, so shadows and weapons go below the soldier and
// nothing else may be added to the root.
void BuildSquad(Object& root, UID uid) {
  const Color body = NationColor(uid);
  const int n = AssetCatalogue::SquadSize(uid);
  const bool rockets = uid == UID::U_BAZOOKA || uid == UID::G_PANZERSHRECK;
  for (int i = 0; i < n; ++i) {
    // Two columns either side of the centre line, rows front and back.
    const float x = i % 2 == 0 ? -0.3f : 0.3f;
    // Four soldiers stand at (-0.3, 0.3), (0.3, 0.3), (-0.3, -0.3) and (0.3, -0.3) in x and z; a
    // pair stands side by side at z = 0.
    const float z = n <= 2 ? 0.0f : (i < 2 ? 0.3f : -0.3f);
    Object& soldier = Child(root, "Soldier" + std::to_string(i + 1), {x, 0, z});
    Part(soldier, "Body", CAPSULE, body, {0, 0.15f, 0}, {0.08f, 0.15f, 0.08f});
    Part(soldier, "Helmet", SPHERE, body, {0, 0.32f, 0}, {0.07f, 0.05f, 0.07f});
    Object& weapon = Part(soldier, "Weapon", CYLINDER, GUN_COLOR, {0.05f, 0.2f, 0.1f},
                          rockets ? Vec3{0.03f, 0.15f, 0.03f} : Vec3{0.015f, 0.1f, 0.015f});
    weapon.SetLocalEulerAngles({90, 0, 0});
    Child(soldier, AssetCatalogue::SOLDIER_FIRE_POINT, {0.05f, 0.2f, 0.25f});
    if (rockets) Child(soldier, AssetCatalogue::SOLDIER_FIRE_POINT2, {0.05f, 0.2f, -0.1f});
    Part(soldier, "Shadow", QUAD, SHADOW_COLOR, {0, 0.01f, 0}, {0.2f, 1, 0.2f}).SetLocalEulerAngles({90, 0, 0});
    AddClips(soldier);
  }
}

// The repair tent returns early with only its model and range ring. The other kinds get a turret
// whose gun and fire point depend on whether it is a cannon.
void BuildBunker(Object& root, UID uid) {
  Object& model = Child(root, AssetCatalogue::MODEL);
  if (uid == UID::RepairTent) {
    Part(model, "Tent", CONE, Color(0.55f, 0.5f, 0.35f, 1), {0, 0.35f, 0}, {0.9f, 0.35f, 0.9f});
    Part(model, "Cross", QUAD, Color(0.9f, 0.1f, 0.1f, 1), {0, 0.71f, 0}, {0.3f, 1, 0.3f}).SetLocalEulerAngles({90, 0, 0});
    // The repair range (500 map units).
    Ring(Child(root, AssetCatalogue::REPAIR_CIRCLE, {0, 0.02f, 0}), Color(0, 1, 0, 0.5f), 5.0f, 0.05f, 48);
    return;
  }
  const bool cannon = uid == UID::CannonBunker;
  Part(model, "Base", BOX, Color(0.5f, 0.5f, 0.48f, 1), {0, 0.25f, 0}, {1.0f, 0.5f, 1.0f});
  Object& turret = Part(model, "Turret", CYLINDER, Color(0.4f, 0.4f, 0.38f, 1), {0, 0.55f, 0}, {0.5f, 0.1f, 0.5f});
  Part(turret, "Gun", CYLINDER, GUN_COLOR, {0, 0, 0.5f}, cannon ? Vec3{0.08f, 0.3f, 0.08f} : Vec3{0.04f, 0.2f, 0.04f})
      .SetLocalEulerAngles({90, 0, 0});
  // The point sits at the gun's tip: 0.5 + 0.3 = 0.8 for the cannon, 0.5 + 0.2 = 0.7 for the
  // thinner gun.
  Child(turret, "FirePoint", {0, 0, cannon ? 0.8f : 0.7f});
  if (uid == UID::MGBunker2) Part(model, "Sandbags", BOX, Color(0.6f, 0.52f, 0.35f, 1), {0, 0.1f, 0.6f}, {1.1f, 0.2f, 0.2f});
}

// The recoil swings the model about the gun's right vector; then the presenter by the vehicle's gun.
void AddVehiclePresenter(Object& root, UID uid) {
  auto& rebounder = root.Add<Rebounder>();
  // The recoil takes its direction from the turret, which can face away from the hull. U_Lee uses
  // the model instead because its main gun is fixed in the hull.
  rebounder.invokerPath = HasTurret(uid) && uid != UID::U_Lee ? "Model/Turret" : AssetCatalogue::MODEL;
  rebounder.targetPath = AssetCatalogue::MODEL;
  if (uid == UID::U_Firefly) root.Add<U_FireflyVehicleController>();
  else if (uid == UID::U_Lee) root.Add<U_LeeVehicleController>();
  else if (HasTurret(uid)) root.Add<TurretVehicleController>();
  else root.Add<NoTurretVehicleController>();
}

// The first match wins. The repair tent is tested before the general bunker check so that it gets
// its own controller, and a kind that fits no check falls back to the plain UnitController.
void AddPresenter(Object& root, UID uid) {
  const auto id = static_cast<uint16_t>(uid);
  if (UIDExtensions::CheckTemplate(id)) AddVehiclePresenter(root, uid);
  else if (uid == UID::RepairTent) root.Add<RepairTentController>();
  else if (UIDExtensions::CheckBunkerTemplate(id)) root.Add<BunkerController>();
  else if (UIDExtensions::CheckSoldierTemplate(id)) root.Add<SoldierController>();
  else root.Add<UnitController>();
}

// Fire points shoot through a spawner: the first with the unit's main weapon (a squad's automatic
// weapons are submachine guns, a bunker's a machine gun), a vehicle's second one is its machine
// gun, rocket rails fire rockets; a squad's second point is only a back-blast.
void AddSpawners(Object& o, ProjectileSpawner::TYPE main, ProjectileSpawner::TYPE second, bool vehicle) {
  // Goes down through all levels, since fire points may sit under the model, the turret or a
  // soldier. On a vehicle, "FirePoint1" takes the main type, "FirePoint2" the second and
  // "FirePoint3" a rocket, while "FirePoint3_B" gets no spawner.
  for (Object* child : o.Children()) {
    const std::string& name = child->Name();
    if (name.starts_with("FirePoint") && !name.ends_with("_B") && (vehicle || name != "FirePoint2")) {
      ProjectileSpawner::TYPE type = main;
      if (name == "FirePoint2") type = second;
      if (name == "FirePoint3" || name == "FirePoint4") type = ProjectileSpawner::TYPE::ROCKET;
      child->Add<ProjectileSpawner>(type);
    }
    AddSpawners(*child, main, second, vehicle);
  }
}

// Works out the weapon types once from the unit's stat record, then hands them to the recursive
// overload. A kind without a record shoots as GUN.
void AddSpawners(Object& root, UID uid, bool vehicle, bool squad) {
  const zorvo::Stat* stat = GameImpl::GetStat(uid);
  auto main = stat ? ProjectileSpawner::TypeFor(static_cast<uint8_t>(stat->attackType)) : ProjectileSpawner::TYPE::GUN;
  // Applies to squads only; a bunker with the same attack type keeps GUN5.
  if (squad && main == ProjectileSpawner::TYPE::GUN5) main = ProjectileSpawner::TYPE::GUN3;
  // The hull-gun variant's second point is its small turret's cannon, not a machine gun.
  const auto second = uid == UID::U_Lee ? ProjectileSpawner::TYPE::CANNON : ProjectileSpawner::TYPE::GUN5;
  AddSpawners(root, main, second, vehicle);
}

void RegisterUnit(UID uid, void (*build)(Object&, UID)) {
  const std::string path = std::string(Res::PREFABS) + std::string(Res::UnitFolder(uid)) + std::string(zorvo::Name(uid));
  // The order matters: the spawners are attached to fire points that build has just created.
  // Comparing the build pointer tells vehicles and squads apart, so a new vehicle builder would
  // also have to be included in that test.
  Resources::RegisterTemplate(path, [uid, build](Object& root) {
    build(root, uid);
    AddSpawners(root, uid, build == BuildVehicle, build == BuildSquad);
    AddPresenter(root, uid);
  });
}

}  // namespace

// BuildSquad uses this count for its soldiers, and the two rocket kinds listed here must stay the
// same as the ones it gives a second fire point.
int AssetCatalogue::SquadSize(UID uid) { return uid == UID::U_BAZOOKA || uid == UID::G_PANZERSHRECK ? 2 : 4; }

void AssetCatalogue::RegisterUnits() {
  // Each kind gets at most one template because the checks form a single chain. Kinds that pass
  // none of them are skipped here; obstacles and markers have their own loops.
  for (UID uid : zorvo::AllUids()) {
    const auto id = static_cast<uint16_t>(uid);
    if (UIDExtensions::CheckTemplate(id)) RegisterUnit(uid, BuildVehicle);
    else if (UIDExtensions::CheckSoldierTemplate(id)) RegisterUnit(uid, BuildSquad);
    else if (UIDExtensions::CheckBunkerTemplate(id)) RegisterUnit(uid, BuildBunker);
  }
}
