/*
 * Answers the simulation's rule questions and keeps no state beyond the three stat tables, which
 * load on first use and are shared by all callers. The combat rules build on each other: GetFacing
 * picks the side that is hit, RollDamage turns that side into damage, and GetElapsed gives a time
 * that grows with distance. LoadTables forces all three tables in and checks them against each
 * other, so that faults show before a game runs.
 */
#include "sim/data/game_impl.h"

#include <algorithm>
#include <string>

#include "core/math.h"
#include "core/rand.h"
#include "net/log.h"
#include "sim/data/attack_type.h"
#include "sim/data/map_loader.h"
#include "sim/data/resource_path.h"
#include "sim/data/stat_table.h"
#include "sim/data/stat_util.h"

namespace {

// Each table is made on first use and loaded from its resource; a failed load throws and
// leaves the table unloaded, so the next lookup reports the same fault again.
::Stat& StatTableInstance() {
  static ::Stat table;
  LoadFromResource(table);
  return table;
}

::SkillStat& SkillStatTableInstance() {
  static ::SkillStat table;
  LoadFromResource(table);
  return table;
}

::TankSkill& TankSkillTableInstance() {
  static ::TankSkill table;
  LoadFromResource(table);
  return table;
}

// Gives the first two characters when the second is an underscore, otherwise an empty view, which
// the callers take as no nation.
std::string_view Prefix(zorvo::UID uid) {
  std::string_view name = zorvo::Name(uid);
  return name.size() >= 2 && name[1] == '_' ? name.substr(0, 2) : std::string_view();
}

}  // namespace

void GameImpl::LoadTables() {
  const auto& stats = StatTableInstance();
  const auto& skills = SkillStatTableInstance();
  const auto& tanks = TankSkillTableInstance();
  CrossCheck(stats, skills, tanks);
  Log::Info("stat tables loaded from " + Resources::Root().string() + ": " +
            std::to_string(stats.Rows().size()) + " units, " +
            std::to_string(skills.Rows().size()) + " skills, " +
            std::to_string(tanks.Rows().size()) + " unit skill lists");
}

const ::Stat& GameImpl::StatTable() { return StatTableInstance(); }
const ::SkillStat& GameImpl::SkillStatTable() { return SkillStatTableInstance(); }
const ::TankSkill& GameImpl::TankSkillTable() { return TankSkillTableInstance(); }

const zorvo::Stat* GameImpl::GetStat(zorvo::UID uid) { return StatTableInstance().Get(uid); }

std::unique_ptr<ioengine::Stat> GameImpl::GetStat(uint16_t uid, uint8_t level,
                                                  std::span<const int32_t> userData) {
  return StatTableInstance().Get(static_cast<zorvo::UID>(uid), level, userData);
}

const zorvo::SkillStat* GameImpl::GetSkillStat(zorvo::SID sid) {
  return SkillStatTableInstance().Get(sid);
}

const zorvo::SkillStat* GameImpl::GetSkillStat(int32_t sid) {
  if (sid < 0 || sid > 255) return nullptr;
  return GetSkillStat(static_cast<zorvo::SID>(sid));
}

const zorvo::TankSkill* GameImpl::GetTankSkill(zorvo::UID uid) {
  return TankSkillTableInstance().Get(uid);
}

GameImpl::ArmourFacing GameImpl::GetFacing(const t2::Vector& pos, const t2::Vector& enemyPos,
                                           int32_t rotation) {
  // The direction runs from enemyPos to pos, so rotation belongs to the unit at enemyPos. Exactly
  // D45 still counts as Front and exactly D135 as Flank.
  int32_t toShooter = t2::Math::Atan(pos._y - enemyPos._y, pos._x - enemyPos._x);
  int32_t d = t2::Math::AngleDiffAbs(rotation, toShooter);
  if (d <= t2::Math::D45) return ArmourFacing::Front;
  if (d <= t2::Math::D135) return ArmourFacing::Flank;
  return ArmourFacing::Rear;
}

