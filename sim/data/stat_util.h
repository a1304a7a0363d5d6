#pragma once
// Attack-type conversions between a weapon and the same weapon fired by a skill, the
// resolution of skill values against the unit's own stat, and unit display names.

#include <cstdint>
#include <string>

#include "net/zorvo/stat_enums.h"

class StatUtil {
 public:
  // A negative skill value -k means k times the unit's own value; others are used as stored.
  static int32_t GetSkillValue(int32_t skillValue, int32_t statValue);

  static bool IsAttackType(uint8_t t) { return t <= 20; }
  static bool IsSkillAttackType(uint8_t t) { return t > 20; }
  static uint8_t ToAttackType(uint8_t t) { return t > 20 ? static_cast<uint8_t>(t - 20) : t; }
  static uint8_t ToSkillAttackType(uint8_t t) {
    return t <= 20 ? static_cast<uint8_t>(t + 20) : t;
  }
  static bool IsGunSkill(uint8_t t) { return (t >= 21 && t <= 23) || (t >= 27 && t <= 29); }
  static bool IsCannonSkill(uint8_t t) { return t == 24 || t == 30; }
  static bool IsRocketSkill(uint8_t t) { return t == 25 || t == 31; }
  static bool IsBallisticSkill(uint8_t t) { return t == 26 || t == 32; }

  static bool IsAttackType(zorvo::ATTACK_TYPE t) { return IsAttackType(Byte(t)); }
  static bool IsSkillAttackType(zorvo::ATTACK_TYPE t) { return IsSkillAttackType(Byte(t)); }
  static zorvo::ATTACK_TYPE ToAttackType(zorvo::ATTACK_TYPE t) {
    return static_cast<zorvo::ATTACK_TYPE>(ToAttackType(Byte(t)));
  }
  static zorvo::ATTACK_TYPE ToSkillAttackType(zorvo::ATTACK_TYPE t) {
    return static_cast<zorvo::ATTACK_TYPE>(ToSkillAttackType(Byte(t)));
  }
  static bool IsGunSkill(zorvo::ATTACK_TYPE t) { return IsGunSkill(Byte(t)); }
  static bool IsCannonSkill(zorvo::ATTACK_TYPE t) { return IsCannonSkill(Byte(t)); }
  static bool IsRocketSkill(zorvo::ATTACK_TYPE t) { return IsRocketSkill(Byte(t)); }
  static bool IsBallisticSkill(zorvo::ATTACK_TYPE t) { return IsBallisticSkill(Byte(t)); }

  // The enumerator name without its nation prefix ("Stuart"); both machine-gun bunkers are
  // "Bunker"; an id the enumeration lacks gives its decimal number.
  static std::string GetName(zorvo::UID uid);
  static std::string GetName(uint16_t uid) { return GetName(static_cast<zorvo::UID>(uid)); }
  // The same name appended to out, so a kept text need not allocate.
  static void AppendName(zorvo::UID uid, std::string& out);

 private:
  static uint8_t Byte(zorvo::ATTACK_TYPE t) { return static_cast<uint8_t>(t); }
};
