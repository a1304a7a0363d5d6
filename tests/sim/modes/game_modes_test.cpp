/*
 * Plays multiplayer, defence and siege games through the harness and checks what each mode adds:
 * who is admitted, what counts towards the target, who wins and which units come back. A test
 * builds a mission, lets Start create game g1 and tick it once, joins players whose records the
 * fake API holds, then queues lethal shots and ticks. That order matters, because a player needs
 * an existing game and a queued shot shows its effect after a tick. Results are read from the mode
 * object and from the events a peer received.
 */
#include <gtest/gtest.h>

#include "data/game_end_rules.h"
#include "net/io_error.h"
#include "net/zorvo/game_end_data.h"
#include "net/zorvo/mission_data.h"
#include "sim/battle_harness.h"
#include "sim/mission_builder.h"
#include "sim/modes/defense_game_mode.h"
#include "sim/modes/io_multi_game_mode.h"
#include "sim/modes/siege_game_mode.h"
#include "sim/units/base_unit.h"

namespace battle {
namespace {

using zorvo::GAME_MISSION;
using zorvo::UID;
// Side numbers as a START carries them. A side of 0 asks for none, and the unit's nation then
// decides.
constexpr uint8_t kDown = 1;
constexpr uint8_t kUp = 2;

// The accessors look up the game or unit on each call, so a reference from them must not be kept
// beyond its removal.
class Modes : public ::testing::Test {
 protected:
  // Creates the game by a direct call, which can take a list of invited players, after an Init
  // without configured games. A failed ASSERT leaves this helper but not the calling test.
  void Start(int mode, const zorvo::GameMission& mission, int maxUsers = 6, int map = TestMaps::kNoBunkers,
             std::optional<std::vector<std::string>> invited = std::nullopt) {
    h.Init({});
    ASSERT_NE(GameLoop::Instance().CreateGameLogic(std::string("g1"), mode, map, maxUsers, invited, Json(mission)),
              nullptr);
    h.Tick();
  }
  GameLogic& G() { return h.Game(); }
  IoGameMode& R() { return static_cast<IoGameMode&>(G().GetGameMode()); }
  BaseUnit& U(int id) { return *G().GetUnitById(id); }
  // Stores the player's record before the START, because the check of that START reads it. Returns
  // -1 when the START was refused, which many tests expect.
  int Player(int peer, const std::string& userId, UID uid, uint8_t side = 0) {
    h.Api().AddPlayer(userId, uid, 1, 0);
    h.Join(peer);
    h.Start(peer, h.StartMsg(userId, uid, 1, {0, 0, 0}, side));
    return G().GetUnitIdByPeer(peer);
  }
  // The event's errorCode is the general one; the precise reason is the number after the last
  // space of the message. A text ending in "error: -104" gives -104.
  int RefusalOf(int peer) {
    auto err = h.Last<ioengine::ErrorEvent>(peer, MESSAGE_TYPE::ERROR_EVENT);
    EXPECT_EQ(err.errorCode, IoError::CREATE_USER_ERROR);
    return std::stoi(err.errorMessage.substr(err.errorMessage.rfind(' ') + 1));
  }
  // The damage equals the target's present Hp, so one shot kills, and the tick lands it. The
  // mission count changes in that tick, but the end is judged a tick later, hence the extra Tick
  // before checks of IsEnded.
  void Kill(int attacker, int target) {
    G().EnqueueDamage(U(attacker), 4, U(target).Hp(), 1000, 0, 0, target, 0, 0, false, false);
    h.Tick();
  }
  // Dead units drop out of this list at once, so its size gives the living ones. The game owns the
  // units behind the pointers.
  std::vector<BaseUnit*> Computers(uint8_t side, int tier) {
    std::vector<BaseUnit*> out;
    for (BaseUnit* u : R().GetUnitList(side)) {
      if (!u->IsUser() && u->Tier() == tier) out.push_back(u);
    }
    return out;
  }