int32_t GameImpl::RollDamage(ArmourFacing facing, int32_t armour, uint8_t unitType,
                             int32_t damage, int32_t penetrate, bool& critical) {
  critical = false;
  // The floor of 10 means armour of 10 or less is always pierced. A penetrate of 100 with a roll
  // of -20 gives 80: it pierces armour 80 but deals 0 against 81.
  int32_t effective = std::max(penetrate + t2::Rand::Next(-50, 50), 10);
  if (effective < armour) return 0;
  const bool vehicle = unitType == static_cast<uint8_t>(zorvo::UNIT_TYPE::M);
  // Wide enough for the percentages: 10,000,000 times 300 would overflow 32 bits.
  int64_t dealt = damage;
  if (vehicle && facing == ArmourFacing::Flank) {
    dealt = dealt * t2::Rand::Next(100, 200) / 100;
  } else if (vehicle && facing == ArmourFacing::Rear) {
    int32_t c = t2::Rand::Next(200, 300);
    // Only a rear hit on a vehicle can be critical: with damage 200, a roll of 250 deals 500 and
    // is not, 251 deals 502 and is.
    critical = c > 250;
    dealt = dealt * c / 100;
  }
  // The spread may bring a hit down to 0 but not below; a damage of 0 or less skips it and stays
  // as it is.
  if (dealt > 0) dealt = std::max<int64_t>(dealt + t2::Rand::Next(-50, 50), 0);
  return static_cast<int32_t>(std::clamp<int64_t>(dealt, INT32_MIN, INT32_MAX));
}

int32_t GameImpl::GetElapsed(const t2::Vector& start, const t2::Vector& end, uint8_t attackType) {
  uint8_t weapon = StatUtil::ToAttackType(attackType);
  // For a distance of 500 this is 20000, giving 100 for guns, 200 for cannons and rockets and 1333
  // for ballistic weapons. Other types get 0.
  int32_t b = 40 * start.Distance(end);
  if (AttackType::IsGun(weapon)) return b / 200;
  if (AttackType::IsBallistic(weapon)) return b / 15;
  if (AttackType::IsCannon(weapon) || AttackType::IsRocket(weapon)) return b / 100;
  return 0;
}

float GameImpl::CalcSpeed(float speed, bool fastMoveSkill, int32_t state) {
  float result = speed * (fastMoveSkill ? 1.5f : 1.0f);
  // Applied after the skill's bonus: a speed of 6 becomes 9, then 3.
  if ((state & STATE_BIT_ENGINE_FIRE) != 0) result /= 3.0f;
  return result;
}

bool GameImpl::CanRotateTurretByAttackDirection(int32_t attackId, uint8_t attackType,
                                                const zorvo::SkillStat* skillStat) {
  if (attackId < 1) return false;
  // Attack 1 is judged by the attack type alone and needs no skillStat; higher ids are refused
  // without one.
  if (attackId == 1) return AttackType::IsTurretAttack(attackType);
  if (skillStat == nullptr) return false;
  switch (skillStat->skillType) {
    case zorvo::SKILL_TYPE::MAIN: return AttackType::IsTurretAttack(attackType);
    case zorvo::SKILL_TYPE::TURRET: return true;
    default: return false;
  }
}

bool GameImpl::CanRotateHullAttackDirection(int32_t attackId, uint8_t attackType,
                                            const zorvo::SkillStat* skillStat) {
  if (attackId < 1) return false;
  if (attackId == 1) return AttackType::IsHullAttack(attackType);
  if (skillStat == nullptr) return false;
  switch (skillStat->skillType) {
    // A MAIN skill follows the attack type, so it never turns both turret and hull: 1..6 and 7..12
    // do not overlap.
    case zorvo::SKILL_TYPE::MAIN: return AttackType::IsHullAttack(attackType);
    case zorvo::SKILL_TYPE::HULL: return true;
    default: return false;
  }
}

zorvo::NATION GameImpl::GetNation(zorvo::UID uid) {
  std::string_view p = Prefix(uid);
  if (p == "U_") return zorvo::NATION::U;
  if (p == "G_") return zorvo::NATION::G;
  if (p == "S_") return zorvo::NATION::S;
  if (p == "J_") return zorvo::NATION::J;
  if (p == "B_") return zorvo::NATION::B;
  return zorvo::NATION::N;
}

zorvo::POWER GameImpl::GetPower(zorvo::UID uid) {
  std::string_view p = Prefix(uid);
  if (p == "U_" || p == "S_" || p == "B_") return zorvo::POWER::ALLIES;
  if (p == "G_" || p == "J_") return zorvo::POWER::AXIS;
  return zorvo::POWER::NONE;
}

std::optional<MapHeader> GameImpl::LoadHeader(int32_t mapId) { return MapLoader::LoadHeader(mapId); }

std::unique_ptr<MapInfo> GameImpl::LoadMap(int32_t mapId) { return MapLoader::LoadMap(mapId); }
