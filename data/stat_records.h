/*
 * Declares three row types and three list wrappers of one shape: public fields, a constructor that
 * fills them, and a Pack and Unpack pair. The rows compare by value, while the wrappers define no
 * equality. The size constants describe what the Pack functions write and are passed along when
 * lists are read, so a new row field means changing the struct, its constructor, both functions
 * and the constant together.
 */
#pragma once
// Fixed numbers of unit kinds and skills: one stat row per unit kind, one skill row per skill
// and the skills a unit kind may equip, with their list records and little-endian byte form.

#include <cstdint>
#include <vector>

#include "net/byte_stream.h"
#include "net/zorvo/stat_enums.h"

namespace zorvo {

// A fixed-size row of 81 packed bytes. Enum fields travel as one byte each, except uid, which
// takes two.
struct Stat {
  UID uid = UID::NONE;
  UNIT_TYPE unitType = UNIT_TYPE::H;
  NATION nation = NATION::N;
  int32_t hp = 0;
  int32_t frontArmor = 0;
  int32_t flankArmor = 0;
  int32_t rearArmor = 0;
  int32_t speed = 0;
  int32_t rotateSpeed = 0;
  int32_t turretType = 0;
  ATTACK_TYPE attackType = ATTACK_TYPE::NONE;
  int32_t fireAngle = 0;
  int32_t minRange = 0;
  int32_t range = 0;
  int32_t cooldown = 0;
  int32_t damage = 0;
  int32_t penetrate = 0;
  int32_t radius = 0;
  PROJECTILE_TYPE projectile = PROJECTILE_TYPE::NONE;
  int32_t price = 0;
  int32_t unitCount = 0;
  int32_t tier = 0;
  bool reverse = false;
  bool isPhysics = false;
  bool isObstacle = false;
  int32_t overrideLayerMask = 0;

  // Bytes of one packed row.
  static constexpr size_t PACKED_SIZE = 2 + 1 + 1 + 7 * 4 + 1 + 7 * 4 + 1 + 3 * 4 + 3 + 4;

  // AppendList creates an empty item before unpacking it, and declaring the constructor below
  // would otherwise remove this one.
  Stat() = default;
  Stat(UID uid, UNIT_TYPE unitType, NATION nation, int32_t hp, int32_t frontArmor,
       int32_t flankArmor, int32_t rearArmor, int32_t speed, int32_t rotateSpeed,
       int32_t turretType, ATTACK_TYPE attackType, int32_t fireAngle, int32_t minRange,
       int32_t range, int32_t cooldown, int32_t damage, int32_t penetrate, int32_t radius,
       PROJECTILE_TYPE projectile, int32_t price, int32_t unitCount, int32_t tier, bool reverse,
       bool isPhysics, bool isObstacle, int32_t overrideLayerMask);

  void Pack(ByteWriter& writer) const;
  void Unpack(ByteReader& reader);

  // Compares each field in turn, so a newly added member takes part without any change here.
  bool operator==(const Stat&) const = default;
};

struct SkillStat {
  SID sid = SID::NONE;
  SKILL_TYPE skillType = SKILL_TYPE::NONE;
  int32_t fireAngle = 0;
  int32_t minRange = 0;
  int32_t range = 0;
  int32_t cooldown = 0;
  int32_t damage = 0;
  int32_t penetrate = 0;
  int32_t radius = 0;
  int32_t duration = 0;

  // Two one-byte enums and eight four-byte integers make 34 bytes; keep this in step with
  // SkillStat::Pack.
  static constexpr size_t PACKED_SIZE = 1 + 1 + 8 * 4;

  SkillStat() = default;
  SkillStat(SID sid, SKILL_TYPE skillType, int32_t fireAngle, int32_t minRange, int32_t range,
            int32_t cooldown, int32_t damage, int32_t penetrate, int32_t radius, int32_t duration);

  void Pack(ByteWriter& writer) const;
  void Unpack(ByteReader& reader);

  bool operator==(const SkillStat&) const = default;
};

// The one row type of variable length, which is why it has a minimum size and not an exact one.
struct TankSkill {
  UID uid = UID::NONE;
  // Order and duplicates are kept as given or received.
  std::vector<SID> sids;

  // uid and an empty skill count.
  static constexpr size_t MIN_PACKED_SIZE = 2 + 4;

  TankSkill() = default;
  TankSkill(UID uid, std::vector<SID> sids);

  void Pack(ByteWriter& writer) const;
  // Appends to sids.
  void Unpack(ByteReader& reader);

  // The order of sids counts: the same skills in another order make an unequal record.
  bool operator==(const TankSkill&) const = default;
};

struct Stats {
  std::vector<Stat> stats;

  Stats() = default;
  // Being explicit, it keeps a bare vector from turning into Stats unnoticed. The list is taken by
  // value and moved, so a caller can hand over its vector without a copy.
  explicit Stats(std::vector<Stat> list) : stats(std::move(list)) {}

  void Pack(ByteWriter& writer) const;
  // Appends to stats.
  void Unpack(ByteReader& reader);
};

// Rows stay in the order they arrive, and a repeated sid is neither merged nor refused.
struct SkillStats {
  std::vector<SkillStat> skillStats;

  SkillStats() = default;
  explicit SkillStats(std::vector<SkillStat> list) : skillStats(std::move(list)) {}

  void Pack(ByteWriter& writer) const;
  // Appends to skillStats.
  void Unpack(ByteReader& reader);
};

// A unit kind can occur in more than one row, as nothing here joins rows with the same uid.
struct TankSkills {
  std::vector<TankSkill> tankSkills;

  TankSkills() = default;
  explicit TankSkills(std::vector<TankSkill> list) : tankSkills(std::move(list)) {}

  void Pack(ByteWriter& writer) const;
  // Appends to tankSkills.
  void Unpack(ByteReader& reader);
};

}  // namespace zorvo