  Harness h;
};

// --- online multiplayer ---

TEST_F(Modes, MultiplayerCapsEachSideAtHalfThePlayersByTheSideTheUnitReallyJoins) {
  // Six players make three places a side, which peers 1 to 3 use up on DOWN.
  Start(4, EmptyMission(), 6);
  EXPECT_EQ(R().Mode(), 4);
  for (int peer = 1; peer <= 3; ++peer) ASSERT_NE(Player(peer, "d" + std::to_string(peer), UID::U_Sherman, kDown), -1);
  EXPECT_EQ(Player(4, "d4", UID::U_Sherman, kDown), -1);
  EXPECT_EQ(RefusalOf(4), IoError::CREATE_USER_ERROR_BY_UNIT_COUNT);
  // Asking for no side does not get a U unit past the DOWN cap: it would join DOWN.
  EXPECT_EQ(Player(5, "d5", UID::U_Sherman, 0), -1);
  EXPECT_EQ(RefusalOf(5), IoError::CREATE_USER_ERROR_BY_UNIT_COUNT);
  // The full DOWN side does not close UP: a G unit that names no side still gets in.
  EXPECT_NE(Player(6, "u1", UID::G_Panzer4, 0), -1);
  EXPECT_TRUE(h.LoggedError("CreateUserUnit failed by unitCount"));
}

TEST_F(Modes, MultiplayerRefillsOnlyTiersThatStillHaveAUnit) {
  auto mission = EmptyMission();
  mission.downUnits = {Fixed(0, 1, 5), Fixed(1, 1, 5)};
  Start(4, mission, 6, TestMaps::kSmall);
  auto& multi = static_cast<IoMultiGameMode&>(R());
  EXPECT_EQ(multi.DownMissionUnitCount(), 10);
  int me = Player(1, "p1", UID::G_Panzer4);
  auto soldiers = Computers(kDown, 0);
  ASSERT_EQ(soldiers.size(), 5u);
  for (int i = 0; i < 3; ++i) Kill(me, soldiers[static_cast<size_t>(i)]->Id());
  EXPECT_EQ(Computers(kDown, 0).size(), 2u);
  // Calling the refill directly ties the change from 2 to 5 soldiers to this one step.
  multi.CheckRespawn();
  EXPECT_EQ(Computers(kDown, 0).size(), 5u);
  EXPECT_EQ(Computers(kDown, 1).size(), 5u);
  // Computers returns a copy of the list, so the loop stays valid while kills change the side's
  // own list.
  for (BaseUnit* s : Computers(kDown, 0)) Kill(me, s->Id());
  multi.CheckRespawn();
  EXPECT_TRUE(Computers(kDown, 0).empty());
}

TEST_F(Modes, MultiplayerEndWithLivesLeftReportsThatPlayerAndDropsItsScore) {
  Start(4, EmptyMission(GAME_MISSION::KILL_TANK, -1, -1, 3));
  Player(1, "p1", UID::U_Sherman);
  h.Send(1, ioengine::EndRequest(MESSAGE_TYPE::END));
  // The end event waits for the API's answer to the report, which comes in its own time, so
  // ticking alone is not enough.
  ASSERT_TRUE(h.WaitFor([&] { return h.Count(1, MESSAGE_TYPE::GAME_END_EVENT) > 0; }));
  ASSERT_EQ(h.Api().Reports().size(), 1u);
  EXPECT_EQ(h.Api().Reports()[0]["GameEnd"]["Mode"], 4);
  EXPECT_EQ(R().FindUserStat("p1"), nullptr);
  auto data = zorvo::FromJson<zorvo::GameEndData>(h.Last<ioengine::GameEndEvent>(1, MESSAGE_TYPE::GAME_END_EVENT).endData);
  // The reward comes with that answer. The END test of mode 1 without a life limit shows the
  // contrast: no report and no reward.
  EXPECT_EQ(data.rewardData, "match-1");
}

TEST_F(Modes, MultiplayerBringsBackBunkersOneByOne) {
  auto mission = EmptyMission();
  mission.upUnits = {Fixed(10, 1, 2), Fixed(2, 1, 1)};
  Start(4, mission, 6, TestMaps::kSmall);
  int me = Player(1, "p1", UID::U_Sherman);
  // One of two bunkers falls, so its tier still has a living unit. The tank killed next was the
  // only one of its tier.
  Kill(me, Computers(kUp, 10).front()->Id());
  Kill(me, Computers(kUp, 2).front()->Id());
  h.Tick(50);
  EXPECT_EQ(Computers(kUp, 10).size(), 2u);
  // The tank's tier has no unit left, so the refill leaves it out.
  EXPECT_TRUE(Computers(kUp, 2).empty());
}

// --- defence ---

TEST_F(Modes, DefenceAdmitsInvitedPlayersOfTheDownSideOnce) {
  auto mission = EmptyMission(GAME_MISSION::DEFENSE_BUNKER, -1, 300);
  mission.downUnits = {Fixed(10, 1, 2)};
  Start(3, mission, 2, TestMaps::kSmall, std::vector<std::string>{"inv"});
  EXPECT_EQ(R().Mode(), 3);
  // The mission's open total of -1 is replaced by the number of DOWN bunkers, and the game data
  // handed out shows the same 2.
  EXPECT_EQ(R().Mission().totalCount, 2);
  EXPECT_EQ(zorvo::FromJson<zorvo::GameMission>(R().GetGameData()).totalCount, 2);
  // Each attempt gets one step further: a U unit on UP fails by nation, a G unit on UP matches its
  // nation but not the players' side, and a U unit on DOWN fails by user id.
  EXPECT_EQ(Player(1, "inv", UID::U_Sherman, kUp), -1);
  EXPECT_EQ(RefusalOf(1), IoError::CREATE_USER_ERROR_BY_NATION);
  EXPECT_EQ(Player(2, "inv", UID::G_Panzer4, kUp), -1);
  EXPECT_EQ(RefusalOf(2), IoError::CREATE_USER_ERROR_BY_SIDE);
  EXPECT_EQ(Player(3, "stranger", UID::U_Sherman, kDown), -1);
  EXPECT_EQ(RefusalOf(3), IoError::CREATE_USER_ERROR_BY_USER_ID);
  EXPECT_NE(Player(4, "inv", UID::U_Sherman, kDown), -1);
  // One of two places is still free, so this refusal comes from the invited id being in use.
  EXPECT_EQ(Player(5, "inv", UID::U_Sherman, kDown), -1);
  EXPECT_EQ(RefusalOf(5), IoError::CREATE_USER_ERROR_BY_USER_ID);
}

TEST_F(Modes, DefenceIsLostWithTheLastBunkerWithoutADestroyEvent) {
  auto mission = EmptyMission(GAME_MISSION::DEFENSE_BUNKER, -1, 300);
  mission.downUnits = {Fixed(10, 1, 2)};
  Start(3, mission, 2, TestMaps::kSmall);
  Player(1, "p1", UID::U_Sherman, kDown);
  // The attacker is a computer unit created directly, since a player on UP would be refused in a
  // defence.
  int foe = G().CreateUnit(static_cast<uint16_t>(UID::G_Panzer4), kUp, "", 1, nullptr, nullptr,
                           R().SpawnLogic().GetUnitByUID(static_cast<uint16_t>(UID::G_Panzer4)), 450, 450, 27000);
  auto bunkers = R().Bunkers(kDown);
  ASSERT_EQ(bunkers.size(), 2u);
  // Both ids are read before any tick can remove a unit.
  int last = bunkers[1]->Id();
  Kill(foe, bunkers[0]->Id());
  // In a defence DownCount is the number of bunkers still standing, so it falls from 2 to 0
  // instead of rising with kills.
  EXPECT_EQ(R().DownCount(), 1);
  Kill(foe, last);
  auto ev = zorvo::FromJson<zorvo::MissionData>(h.Last<ioengine::MissionEvent>(1, MESSAGE_TYPE::MISSION_EVENT).missionData);
  EXPECT_EQ(ev.downCount, 0);
  EXPECT_FALSE(ev.attackerIsUser);
  h.Tick();
  ASSERT_TRUE(R().IsEnded());
  EXPECT_EQ(R().GetWinSide(), kUp);
  h.Tick(41);
  EXPECT_EQ(GameLoop::Instance().FindGame("g1"), nullptr);
  EXPECT_EQ(h.Count(1, MESSAGE_TYPE::GAME_DESTROY_EVENT), 0u);
  // The computer bunkers were not counted as kills and never come back.
}

TEST_F(Modes, DefenceHeldUntilTheTimeLimitIsWonByDown) {
  auto mission = EmptyMission(GAME_MISSION::DEFENSE_BUNKER, -1, 2);
  mission.downUnits = {Fixed(10, 1, 1)};
  Start(3, mission, 2, TestMaps::kSmall);
  EXPECT_EQ(R().DownCount(), 1) << "the standing bunkers count from the start";
  // At 100 ms a tick this reaches the limit of two seconds. No player has joined, and DOWN wins
  // all the same.
  h.Tick(20);
  ASSERT_TRUE(R().IsEnded());
  EXPECT_EQ(R().GetWinSide(), kDown);
  // The result reads as a held defence, not a failed one.
  EXPECT_TRUE(GameEndRules::MissionSuccess(zorvo::SIDE::DOWN, R().Mission().mission, R().DownCount(),
                                           R().UpCount(), R().Mission().totalCount));
}

TEST_F(Modes, DefenceWithoutBunkersForThePlayersCannotBeSetUp) {
  h.Init({});
  auto mission = EmptyMission(GAME_MISSION::DEFENSE_BUNKER, -1, 300);
  // The bunkers stand on UP only, so DOWN has nothing to defend and creation returns null. Start
  // is not used here because it asserts that a game was made.
  mission.upUnits = {Fixed(10, 1, 2)};
  EXPECT_EQ(GameLoop::Instance().CreateGameLogic(std::string("g1"), 3, TestMaps::kSmall, 1, std::nullopt, Json(mission)),
            nullptr);
  EXPECT_TRUE(h.LoggedError("defence mission without bunkers"));
}

TEST_F(Modes, DefaultMissionsOfTheVariants) {
  struct Case {
    int mode;
    GAME_MISSION mission;
    int timeSec;
    int totalCount;
  };
  // Only the defence has a time limit and a target by default; -1 leaves them open in the other
  // modes.
  const Case cases[] = {{1, GAME_MISSION::KILL_TANK, -1, -1},
                        {2, GAME_MISSION::KILL_BUNKER, -1, -1},
                        {3, GAME_MISSION::DEFENSE_BUNKER, 300, 6},
                        {4, GAME_MISSION::KILL_TANK, -1, -1}};
  for (const Case& c : cases) {
    h.Init({Harness::Config(c.mode, TestMaps::kSmall, 2, "")});
    EXPECT_EQ(R().Mode(), c.mode);
    EXPECT_EQ(R().Mission().mission, c.mission) << c.mode;
    EXPECT_EQ(R().Mission().timeSec, c.timeSec) << c.mode;
    EXPECT_EQ(R().Mission().totalCount, c.totalCount) << c.mode;
    EXPECT_EQ(R().Mission().downNations, std::vector<zorvo::NATION>{zorvo::NATION::U});
  }
}

// --- siege ---

TEST_F(Modes, SiegeCountsBunkersDestroyedByPlayersOnly) {
  auto mission = EmptyMission(GAME_MISSION::KILL_BUNKER, 2);
  mission.upUnits = {Fixed(10, 1, 3)};
  Start(2, mission, 2, TestMaps::kSmall, std::vector<std::string>{"p1"});
  EXPECT_EQ(R().Mode(), 2);
  EXPECT_EQ(Player(9, "stranger", UID::U_Sherman), -1);
  EXPECT_EQ(RefusalOf(9), IoError::CREATE_USER_ERROR_BY_USER_ID);
  int me = Player(1, "p1", UID::U_Sherman);
  auto bunkers = R().Bunkers(kUp);
  ASSERT_EQ(bunkers.size(), 3u);
  int orphanTarget = bunkers[0]->Id();
  // The shot is under way for 500 ms and its shooter is removed meanwhile. The six ticks that
  // follow cover 600 ms, so it lands without a player behind it: the bunker falls but is not
  // counted.
  G().EnqueueDamage(U(me), 4, U(orphanTarget).Hp(), 1000, 0, 500, orphanTarget, 0, 0, false, false);
  GameLoop::Instance().DestroyUser(1, "g1");
  h.Tick(6);
  EXPECT_TRUE(G().GetUnitById(orphanTarget) == nullptr || G().GetUnitById(orphanTarget)->Dead());
  EXPECT_EQ(R().DownCount(), 0);
}

TEST_F(Modes, SiegeIsWonWhenThePlayersDestroyTheTargetOfBunkers) {
  auto mission = EmptyMission(GAME_MISSION::KILL_BUNKER, 2);
  mission.upUnits = {Fixed(10, 1, 3)};
  Start(2, mission, 2, TestMaps::kSmall);
  int me = Player(1, "p1", UID::U_Sherman);
  Kill(me, R().Bunkers(kUp)[0]->Id());
  // Index 0 is a different bunker now, because the destroyed one has left the list.
  Kill(me, R().Bunkers(kUp)[0]->Id());
  EXPECT_EQ(R().DownCount(), 2);
  h.Tick();
  ASSERT_TRUE(R().IsEnded());
  EXPECT_EQ(R().GetWinSide(), kDown);
  // Six seconds is longer than the five after which a computer unit comes back elsewhere, and long
  // enough for the game to be removed. Unlike the lost defence, this removal is announced to the
  // peer.
  h.Tick(60);
  // Bunkers never come back in a siege.
  EXPECT_EQ(h.Count(1, MESSAGE_TYPE::GAME_DESTROY_EVENT), 1u);
}

}  // namespace
}  // namespace battle
