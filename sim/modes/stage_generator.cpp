/*
 * Turns a player's uid and a stage number into a complete mission for a local game. Build derives
 * the two nations, then picks mode, goal, time limit, level and unit mix from stage bands that end
 * at 10, 100, 200 and 300. Get wraps that mission as JSON in a single game configuration. Random
 * choices use the caller's functions where these are set, with the mode drawn before the unit
 * ratios, so a fixed source gives repeatable stages.
 */
#include "sim/modes/stage_generator.h"

#include <algorithm>
#include <random>

#include "core/math.h"
#include "core/util.h"
#include "net/config.h"
#include "net/log.h"
#include "net/zorvo/game_enums.h"
#include "net/zorvo/json_text.h"
#include "net/zorvo/stat_enums.h"

namespace {

using zorvo::GAME_MISSION;
using zorvo::GAME_MODE;
using zorvo::GameMissionUnit;
using zorvo::NATION;

constexpr int kDefenseBunkers = 3;
constexpr int kBunkers = 6;
// Lies outside the tiers 0 to 9 that IoMultiGameMode::SetMissionUnits accepts, which keeps bunkers
// out of the periodic refill.
constexpr int kTierBunker = 10;

// Reads the nation from the prefix of the uid's name. A name without a known prefix gives N, which
// Build refuses.
NATION NationOf(uint16_t uid) {
  std::string_view name = zorvo::Name(static_cast<zorvo::UID>(uid));
  if (name.starts_with("U_")) return NATION::U;
  if (name.starts_with("G_")) return NATION::G;
  if (name.starts_with("S_")) return NATION::S;
  if (name.starts_with("J_")) return NATION::J;
  if (name.starts_with("B_")) return NATION::B;
  return NATION::N;
}

// The upper bound must be exclusive, since PickMode passes the list size and uses the result as an
// index.
int32_t NextInt(const StageGenerator::Random& random, int32_t min, int32_t max) {
  return random.next ? random.next(min, max) : Util::RandomNext(min, max);
}

float Range(const StageGenerator::Random& random, float min, float max) {
  if (random.range) return random.range(min, max);
  static std::mt19937 engine{std::random_device{}()};
  return std::uniform_real_distribution<float>(min, max)(engine);
}

// The count of -1 is a placeholder that IoSpawnLogic::CalcNpcUnitCountBySide replaces. Fixed does
// the reverse: its ratio of -1 makes that method leave the count alone.
GameMissionUnit Ratio(int tier, int level, float ratio) { return GameMissionUnit{zorvo::UID::NONE, tier, level, -1, ratio}; }
GameMissionUnit Fixed(int tier, int level, int count) {
  return GameMissionUnit{zorvo::UID::NONE, tier, level, count, -1.0f};
}

struct Band {
  int level = 0;
  float downRatio = 0;
  std::vector<GameMissionUnit> units;  // without the bunker entry
};

// The side's mix of a stage band; ratios of the last band come from the random source.
Band MakeBand(int stage, const StageGenerator::Random& random) {
  using SG = StageGenerator;
  Band band;
  if (stage <= 10) {
    band.level = SG::Lerp(1, 3, 0, 10, stage);
    band.downRatio = 0.5f;
    band.units = {Ratio(0, band.level, 0.5f), Ratio(1, band.level, 0.5f)};
  } else if (stage <= 100) {
    band.level = SG::Lerp(3, 8, 11, 100, stage);
    band.downRatio = 0.48f;
    // As stages rise, weight moves from tier 1 to tier 2: 0.375 and 0.125 at stage 11 become 0.125
    // and 0.375 at stage 100. Together with tier 0 the weights still add up to 1.
    band.units = {Ratio(0, band.level, 0.5f), Ratio(1, band.level, SG::Lerp(0.375f, 0.125f, 11, 100, stage)),
                  Ratio(2, band.level, SG::Lerp(0.125f, 0.375f, 11, 100, stage))};
  } else if (stage <= 200) {
    band.level = SG::Lerp(8, 14, 101, 200, stage);
    band.downRatio = 0.46f;
    float mid = SG::Lerp(0.15f, 0.3f, 101, 200, stage);
    // Tier 1 fades out and reaches 0 at stage 200. An entry with ratio 0 is not sized, so its
    // count stays -1 and it spawns nothing.
    band.units = {Ratio(0, band.level, 0.4f), Ratio(1, band.level, SG::Lerp(0.3f, 0.0f, 101, 200, stage)),
                  Ratio(2, band.level, mid), Ratio(3, band.level, mid)};
  } else if (stage <= 300) {
    band.level = SG::Lerp(14, 20, 201, 300, stage);
    band.downRatio = 0.44f;
    float high = SG::Lerp(0.2f, 0.3f, 201, 300, stage);
    band.units = {Ratio(0, band.level, 0.3f), Ratio(2, band.level, SG::Lerp(0.3f, 0.1f, 201, 300, stage)),
                  Ratio(3, band.level, high), Ratio(4, band.level, high)};
  } else {
    band.level = 20;
    band.downRatio = 0.42f;
    // These ratios add up to between 1.3 and 2.0 with the fixed 0.3. That works because the spawn
    // logic divides by their sum.
    float t2 = Range(random, 0.2f, 0.4f);
    float t3 = Range(random, 0.4f, 0.6f);
    float t4 = Range(random, 0.4f, 0.7f);
    band.units = {Ratio(0, band.level, 0.3f), Ratio(2, band.level, t2), Ratio(3, band.level, t3),
                  Ratio(4, band.level, t4)};
  }
  return band;
}

GAME_MODE PickMode(int stage, const StageGenerator::Random& random) {
  // Returns without a draw, so early stages do not use up a value of the random source.
  if (stage <= 10) return GAME_MODE::IO;
  std::vector<GAME_MODE> modes{GAME_MODE::IO, GAME_MODE::DEFENSE};
  if (stage >= 101) modes.push_back(GAME_MODE::SIEGE);
  return modes[static_cast<size_t>(NextInt(random, 0, static_cast<int32_t>(modes.size())))];
}

GAME_MISSION MissionOf(GAME_MODE mode, int stage) {
  if (stage <= 10) return GAME_MISSION::KILL_ENEMY;
  switch (mode) {
    case GAME_MODE::DEFENSE: return GAME_MISSION::DEFENSE_BUNKER;
    case GAME_MODE::SIEGE: return GAME_MISSION::KILL_BUNKER;
    default: return GAME_MISSION::KILL_TANK;
  }
}

int TimeSec(GAME_MISSION mission, int stage) {
  using SG = StageGenerator;
  // Lerp works in whole minutes here, so limits change in steps of 60 seconds.
  if (mission == GAME_MISSION::DEFENSE_BUNKER) return stage <= 300 ? SG::Lerp(3, 10, 0, 300, stage) * 60 : 600;
  return SG::Lerp(5, 10, 0, 300, stage) * 60;
}

int TotalCount(GAME_MISSION mission, int stage) {
  using SG = StageGenerator;
  switch (mission) {
    case GAME_MISSION::KILL_ENEMY: return SG::Lerp(1, 5, 0, 10, stage);
    case GAME_MISSION::KILL_TANK:
      if (stage <= 100) return SG::Lerp(3, 10, 11, 100, stage);
      if (stage <= 300) return SG::Lerp(10, 20, 101, 300, stage);
      return 20;
    // Equals kBunkers, the number Build places for the up side; change the two together.
    case GAME_MISSION::KILL_BUNKER: return 6;
    default: return -1;
  }
}

}  // namespace

