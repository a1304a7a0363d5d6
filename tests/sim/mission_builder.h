// Missions for tests: no computer units unless asked for, so a test sees only its own units.
#pragma once

#include <string>
#include <vector>

#include "net/zorvo/game_enums.h"
#include "net/zorvo/game_mission.h"
#include "net/zorvo/json_text.h"
#include "net/zorvo/stat_enums.h"

namespace battle {

// The -1 defaults leave target, time limit and lives open. Each side gets one nation, and the unit
// lists are left for the test to fill.
inline zorvo::GameMission EmptyMission(zorvo::GAME_MISSION mission = zorvo::GAME_MISSION::KILL_TANK,
                                       int totalCount = -1, int timeSec = -1, int life = -1) {
  zorvo::GameMission m;
  m.mission = mission;
  m.totalCount = totalCount;
  m.timeSec = timeSec;
  m.downNations = {zorvo::NATION::U};
  m.upNations = {zorvo::NATION::G};
  m.downRatio = 0.5f;
  m.upRatio = 0.5f;
  m.life = life;
  return m;
}

// The ratio of -1 marks it as unset: Fixed(10, 1, 2) asks for two units of tier 10 at level 1.
inline zorvo::GameMissionUnit Fixed(int tier, int level, int count, zorvo::UID uid = zorvo::UID::NONE) {
  return zorvo::GameMissionUnit{uid, tier, level, count, -1.0f};
}

// The reverse of Fixed: count is -1, so ratio carries the amount.
inline zorvo::GameMissionUnit Share(int tier, int level, float ratio) {
  return zorvo::GameMissionUnit{zorvo::UID::NONE, tier, level, -1, ratio};
}

inline std::string Json(const zorvo::GameMission& m) { return zorvo::ToJson(m); }

}  // namespace battle
