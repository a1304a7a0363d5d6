/*
 * Gives view code one spelling for each template name and ties the names to their folders. Code
 * passes a field to Res::GetTemplate, while LoadOrder lists the same fields with their folders for
 * loading. A new field therefore needs its own entry in LoadOrder as well.
 */
#pragma once
// The names of the effect, marker, projectile and test templates that view code asks Res for,
// with the folder below "Prefabs/" each one is loaded from.
#include <span>
#include <string>

class Str {
 public:
  static inline const std::string GunHit = "GunHit";
  // The lookup goes by the string and not by the field name, so the space and the capitals here
  // count.
  static inline const std::string GunDebris = "WFXMR_BImpact Dirt";
  static inline const std::string GunShot = "PistolMuzzleFire";
  static inline const std::string GunShotMulti = "SMGAutoMuzzleFire";
  static inline const std::string MGShot = "machinegunAutoMuzzleFire_v1";
  // VehicleExplosion and BigExplosion begin with this same name and differ only in their endings,
  // so the names must be compared whole.
  static inline const std::string CannonHit = "MyExplosion_08";
  // MineController also shows this one as the mine's blast, so another value here changes mines
  // too.
  static inline const std::string CannonDebris = "MyExplosion_04_2";
  static inline const std::string CannonShot = "CannonMuzzleFire";
  static inline const std::string CannonHeavyShot = "CannonHeavyFire";
  static inline const std::string HowitzerDebris = "MyExplosion_06_1";
  static inline const std::string BombDebris = "MyExplosion_06_2";
  static inline const std::string RocketShot = "RocketMuzzleFire";
  static inline const std::string VehicleExplosion = "MyExplosion_08_Big";
  static inline const std::string BigExplosion = "MyExplosion_08_Big2";
  static inline const std::string VehicleFire = "VehicleFire";
  static inline const std::string EngineFire = "EngineFire";
  static inline const std::string BombCrater = "BombCrater";
  static inline const std::string GrenadeDebris = "MyExplosion_02";
  static inline const std::string SelectionMark = "SelectionMark";
  static inline const std::string PathView = "PathView";
  static inline const std::string UnitView = "UnitView";
  // The vehicle label; its template must carry a UnitView2 component, which Init of the vehicle
  // looks for.
  static inline const std::string UnitView2 = "UnitView2";
  static inline const std::string HpBar = "HpBar";
  static inline const std::string OffScreenIndicator = "OffScreenIndicator";
  static inline const std::string SelectionRect = "SelectionRect";
  static inline const std::string BrownSmoke = "BrownSmoke";
  static inline const std::string SoldierContainer = "SoldierContainer";
  static inline const std::string GunProjectile = "GunProjectile";
  static inline const std::string CannonProjectile = "CannonProjectile";
  static inline const std::string CannonSkillProjectile = "CannonSkillProjectile";
  static inline const std::string CannonSkillBallistic = "CannonSkillBallistic";
  static inline const std::string RocketProjectile = "RocketProjectile";
  static inline const std::string CannonBallistic = "CannonBallistic";
  static inline const std::string CannonHalfBallistic = "CannonHalfBallistic";
  static inline const std::string AirBomb = "AirBomb";
  // The Mine and Smoke templates must carry MineController and SmokeController. Without them the
  // object appears at the vehicle but is not thrown.
  static inline const std::string Mine = "Mine";
  static inline const std::string Smoke = "Smoke";
  static inline const std::string JoystickGuide = "JoystickGuide";
  static inline const std::string FireAngleCannon = "FireAngleCannon";
  static inline const std::string FireAngleSkill = "FireAngleSkill";
  static inline const std::string ThrowCircle = "ThrowCircle";
  static inline const std::string ThrowSkillCircle = "ThrowSkillCircle";
  static inline const std::string Ricochet = "Ricochet";
  static inline const std::string HealStream3 = "HealStream3";
  static inline const std::string CreateZone = "CreateZone";
  static inline const std::string SandbagEffect = "SandbagEffect";
  static inline const std::string QuickReloadEffect = "QuickReloadEffect";
  static inline const std::string TracerCube = "TracerCube";

  // The folders end in a slash, so they fit directly between "Prefabs/" and a name.
  static constexpr const char* EFFECTS = "Effects/";
  static constexpr const char* RTS_MARK = "RtsMark/";
  static constexpr const char* UNITS = "Units/";
  static constexpr const char* PROJECTILES = "Projectiles/";
  static constexpr const char* TEST = "Test/";

  // Points at the Str fields instead of copying them. The fields have static storage, so the
  // pointers hold for the whole run of the program.
  struct Entry {
    const std::string* name;
    const char* folder;
  };
  // All 48 fields in the order Res::Load loads them.
  static std::span<const Entry> LoadOrder();
};
