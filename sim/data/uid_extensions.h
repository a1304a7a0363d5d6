#pragma once
// Classes of unit ids: which kinds have a vehicle, bunker or soldier template, which are map
// obstacles and which are the map tool's markers.

#include <cstdint>

#include "net/zorvo/stat_enums.h"

class UIDExtensions {
 public:
  static bool CheckTemplate(uint16_t uid) {
    return (uid >= 10 && uid <= 19) || (uid >= 30 && uid <= 39) || uid == 41 || uid == 42;
  }
  static bool CheckBunkerTemplate(uint16_t uid) { return uid >= 151 && uid <= 154; }
  static bool CheckSoldierTemplate(uint16_t uid) {
    return (uid >= 1 && uid <= 4) || (uid >= 21 && uid <= 24);
  }
  static bool CheckObstacles(uint16_t uid) { return uid >= 200 && uid <= 224; }
  static bool CheckMapToolTemplate(uint16_t uid) { return uid > 65529; }
  static zorvo::NATION GetNation(zorvo::UID uid);
};