int32_t StageGenerator::Lerp(int32_t minVal, int32_t maxVal, int32_t minStage, int32_t maxStage, int32_t curStage) {
  return t2::Math::Lerp2(minVal, maxVal, minStage, maxStage, curStage);
}

float StageGenerator::Lerp(float minVal, float maxVal, int32_t minStage, int32_t maxStage, int32_t curStage) {
  // Avoids a division by zero when the band has only one stage.
  if (minStage == maxStage) return minVal;
  float lo = static_cast<float>(std::min(minStage, maxStage));
  float hi = static_cast<float>(std::max(minStage, maxStage));
  // The share of the band already passed: from 0.2 to 0.4 over stages 0 to 10, stage 5 gives 0.5
  // and so 0.3. The clamp below holds stages outside the band at the nearer end.
  float a = 1.0f - (hi - static_cast<float>(curStage)) / (hi - lo);
  a = std::clamp(a, 0.0f, 1.0f);
  return (maxVal - minVal) * a + minVal;
}

std::optional<StageGenerator::Stage> StageGenerator::Build(uint16_t userUid, int stage, const Random& random) {
  NATION nation = NationOf(userUid);
  // Only U and G can be played, as each is the other's enemy; other nations end here without a
  // stage.
  if (nation != NATION::U && nation != NATION::G) {
    Log::Error("invalid nation:" + std::string(zorvo::Name(nation)));
    return std::nullopt;
  }
  NATION enemy = nation == NATION::U ? NATION::G : NATION::U;
  if (stage == 0) stage = 1;

  GAME_MODE mode = PickMode(stage, random);
  GAME_MISSION mission = MissionOf(mode, stage);
  Band band = MakeBand(stage, random);
  // The six random ratios of the last band are drawn for the DOWN list first, then for UP.
  Band upBand = stage > 300 ? MakeBand(stage, random) : band;

  Stage result;
  result.gameMode = static_cast<int>(mode);
  zorvo::GameMission& m = result.mission;
  m.mission = mission;
  m.totalCount = TotalCount(mission, stage);
  m.timeSec = TimeSec(mission, stage);
  m.downNations = {nation};
  m.upNations = {enemy};
  m.downUnits = band.units;
  // The down side gets fewer bunkers when it has to defend them. The entry has a fixed count, so
  // it comes on top of the slots shared by ratio.
  m.downUnits.push_back(
      Fixed(kTierBunker, band.level, mission == GAME_MISSION::DEFENSE_BUNKER ? kDefenseBunkers : kBunkers));
  m.upUnits = upBand.units;
  m.upUnits.push_back(Fixed(kTierBunker, band.level, kBunkers));
  m.downRatio = band.downRatio;
  // The two shares add up to 1, so a down ratio of 0.5 splits the 50 slots of IoSpawnLogic into 25
  // and 25.
  m.upRatio = 1.0f - band.downRatio;
  m.life = STAGE_LIFE;
  m.startTimestamp = 0;
  return result;
}

std::optional<std::vector<GameConfig>> StageGenerator::Get(uint16_t userUid, int stage, const Random& random) {
  auto built = Build(userUid, stage, random);
  if (!built) return std::nullopt;
  std::vector<GameConfig> configs;
  // The mission is written with its ratio entries still at count -1; they are sized when
  // IoSpawnLogic::Init runs.
  configs.emplace_back(std::string(GAME_ID_LOCAL), built->gameMode, STAGE_MAP_ID, LOCAL_MAX_USER_COUNT,
                       zorvo::ToJson(built->mission));
  return configs;
}
