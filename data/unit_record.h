#pragma once
// A player's unit as the game API server sends it (kind, skin, levels, points, equipped skills),
// and the player's units by kind: the player check before a battle reads them.
#include <cstdint>

#include "data/json_record.h"
#include "net/zorvo/stat_enums.h"

// One unit of the player; Lv 0 while it is not yet owned.
struct Unit {
  zorvo::UID Uid = zorvo::UID::NONE;
  int32_t SkinId = 0;
  int32_t Lv = 0;
  int32_t Plv = 0;
  int32_t Point = 0;
  zorvo::SID Sid1 = zorvo::SID::NONE;
  zorvo::SID Sid2 = zorvo::SID::NONE;
  bool operator==(const Unit&) const = default;
};
T2_JSON_RECORD(Unit, Uid, SkinId, Lv, Plv, Point, Sid1, Sid2)

using UnitMap = Dictionary<zorvo::UID, Unit>;
