// The session's pure rules: stick directions, side reversal, input batching, the match
// parameters and their stored keys.
#include <gtest/gtest.h>

#include "client/battle/game_input.h"
#include "client/battle/game_manager.h"
#include "client/battle/io_server_local.h"
#include "client/battle/match_info.h"
#include "client/client_driver.h"
#include "net/config.h"
#include "platform/engine/platform.h"
#include "sim/modes/stage_generator.h"

namespace t2::test {
namespace {

// Checks the parts of the session that need no running battle: turning a stick position into a
// direction, reversing it for the upper side, merging input samples between two sends, and storing
// the choices for a match. Directions are hundredths of a degree in a uint16_t, with 65535 for
// none. The match tests work on process-wide state, namely the settings store, MatchInfo and
// Config. They check that a start fills these in together, that a refused start leaves them alone
// and that a process reset brings the defaults back.
TEST(SessionRules, ToDirectionGivesCentidegreesCounterClockwiseFromPlusX) {
  struct Case {
    float x, y;
    uint16_t expected;
  };
  // The length of the stick vector does not matter: (0.3, -0.3) points 315 degrees round and gives
  // 31500. A centred stick has no angle and gives 65535, which must stay distinct from 0, the
  // direction of plus x.
  for (Case c : {Case{1, 0, 0}, Case{0, 1, 9000}, Case{-1, 0, 18000}, Case{0, -1, 27000}, Case{0, 0, 65535},
                 Case{1, 1, 4500}, Case{0.3f, -0.3f, 31500}}) {
    EXPECT_EQ(GameManager::ToDirection(c.x, c.y), c.expected) << c.x << "," << c.y;
  }
}

// Half a turn is 18000, and the sum wraps at 36000: 27000 + 18000 = 45000, which becomes 9000.
// Values beyond the full circle, such as 36001 and the none value, are not directions and come
// back unchanged.
TEST(SessionRules, TheUpSideTurnsDirectionsByHalfATurnAndKeepsNone) {
  EXPECT_EQ(GameManager::ReverseDirection(9000), 27000);
  EXPECT_EQ(GameManager::ReverseDirection(27000), 9000);
  EXPECT_EQ(GameManager::ReverseDirection(0), 18000);
  EXPECT_EQ(GameManager::ReverseDirection(65535), 65535);
  EXPECT_EQ(GameManager::ReverseDirection(36001), 36001);
}

// Holds the six output values of GameInputManager::Get, so that one call can be kept and compared
// with a later one.
struct Sample {
  uint16_t move;
  bool moveDown;
  uint8_t attackId;
  bool attackDown;
  uint16_t attackDir;
  uint8_t magnitude;
};

// Each call counts as one send: it uses up the pending samples, so two calls in a row do not see
// the same queue.
Sample Take(GameInputManager& m) {
  Sample s{};
  m.Get(s.move, s.moveDown, s.attackId, s.attackDown, s.attackDir, s.magnitude);
  return s;
}

TEST(SessionRules, BatchingSendsTheNewestMoveAndTheNewestPressedAttack) {
  GameInputManager m;
  Sample none = Take(m);  // nothing sampled yet
  EXPECT_EQ(none.move, 65535);
  EXPECT_EQ(none.attackDir, 65535);
  EXPECT_EQ(none.attackId, 0);

  m.Add(1000, true, 1, true, 2000, 150);
  m.Add(3000, true, 0, false, 65535, 0);  // released in a later frame
  // Move and attack come from different samples. The newest move is 3000 from the second one,
  // while the attack stays that of the first, since the second has no pressed attack. A short tap
  // between two sends is therefore not lost.
  Sample s = Take(m);
  EXPECT_EQ(s.move, 3000);
  EXPECT_TRUE(s.moveDown);
  EXPECT_EQ(s.attackId, 1);
  EXPECT_TRUE(s.attackDown);
  EXPECT_EQ(s.attackDir, 2000);
  EXPECT_EQ(s.magnitude, 150);
  EXPECT_EQ(m.Pending(), 0u);
  // Both used samples went back to the pool, where later calls to Add can take them up again.
  EXPECT_EQ(m.Pooled(), 2);

  // No frame between two sends: the newest sample ever is repeated, attack included.
  m.Add(500, false, 2, true, 700, 90);
  // The first call empties the queue, so the second has nothing new and falls back to the last
  // sample.
  Take(m);
  Sample repeat = Take(m);
  EXPECT_EQ(repeat.move, 500);
  EXPECT_EQ(repeat.attackId, 2);
  EXPECT_TRUE(repeat.attackDown);
  EXPECT_EQ(repeat.attackDir, 700);

  // Samples without a pressed attack send none.
  m.Add(100, true, 1, false, 800, 10);
  Sample idle = Take(m);
  // The sample names attack 1 but is not pressed, so its id, direction and magnitude are replaced
  // by the none values 0, 65535 and 0.
  EXPECT_EQ(idle.attackId, 0);
  EXPECT_FALSE(idle.attackDown);
  EXPECT_EQ(idle.attackDir, 65535);
  EXPECT_EQ(idle.magnitude, 0);
}

class MatchInfoTest : public ApiClientTest {};

TEST_F(MatchInfoTest, ChoicesLiveInTheSettingsStoreAndSkillKeysFollowTheStoredUnit) {
  auto& settings = engine::Platform::Settings();
  // In an empty store the current unit reads as NONE, while the last used unit falls back to the
  // Greyhound.
  EXPECT_EQ(MatchInfo::myUid(), zorvo::UID::NONE);
  EXPECT_EQ(MatchInfo::lastUsedUnit(), zorvo::UID::U_Greyhound);
  MatchInfo::InitLocal(zorvo::GAME_MODE::IO, zorvo::UID::U_Sherman, zorvo::SID::SMOKE, zorvo::SID::REPAIR);
  // One start writes the unit under two keys, the current unit and the last used one.
  EXPECT_EQ(settings.GetInt("mu"), static_cast<int32_t>(zorvo::UID::U_Sherman));
  EXPECT_EQ(settings.GetInt("luu"), static_cast<int32_t>(zorvo::UID::U_Sherman));
  // A skill key is made of the slot and the name of the unit, so each unit remembers its own pair.
  EXPECT_EQ(settings.GetInt("s1_U_Sherman"), static_cast<int32_t>(zorvo::SID::SMOKE));
  EXPECT_EQ(settings.GetInt("s2_U_Sherman"), static_cast<int32_t>(zorvo::SID::REPAIR));
  // Another unit: its own keys, nothing stored yet.
  MatchInfo::myUid(zorvo::UID::U_Stuart);
  EXPECT_EQ(MatchInfo::skillId1(), zorvo::SID::NONE);
  EXPECT_EQ(MatchInfo::skillId2(), zorvo::SID::NONE);
  MatchInfo::myUid(zorvo::UID::U_Sherman);
  // Changing the unit only changes which keys are read, so the earlier choice is found again.
  EXPECT_EQ(MatchInfo::skillId1(), zorvo::SID::SMOKE);
}

TEST_F(MatchInfoTest, LevelsComeFromTheSignedInPlayersUnitRecord) {
  MatchInfo::myUid(zorvo::UID::U_Greyhound);
  Global::User.Units[zorvo::UID::U_Greyhound].Lv = 4;
  Global::User.Units[zorvo::UID::U_Greyhound].Plv = 2;
  EXPECT_EQ(MatchInfo::myLv(), 4);
  EXPECT_EQ(MatchInfo::myPlv(), 2);
  // The record is erased first because the test depends on the unit not being owned, whatever the
  // signed-in user started with.
  Global::User.Units.erase(zorvo::UID::G_Tiger);
  MatchInfo::myUid(zorvo::UID::G_Tiger);  // not owned
  EXPECT_EQ(MatchInfo::MyUnit(), nullptr);
  EXPECT_EQ(MatchInfo::myLv(), 0);
}

TEST_F(MatchInfoTest, SinglePlayStartsConfigureOneLocalGameAgainstTheApiServer) {
  // The server address and the map id have to be set before InitLocal, which copies both into
  // Config.
  MatchInfo::ApiServer = "http://127.0.0.1:1/";
  MatchInfo::mapIdLocal = 3;
  MatchInfo::InitLocal(zorvo::GAME_MODE::SIEGE, zorvo::UID::U_Greyhound, zorvo::SID::NONE, zorvo::SID::NONE);
  EXPECT_TRUE(IoServerLocal::IsLocalMode);
  EXPECT_EQ(MatchInfo::gameId, MatchInfo::GAME_ID_LOCAL);
  EXPECT_EQ(MatchInfo::gameMode, zorvo::GAME_MODE::SIEGE);
  EXPECT_EQ(Config::server.api_uri, "http://127.0.0.1:1/");
  // The count is asserted because the lines below index the first entry.
  ASSERT_EQ(Config::gameConfigs.size(), 1u);
  EXPECT_EQ(Config::gameConfigs[0].gameId, std::optional<std::string>(MatchInfo::GAME_ID_LOCAL));
  EXPECT_EQ(Config::gameConfigs[0].gameMode, static_cast<int32_t>(zorvo::GAME_MODE::SIEGE));
  EXPECT_EQ(Config::gameConfigs[0].mapId, 3);
  EXPECT_EQ(Config::gameConfigs[0].maxUserCount, 1);
  EXPECT_FALSE(Config::gameConfigs[0].gameData.has_value());

  ASSERT_TRUE(MatchInfo::InitLocalStage(1000003, zorvo::UID::U_Sherman, zorvo::SID::SMOKE, zorvo::SID::NONE));
  // A second start replaces the earlier game instead of adding one, so the count stays at one.
  ASSERT_EQ(Config::gameConfigs.size(), 1u);
  EXPECT_EQ(Config::gameConfigs[0].gameId, std::optional<std::string>(MatchInfo::GAME_ID_LOCAL));
  // No mode is passed to a stage start. It comes from the generated stage, and MatchInfo has to
  // agree with the configured game.
  EXPECT_EQ(MatchInfo::gameMode, static_cast<zorvo::GAME_MODE>(Config::gameConfigs[0].gameMode));
  EXPECT_EQ(Config::gameConfigs[0].maxUserCount, StageGenerator::LOCAL_MAX_USER_COUNT);
  EXPECT_TRUE(Config::gameConfigs[0].gameData.has_value());
  EXPECT_EQ(MatchInfo::myUid(), zorvo::UID::U_Sherman);

  MatchInfo::InitMulti(zorvo::GAME_MODE::IO_MULTI, zorvo::UID::U_Stuart, zorvo::SID::NONE, zorvo::SID::NONE);
  EXPECT_FALSE(IoServerLocal::IsLocalMode);
  EXPECT_EQ(MatchInfo::gameMode, zorvo::GAME_MODE::IO_MULTI);
  EXPECT_EQ(MatchInfo::myUid(), zorvo::UID::U_Stuart);
}

TEST_F(MatchInfoTest, AStageStartForAUnitWithoutAStageChangesNothing) {
  MatchInfo::InitLocal(zorvo::GAME_MODE::IO, zorvo::UID::U_Greyhound, zorvo::SID::NONE, zorvo::SID::NONE);
  const auto before = Config::gameConfigs.size();
  // Map markers belong to neither playable nation.
  EXPECT_FALSE(MatchInfo::InitLocalStage(1000001, static_cast<zorvo::UID>(65530), zorvo::SID::NONE,
                                         zorvo::SID::NONE));
  // The refusal must come before anything is written: game list, unit and mode still hold the
  // values of the earlier start.
  EXPECT_EQ(Config::gameConfigs.size(), before);
  EXPECT_EQ(MatchInfo::myUid(), zorvo::UID::U_Greyhound);
  EXPECT_EQ(MatchInfo::gameMode, zorvo::GAME_MODE::IO);
}

TEST_F(MatchInfoTest, AProcessResetForgetsTheMatch) {
  MatchInfo::InitLocal(zorvo::GAME_MODE::DEFENSE, zorvo::UID::U_Greyhound, zorvo::SID::NONE, zorvo::SID::NONE);
  IoServerInfo::host = "127.0.0.1";
  IoServerInfo::port = 9000;
  engine::Platform::ResetProcess();
  EXPECT_FALSE(IoServerLocal::IsLocalMode);
  EXPECT_EQ(MatchInfo::gameMode, zorvo::GAME_MODE::NONE);
  EXPECT_TRUE(MatchInfo::gameId.empty());
  EXPECT_TRUE(IoServerInfo::host.empty());
  // A port of -1 means that no server has been chosen.
  EXPECT_EQ(IoServerInfo::port, -1);
}

}  // namespace
}  // namespace t2::test
