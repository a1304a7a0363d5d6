#pragma once
// Tests of a main-weapon attack type byte (1..6 turret weapons, 7..12 the same on the hull).

#include <cstdint>

class AttackType {
 public:
  static bool IsTurretAttack(uint8_t t) { return t >= 1 && t <= 6; }
  static bool IsHullAttack(uint8_t t) { return t >= 7 && t <= 12; }
  static bool IsTurretAttackSingle(uint8_t t) { return t >= 2 && t <= 5; }
  static bool IsHullAttackSingle(uint8_t t) { return t >= 8 && t <= 11; }
  static bool IsGun(uint8_t t) { return (t >= 1 && t <= 3) || (t >= 7 && t <= 9); }
  static bool IsCannon(uint8_t t) { return t == 4 || t == 10; }
  static bool IsRocket(uint8_t t) { return t == 5 || t == 11; }
  static bool IsBallistic(uint8_t t) { return t == 6 || t == 12; }
};
