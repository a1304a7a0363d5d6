#pragma once
// The one home of the unit rules that the simulation and the client's prediction must compute
// alike: the stat, skill-stat and tank-skill tables, the damage roll, flight times, speed
// modifiers, aiming rules, tier tests, nation and power of a unit id, and the map readers.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/vector.h"
#include "data/stat_records.h"
#include "net/stat.h"
#include "sim/data/map_info.h"

class GameMode;
class Stat;
class SkillStat;
class TankSkill;

namespace zorvo {
enum class POWER : uint8_t { NONE = 0, ALLIES = 1, AXIS = 2 };
}  // namespace zorvo

class GameImpl {
 public:
  static constexpr int32_t VERSION = 1;
  static constexpr int32_t STATE_BIT_NORMAL = 0;
  static constexpr int32_t STATE_BIT_CREATE = 1;
  static constexpr int32_t STATE_BIT_DESTROY = 2;
  static constexpr int32_t STATE_BIT_CONCEAL = 4;
  static constexpr int32_t STATE_BIT_ENGINE_FIRE = 8;
  static constexpr int32_t STATE_RESTORE_TIME = 5000;
  static constexpr int32_t CONCEALED_RANGE = 300;
  static constexpr int32_t CONCEALED_RANGE_POW2 = 90000;
  static constexpr int32_t TIER_SOLDIER = 0;
  static constexpr int32_t TIER_TANK_MIN = 1;
  static constexpr int32_t TIER_TANK_MAX = 9;
  static constexpr int32_t TIER_BUNKER = 10;

  // Loads and cross-checks all three stat tables now. The server and the client call it at
  // start-up so that a bad resource stops them before any game runs; throws StatDataError
  // naming the file and line (or the missing resource).
  static void LoadTables();

  // The raw row, or null; the first call loads "Data/stat".
  static const zorvo::Stat* GetStat(zorvo::UID uid);
  static const zorvo::Stat* GetStat(uint16_t uid) { return GetStat(static_cast<zorvo::UID>(uid)); }
  // A new level-scaled stat owned by the caller, or null for an unknown id. userData is the
  // player's unit data: [promotion level, skill 1, skill 2]; empty for computer units.
  static std::unique_ptr<ioengine::Stat> GetStat(uint16_t uid, uint8_t level,
                                                 std::span<const int32_t> userData);
  static std::unique_ptr<ioengine::Stat> GetStat(uint16_t uid, uint8_t level,
                                                 const std::vector<int32_t>* userData) {
    return userData ? GetStat(uid, level, std::span<const int32_t>(*userData))
                    : GetStat(uid, level, std::span<const int32_t>());
  }
  static const zorvo::SkillStat* GetSkillStat(zorvo::SID sid);
  static const zorvo::SkillStat* GetSkillStat(int32_t sid);
  static const zorvo::TankSkill* GetTankSkill(zorvo::UID uid);
  static const zorvo::TankSkill* GetTankSkill(uint16_t uid) {
    return GetTankSkill(static_cast<zorvo::UID>(uid));
  }
  // The tables themselves (each loaded on first use).
  static const ::Stat& StatTable();
  static const ::SkillStat& SkillStatTable();
  static const ::TankSkill& TankSkillTable();

  // Damage of one hit from `pos` (the shooter, or a blast's centre) on `enemy`: armour by
  // facing, penetration spread and, on a vehicle's flank or rear, a damage bonus; the rear
  // roll may be critical. Draws from t2::Rand. Enemy needs X(), Y(), Rotation(), UnitType()
  // and the three virtual armour getters (which skills may raise).
  template <class Enemy>
  static int32_t GetDamage(const t2::Vector& pos, const Enemy& enemy, uint8_t attackType,
                           int32_t damage, int32_t penetrate, bool& critical) {
    (void)attackType;  // the roll is the same for every weapon
    ArmourFacing facing = GetFacing(pos, t2::Vector(enemy.X(), enemy.Y()), enemy.Rotation());
    int32_t armour = facing == ArmourFacing::Front  ? enemy.FrontArmor()
                     : facing == ArmourFacing::Flank ? enemy.FlankArmor()
                                                     : enemy.RearArmor();
    return RollDamage(facing, armour, static_cast<uint8_t>(enemy.UnitType()), damage, penetrate,
                      critical);
  }

  enum class ArmourFacing { Front, Flank, Rear };
  // Which armour a hit from `pos` meets on a body at `enemyPos` whose hull faces `rotation`.
  static ArmourFacing GetFacing(const t2::Vector& pos, const t2::Vector& enemyPos,
                                int32_t rotation);
  // The roll once the facing and that side's armour are known.
  static int32_t RollDamage(ArmourFacing facing, int32_t armour, uint8_t unitType,
                            int32_t damage, int32_t penetrate, bool& critical);

  // Flight time of a shot in milliseconds.
  static int32_t GetElapsed(const t2::Vector& start, const t2::Vector& end, uint8_t attackType);
  // Speed or acceleration after fast move (x1.5) and engine fire (/3).
  static float CalcSpeed(float speed, bool fastMoveSkill, int32_t state);

  // attackId 0 none, 1 the main weapon, 2 and above a skill (whose row is given).
  static bool CanRotateTurretByAttackDirection(int32_t attackId, uint8_t attackType,
                                               const zorvo::SkillStat* skillStat);
  static bool CanRotateHullAttackDirection(int32_t attackId, uint8_t attackType,
                                           const zorvo::SkillStat* skillStat);

  static bool IsSoldier(int32_t tier) { return tier == TIER_SOLDIER; }
  static bool IsTank(int32_t tier) { return tier >= TIER_TANK_MIN && tier <= TIER_TANK_MAX; }
  static bool IsBunker(int32_t tier) { return tier == TIER_BUNKER; }
  static bool IsUnit(int32_t tier) { return tier >= TIER_SOLDIER && tier <= TIER_BUNKER; }

  static zorvo::NATION GetNation(zorvo::UID uid);
  static zorvo::NATION GetNation(uint16_t uid) { return GetNation(static_cast<zorvo::UID>(uid)); }
  static zorvo::POWER GetPower(zorvo::UID uid);
  static zorvo::POWER GetPower(uint16_t uid) { return GetPower(static_cast<zorvo::UID>(uid)); }

  // The rules object of a game: 2 siege, 3 defense, 4 online multiplayer, anything else IO.
  static std::unique_ptr<GameMode> CreateGameMode(int32_t gameMode);

  static std::optional<MapHeader> LoadHeader(int32_t mapId);
  // Null when the map resource is missing or holds an invalid line (logged).
  static std::unique_ptr<MapInfo> LoadMap(int32_t mapId);
};
