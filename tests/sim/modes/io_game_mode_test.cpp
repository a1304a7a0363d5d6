/*
 * Plays short battles through the game loop and checks the common rules: the player check of a
 * START, admission, kill counts, scores, units coming back, and the end of a game with its result
 * report. A test starts a battle from a mission, brings players in by JOIN and START, places
 * computer units by hand and queues hits that kill. Ticks of 100 ms move the game time, while
 * answers from the fake API arrive in their own time, so tests tick for the first and use WaitFor
 * for the second. Several tests run many battles on one harness and clear the received events in
 * between, so that counts and last events belong to the present case.
 */
#include "sim/modes/io_game_mode.h"

#include <gtest/gtest.h>

#include "net/io_error.h"
#include "net/zorvo/game_end_data.h"
#include "net/zorvo/mission_data.h"
#include "net/zorvo/user_stat.h"
#include "sim/battle_harness.h"
#include "sim/mission_builder.h"
#include "sim/units/base_unit.h"
#include "sim/units/vuk_user_unit.h"

namespace battle {
namespace {

using zorvo::GAME_MISSION;
using zorvo::SID;
using zorvo::UID;
constexpr uint8_t kDown = 1;
constexpr uint8_t kUp = 2;

class Rules : public ::testing::Test {
 protected:
  void Start(const zorvo::GameMission& mission, int mode = 1, int map = TestMaps::kNoBunkers, int maxUsers = 6,
             std::optional<std::vector<std::string>> invited = std::nullopt) {
    if (invited) {
      GameLoop::Instance().Init([this](int peer, IPacket& msg) { Recorded(peer, msg); }, {}, {}, nullptr);
    }
    // Start may be called repeatedly in one test: each call puts a new battle with the same id g1
    // in place of the last one.
    h.Init({Harness::Config(mode, map, maxUsers, Json(mission))});
    if (invited) {
      // Invited players come with a game made on request.
      GameLoop::Instance().Destroy();
      GameLoop::Instance().CreateGameLogic(std::string("g1"), mode, map, maxUsers, invited, Json(mission));
    }
    h.Tick();
  }
  void Recorded(int, IPacket&) {}
  GameLogic& G() { return h.Game(); }
  // Needs a live game. Tests that go on past the removal copy what they need, such as the end
  // time, beforehand.
  IoGameMode& R() { return static_cast<IoGameMode&>(G().GetGameMode()); }
  BaseUnit& U(int id) { return *G().GetUnitById(id); }

  // A player through JOIN and START with the player check of the fake API.
  int Player(int peer, const std::string& userId, UID uid, uint8_t side = 0) {
    // The record has level 1 and promotion 0, matching the level and the zeros sent in the START,
    // so a refusal comes from the admission rules and not from the player check.
    h.Api().AddPlayer(userId, uid, 1, 0);
    h.Join(peer);
    h.Start(peer, h.StartMsg(userId, uid, 1, {0, 0, 0}, side));
    // Gives -1 if the START was refused.
    return G().GetUnitIdByPeer(peer);
  }
  // A computer unit of the kind's own class (idle on a map without bunker points).
  int Npc(UID uid, uint8_t side, int x, int y) {
    // Created at level 2, which lets the comeback test tell that a unit returns with its own
    // level.
    return G().CreateUnit(static_cast<uint16_t>(uid), side, "", 2, nullptr, nullptr,
                          R().SpawnLogic().GetUnitByUID(static_cast<uint16_t>(uid)), x, y, 9000);
  }
  // Ticks until the rules report the end (at most `limit` ticks).
  void TickUntilEnded(int limit) {
    // Stops at the first tick that shows the end, while the rules object still exists. It may also
    // give up at the limit, so callers assert IsEnded afterwards.
    for (int i = 0; i < limit && !R().IsEnded(); ++i) h.Tick();
  }
  void Kill(int attacker, int target) {
    // Damage of the target's whole Hp with no delay: the tick lands the hit and updates count and
    // scores. The end follows in a later tick.
    G().EnqueueDamage(U(attacker), 4, U(target).Hp(), 1000, 0, 0, target, 0, 0, false, false);
    h.Tick();
  }
  ioengine::ErrorEvent LastError(int peer) { return h.Last<ioengine::ErrorEvent>(peer, MESSAGE_TYPE::ERROR_EVENT); }

  Harness h;
};

// --- the player check of a START ---

TEST_F(Rules, ThePlayerCheckRefusesWhatThePlayerRecordDoesNotHold) {
  Start(EmptyMission());
  // The two players differ in promotion alone, 2 against 3. User data {2, 1, 2} holds the
  // promotion and then the two skills, and so fits alice but not bob.
  h.Api().AddPlayer("alice", UID::U_Sherman, 3, 2, SID::AP, SID::HE);
  h.Api().AddPlayer("bob", UID::U_Sherman, 3, 3, SID::AP, SID::HE);
  struct Case {
    std::string name;
    std::string userId;
    UID uid;
    int level;
    std::vector<int32_t> userData;
    // With 0 the fake API answers from its records; any other status is sent back together with
    // scriptedBody.
    int scriptedStatus;
    std::string scriptedBody;
    int code;  // 0: admitted
    std::string message;
  };
  // Messages name the recorded value first and the requested one second: level 4 against a record
  // of 3 gives "3,4". Without user data nothing follows the comma.
  const Case cases[] = {
      {"admitted", "alice", UID::U_Sherman, 3, {2, 1, 2}, 0, "", 0, ""},
      {"http status", "alice", UID::U_Sherman, 3, {2, 1, 2}, 404, "", 404, "Not Found"},
      {"other id", "alice", UID::U_Sherman, 3, {2, 1, 2}, 200, R"({"Id":"mallory","Units":{}})",
       IoError::INVALID_USER_ID_ERROR, "user id mismatch"},
      {"unit not owned", "alice", UID::G_Tiger, 3, {2, 1, 2}, 0, "", IoError::INVALID_UID_ERROR, "38"},
      {"level", "alice", UID::U_Sherman, 4, {2, 1, 2}, 0, "", IoError::INVALID_UNIT_LEVEL_ERROR, "3,4"},
      {"promotion", "bob", UID::U_Sherman, 3, {2, 1, 2}, 0, "", IoError::INVALID_UNIT_PLV_ERROR, "3,2"},
      {"no user data", "alice", UID::U_Sherman, 3, {}, 0, "", IoError::INVALID_UNIT_PLV_ERROR, "2,"},
      {"other skill", "alice", UID::U_Sherman, 3, {2, 1, 5}, 0, "", IoError::INVALID_UNIT_PLV_ERROR, "skill 2: 2,5"},
      {"skill past MAX", "alice", UID::U_Sherman, 3, {2, 1, 21}, 0, "", IoError::INVALID_UNIT_PLV_ERROR,
       "skill 2: 2,21"},
      {"reply without units", "alice", UID::U_Sherman, 3, {2, 1, 2}, 200, R"({"Id":"alice"})",
       IoError::INTERNAL_SERVER_ERROR, "get-user reply without units"},
      {"unreadable reply", "alice", UID::U_Sherman, 3, {2, 1, 2}, 200, "{oops", IoError::INTERNAL_SERVER_ERROR,
       "get-user reply unreadable"},
  };
  // A new peer for each case keeps LastError from returning the refusal of the case before.
  int peer = 1;
  for (const Case& c : cases) {
    // Set in every round, also with 0, so no case depends on the script of the one before it.
    h.Api().ScriptGetUser(c.scriptedStatus, c.scriptedBody);
    h.Join(peer);
    h.Start(peer, h.StartMsg(c.userId, c.uid, c.level, c.userData));
    if (c.code == 0) {
      EXPECT_EQ(h.Count(peer, MESSAGE_TYPE::START), 1u) << c.name;
      EXPECT_NE(G().GetUnitIdByPeer(peer), -1) << c.name;
    } else {
      auto err = LastError(peer);
      EXPECT_EQ(err.errorCode, c.code) << c.name;
      EXPECT_EQ(err.errorMessage, c.message) << c.name;
      EXPECT_EQ(G().GetUnitIdByPeer(peer), -1) << c.name;
    }
    ++peer;
  }
  // Logged errors must not contain a user id, neither the one from the request nor the one from
  // the API's reply.
  for (const std::string& line : h.Errors()) {
    EXPECT_EQ(line.find("alice"), std::string::npos) << line;
    EXPECT_EQ(line.find("mallory"), std::string::npos) << line;
  }
}

TEST_F(Rules, AStartIsRefusedWhileThePeersCheckIsUnderWayOrItsUnitLives) {
  Start(EmptyMission());
  h.Api().AddPlayer("alice", UID::U_Sherman, 1, 0);
  h.Join(1);
  auto req = h.StartMsg("alice", UID::U_Sherman);
  h.Send(1, req);
  // The check for the first START is still open, so the second is refused at once and does not
  // cause another call to the API.
  h.Send(1, req);
  EXPECT_EQ(LastError(1).errorCode, IoError::CREATE_USER_ERROR);
  ASSERT_TRUE(h.WaitFor([&] { return h.Count(1, MESSAGE_TYPE::START) == 1; }));
  // Now the player's unit lives. The refusal makes two errors in all, while the API was still
  // asked once.
  h.Send(1, req);
  EXPECT_EQ(h.Count(1, MESSAGE_TYPE::ERROR_EVENT), 2u);
  EXPECT_EQ(h.Api().GetUserCalls(), 1);
}

TEST_F(Rules, APeerThatLeavesDuringItsCheckGetsNoUnit) {
  Start(EmptyMission());
  h.Api().AddPlayer("alice", UID::U_Sherman, 1, 0);
  h.Join(1);
  h.Send(1, h.StartMsg("alice", UID::U_Sherman));
  // The user goes before the answer to its check is dealt with, so that answer finds nobody to
  // create a unit for.
  GameLoop::Instance().DestroyUser(1, "g1");
  ASSERT_TRUE(h.WaitFor([&] { return h.Api().GetUserCalls() == 1; }));
  // The condition is never true, so this uses up its whole time limit and gives a late unit the
  // chance to appear.
  h.WaitFor([] { return false; }, 200);
  EXPECT_EQ(h.Count(1, MESSAGE_TYPE::START), 0u);
  EXPECT_TRUE(G().GetUnitList().empty());
}

TEST_F(Rules, APlayersNameIsCutToTheLobbysLength) {
  Start(EmptyMission());
  h.Api().AddPlayer("alice", UID::U_Sherman, 1, 0);
  h.Join(1);
  std::string longName;
  for (int i = 0; i < 40; ++i) longName += "\xC3\x84";  // a two-byte letter
  h.Start(1, h.StartMsg("alice", UID::U_Sherman, 1, {0, 0, 0}, 0, longName));
  auto users = h.Last<ioengine::UserEvent>(1, MESSAGE_TYPE::USER_EVENT);
  ASSERT_EQ(users.users.size(), 1u);
  // The size counts bytes: 80 went in and 24 are left, which is twelve whole letters with none
  // split.
  EXPECT_EQ(users.users[0].name.size(), 24u);
}

TEST_F(Rules, ANewPlayerUnitSendsItsFreshScoreToItsOwnPeer) {
  Start(EmptyMission());
  int id = Player(1, "alice", UID::U_Sherman);
  ASSERT_GT(id, 0);
  ASSERT_EQ(h.Count(1, MESSAGE_TYPE::USER_STAT_EVENT), 1u);
  auto stat = zorvo::FromJson<zorvo::UserStat>(
      h.Last<ioengine::UserStatEvent>(1, MESSAGE_TYPE::USER_STAT_EVENT).userStatData);
  EXPECT_EQ(stat.id, id);
  EXPECT_EQ(stat.userId, "alice");
  EXPECT_EQ(stat.death, 0);
}

// --- admission ---

TEST_F(Rules, TheNationOfTheUnitMustBelongToTheRequestedSide) {
  Start(EmptyMission());
  struct Case {
    UID uid;
    uint8_t side;
    bool admitted;
    uint8_t placedOn;
  };
  // Side 5 is not a side and is treated like 0: the unit goes where its nation belongs. A side
  // that exists but does not fit the nation is refused.
  const Case cases[] = {{UID::G_Tiger, kDown, false, 0},
                        {UID::U_Sherman, kUp, false, 0},
                        {UID::U_Sherman, kDown, true, kDown},
                        {UID::G_Tiger, 0, true, kUp},
                        {UID::G_Tiger, 5, true, kUp}};
  int peer = 1;
  for (const Case& c : cases) {
    std::string user = "n" + std::to_string(peer);
    int id = Player(peer, user, c.uid, c.side);
    if (c.admitted) {
      ASSERT_NE(id, -1);
      EXPECT_EQ(U(id).Side(), c.placedOn);
      EXPECT_EQ(U(id).Rotation(), c.placedOn == kDown ? 9000 : 27000);
    } else {
      EXPECT_EQ(id, -1);
      auto err = LastError(peer);
      EXPECT_EQ(err.errorCode, IoError::CREATE_USER_ERROR);
      EXPECT_EQ(err.errorMessage, "create user unit error: -104");
    }
    ++peer;
  }
  EXPECT_TRUE(h.LoggedError("CreateUserUnit failed by Nation 2"));
  EXPECT_TRUE(h.LoggedError("CreateUserUnit failed by Nation 3"));
}

TEST_F(Rules, APlayerWithoutLivesLeftIsRefused) {
  Start(EmptyMission(GAME_MISSION::KILL_TANK, -1, -1, 3));
  int id = Player(1, "alice", UID::U_Sherman);
  // Written straight into the score, because losing the last life in play would report the player
  // and drop the score.
  R().FindUserStat("alice")->life = 0;
  // The direct call skips the START and its player check, so the refusal comes back as a return
  // value instead of an error event.
  EXPECT_EQ(R().CreateUserUnit("alice", static_cast<uint16_t>(UID::U_Sherman), kDown, "a", 1, {0}),
            IoError::CREATE_USER_ERROR_BY_LIFE);
  EXPECT_TRUE(h.LoggedError("CreateUserUnit failed by Life"));
  // The refusal leaves the unit the player already has in place.
  EXPECT_NE(G().GetUnitById(id), nullptr);
}

// --- ends ---

TEST_F(Rules, TheGameEndsAtItsTargetOrTimeLimit) {
  struct Case {
    std::string name;
    int total;
    int timeSec;
    int kills;
    int hitElapsed;
    // A value of 0 means no winner, which is what a time limit gives here when the target was not
    // reached.
    uint8_t winSide;
    size_t destroyEvents;
  };
  // In "both at once" the kill lands in the tick before the time limit, and both are seen together.
  const Case cases[] = {{"target", 2, -1, 2, 0, kDown, 1},
                        {"time", -1, 2, 0, 0, 0, 1},
                        {"target not reached by time", 5, 2, 1, 0, 0, 1},
                        {"both at once", 1, 1, 1, 800, kDown, 2}};
  for (const Case& c : cases) {
    Start(EmptyMission(GAME_MISSION::KILL_TANK, c.total, c.timeSec));
    int me = Player(1, "p-" + c.name, UID::U_Sherman);
    // Start ran one tick of 100 ms, so the battle was created that long before now.
    int64_t created = h.Now() - 100;
    for (int k = 0; k < c.kills; ++k) {
      int t = Npc(UID::G_Panzer4, kUp, 450, 450 - 100 * k);
      G().EnqueueDamage(U(me), 4, U(t).Hp(), 1000, 0, c.hitElapsed, t, 0, 0, false, false);
    }
    TickUntilEnded(30);
    ASSERT_TRUE(R().IsEnded()) << c.name;
    if (c.kills > 0 && c.total <= c.kills) {
      // Hits land from the next tick on; the rules see the count in the tick after.
      int64_t landed = std::max(created + 100 + c.hitElapsed, created + 200);
      // For "target" the hits land 200 ms after creation and the end is stamped at 300. For "both
      // at once" the hit lands at 100 + 800 = 900, which puts the end at 1000, exactly the limit
      // of one second.
      EXPECT_EQ(R().EndedTimestamp(), landed + 100) << c.name;
    }
    // With one kill out of five the clock decides, and the end is stamped 2000 ms after creation.
    if (c.total > c.kills) {
      EXPECT_EQ(R().EndedTimestamp(), created + c.timeSec * 1000) << c.name;
    }
    EXPECT_EQ(R().GetWinSide(), c.winSide) << c.name;
    // Copied because the rules object goes away with the game. The loop below stops a tick short
    // of the removal, so the game must still be there, and the single tick after it must remove it
    // and send the event.
    int64_t ended = R().EndedTimestamp();
    while (h.Now() + 100 < ended + IoGameMode::DESTROY_TIME) h.Tick();
    EXPECT_NE(GameLoop::Instance().FindGame("g1"), nullptr) << c.name;
    EXPECT_EQ(h.Count(1, MESSAGE_TYPE::GAME_DESTROY_EVENT), 0u) << c.name;
    h.Tick();
    EXPECT_EQ(GameLoop::Instance().FindGame("g1"), nullptr) << c.name;
    EXPECT_EQ(h.Count(1, MESSAGE_TYPE::GAME_DESTROY_EVENT), c.destroyEvents) << c.name;
    h.ClearReceived();
  }
}

TEST_F(Rules, TheDestroyEventReachesEveryPeerInTheRemovalTickWhileTheWallClockRunsAhead) {
  // Each lead is shorter than a tick. Removal has to follow the game's own time, so a clock
  // running ahead may neither move it to another tick nor cost a peer its event.
  for (int64_t lead : {1, 5, 50}) {
    SCOPED_TRACE(lead);
    Start(EmptyMission(GAME_MISSION::KILL_TANK, -1, 1));
    Player(1, "p1-" + std::to_string(lead), UID::U_Sherman);
    Player(2, "p2-" + std::to_string(lead), UID::G_Panzer4);
    h.ClearReceived();
    h.SetClockLead(lead);
    TickUntilEnded(30);
    ASSERT_TRUE(R().IsEnded());
    int64_t ended = R().EndedTimestamp();
    // The loop looks for the game before each tick and so stops right after the one that removed
    // it, which makes h.Now() the time of removal.
    for (int i = 0; i < 60 && GameLoop::Instance().FindGame("g1") != nullptr; ++i) h.Tick();
    h.SetClockLead(0);
    EXPECT_EQ(GameLoop::Instance().FindGame("g1"), nullptr);
    EXPECT_EQ(h.Now(), ended + IoGameMode::DESTROY_TIME);
    for (int peer : {1, 2}) EXPECT_EQ(h.Count(peer, MESSAGE_TYPE::GAME_DESTROY_EVENT), 1u) << peer;
  }
}

TEST_F(Rules, WithoutGameDataTheDefaultMissionNeverEndsByItself) {
  h.Init({Harness::Config(1, TestMaps::kSmall, 4, "")});
  h.Tick(100);
  IoGameMode& rules = R();
  EXPECT_FALSE(rules.IsEnded());
  EXPECT_EQ(rules.Mission().mission, GAME_MISSION::KILL_TANK);
  EXPECT_EQ(rules.Mission().life, -1);
  // 25 computer slots per side split 12, 3, 3, 3, 3, plus 6 bunkers on each side.
  EXPECT_EQ(rules.Mission().downUnits[0].count, 12);
  EXPECT_EQ(rules.Mission().downUnits[1].count, 3);
  // The map has two bunker points a side: the other bunkers go to free tiles around them.
  EXPECT_EQ(rules.Bunkers(kDown).size(), 6u);
  EXPECT_EQ(rules.Bunkers(kUp).size(), 6u);
}

TEST_F(Rules, ASplashThatKillsTwoPassesTheTarget) {
  Start(EmptyMission(GAME_MISSION::KILL_TANK, 2));
  int me = Player(1, "p1", UID::U_Sherman);
  int a = Npc(UID::G_Panzer4, kUp, 0, 0);
  int b = Npc(UID::G_Panzer4, kUp, 50, 0);
  // One Hp is left to each unit, so the blast kills both even if only part of its damage reaches
  // them.
  U(a).AddDamage(U(a).Hp() - 1, false);
  U(b).AddDamage(U(b).Hp() - 1, false);
  // This hit has no target unit: it goes off at x 25, halfway between the two units, and strikes
  // whatever is in its range.
  G().EnqueueDamage(U(me), 4, 500, 1000, 300, 0, 0, 25, 0, true, false);
  h.Tick();
  EXPECT_EQ(R().DownCount(), 2);
  // The count is already at the target, but the rules judge it in the next tick.
  EXPECT_FALSE(R().IsEnded());
  h.Tick();
  EXPECT_TRUE(R().IsEnded());
  EXPECT_EQ(R().GetWinSide(), kDown);
}

// --- deaths ---

TEST_F(Rules, MissionsCountTheirOwnKindOfVictim) {
  struct Case {
    GAME_MISSION mission;
    UID victim;
    int counted;
  };
  // Tank missions skip bunkers and bunker missions skip tanks, whereas KILL_ENEMY takes soldiers
  // and bunkers alike. NONE counts nothing.
  const Case cases[] = {{GAME_MISSION::KILL_TANK, UID::G_Panzer4, 1},  {GAME_MISSION::KILL_TANK, UID::MGBunker, 0},
                        {GAME_MISSION::KILL_ENEMY, UID::MGBunker, 1}, {GAME_MISSION::KILL_ENEMY, UID::G_RIFLE, 1},
                        {GAME_MISSION::KILL_BUNKER, UID::G_Tiger, 0},  {GAME_MISSION::KILL_BUNKER, UID::MGBunker, 1},
                        {GAME_MISSION::NONE, UID::G_Tiger, 0}};
  for (const Case& c : cases) {
    Start(EmptyMission(c.mission));
    int me = Player(1, "p1", UID::U_Sherman);
    int t = Npc(c.victim, kUp, 450, 450);
    Kill(me, t);
    EXPECT_EQ(R().DownCount(), c.counted) << static_cast<int>(c.mission) << "/" << static_cast<int>(c.victim);
    // The event is sent for a death that does not count as well, with the count unchanged.
    auto ev = zorvo::FromJson<zorvo::MissionData>(h.Last<ioengine::MissionEvent>(1, MESSAGE_TYPE::MISSION_EVENT).missionData);
    EXPECT_EQ(ev.downCount, c.counted);
    EXPECT_EQ(ev.deadUid, static_cast<uint16_t>(c.victim));
    EXPECT_TRUE(ev.attackerIsUser);
    h.ClearReceived();
  }
}

TEST_F(Rules, ScoresFollowKillsAndDeaths) {
  Start(EmptyMission(GAME_MISSION::KILL_ENEMY, -1, -1, 5));
  int me = Player(1, "p1", UID::U_Sherman);
  int foe = Player(2, "p2", UID::G_Panzer4);
  Kill(me, Npc(UID::G_RIFLE, kUp, 400, 400));
  Kill(me, Npc(UID::MGBunker, kUp, 300, 400));
  Kill(me, foe);
  auto mine = zorvo::FromJson<zorvo::UserStat>(h.Last<ioengine::UserStatEvent>(1, MESSAGE_TYPE::USER_STAT_EVENT).userStatData);
  EXPECT_EQ(mine.killSoldier, 1);
  EXPECT_EQ(mine.killBunker, 1);
  EXPECT_EQ(mine.killTank, 1);
  EXPECT_EQ(mine.userId, "p1");
  auto theirs = zorvo::FromJson<zorvo::UserStat>(h.Last<ioengine::UserStatEvent>(2, MESSAGE_TYPE::USER_STAT_EVENT).userStatData);
  EXPECT_EQ(theirs.death, 1);
  // One death takes one of the five lives.
  EXPECT_EQ(theirs.life, 4);
}

TEST_F(Rules, AComputerUnitComesBackAfterFiveSecondsAsItsTierAndLevel) {
  Start(EmptyMission());
  int me = Player(1, "p1", UID::U_Sherman);
  int t = Npc(UID::G_Panzer4, kUp, 450, 450);
  Kill(me, t);
  const size_t afterDeath = G().GetUnitList().size();
  // The death was in the tick run by Kill. Another 48 ticks make 4800 ms, still short of the five
  // seconds, and the three after them pass it.
  h.Tick(48);
  EXPECT_EQ(G().GetUnitList().size(), afterDeath);
  h.Tick(3);
  // The old id is gone for good: a new unit takes the place of the dead one.
  ASSERT_EQ(G().GetUnitById(t) == nullptr ? 1 : 0, 1);
  // The player is on DOWN, so a unit found on UP must be the one that came back.
  BaseUnit* back = R().GetUnitList(kUp).empty() ? nullptr : R().GetUnitList(kUp).back();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Tier(), 2);
  EXPECT_EQ(back->Level(), 2);
  EXPECT_FALSE(back->IsUser());
}

TEST_F(Rules, NothingComesBackOnceTheGameHasEnded) {
  Start(EmptyMission(GAME_MISSION::KILL_TANK, 1));
  int me = Player(1, "p1", UID::U_Sherman);
  Kill(me, Npc(UID::G_Panzer4, kUp, 450, 450));
  // Few enough ticks that the ended game has not been removed, so its rules can still be asked.
  h.Tick(39);
  ASSERT_TRUE(R().IsEnded());
  EXPECT_TRUE(R().GetUnitList(kUp).empty());
}

// --- results ---

TEST_F(Rules, EndGivesThePlayerItsCurrentResultAndTheGameGoesOn) {
  Start(EmptyMission());
  int me = Player(1, "p1", UID::U_Sherman);
  h.Send(1, ioengine::EndRequest(MESSAGE_TYPE::END));
  // Read without waiting: the answer is built from the present scores, and no report goes to the
  // API.
  auto end = zorvo::FromJson<zorvo::GameEndData>(h.Last<ioengine::GameEndEvent>(1, MESSAGE_TYPE::GAME_END_EVENT).endData);
  EXPECT_EQ(end.rewardData, "");
  ASSERT_EQ(end.userStats.size(), 1u);
  EXPECT_EQ(end.userStats[0].id, me);
  EXPECT_TRUE(h.Api().Reports().empty());
  EXPECT_NE(G().GetUnitById(me), nullptr);
}

TEST_F(Rules, APlayerWhoseBodyWasRemovedBeforeItStartsAgainStillGetsTheResult) {
  Start(EmptyMission(GAME_MISSION::KILL_TANK, 1));
  int waiting = Player(1, "p1", UID::U_Sherman);
  int other = Player(2, "p2", UID::G_Panzer4);
  int npc = Npc(UID::G_Panzer4, kUp, 450, 450);
  // The killer is a computer unit, and its kill leaves the target of 1 open. The game therefore
  // runs on long enough for the body to be removed.
  Kill(npc, waiting);
  h.Tick(52);  // the body goes 5000 ms after the death; p1 has not started again
  ASSERT_EQ(G().GetUnitById(waiting), nullptr);
  // This kill by a player reaches the target and ends the game.
  Kill(other, Npc(UID::U_Sherman, kDown, -450, -450));
  h.Tick();
  ASSERT_TRUE(h.WaitFor([&] { return h.Count(1, MESSAGE_TYPE::GAME_END_EVENT) && h.Count(2, MESSAGE_TYPE::GAME_END_EVENT); }));
  auto end = zorvo::FromJson<zorvo::GameEndData>(h.Last<ioengine::GameEndEvent>(1, MESSAGE_TYPE::GAME_END_EVENT).endData);
  EXPECT_FALSE(end.rewardData.empty());
  bool listed = false;
  // The score outlives the unit: it is found under the removed unit's id, with its one death.
  for (const auto& s : end.userStats) listed |= s.id == waiting && s.userId == "p1" && s.death == 1;
  EXPECT_TRUE(listed);
}

TEST_F(Rules, TheEndOfTheGameReportsEveryScoreAndEachPlayerSeesOnlyItsOwnUserId) {
  Start(EmptyMission(GAME_MISSION::KILL_TANK, 1));
  int me = Player(1, "p1", UID::U_Sherman);
  Player(2, "p2", UID::G_Panzer4);
  Kill(me, Npc(UID::G_Panzer4, kUp, 450, 450));
  // Kill has brought the count to the target; this tick lets the rules see it and send the report.
  h.Tick();
  ASSERT_TRUE(h.WaitFor([&] { return h.Count(1, MESSAGE_TYPE::GAME_END_EVENT) && h.Count(2, MESSAGE_TYPE::GAME_END_EVENT); }));
  auto reports = h.Api().Reports();
  ASSERT_EQ(reports.size(), 1u);
  const auto& end = reports[0]["GameEnd"];
  EXPECT_EQ(end["Id"], "g1");
  EXPECT_EQ(end["Mode"], 1);
  EXPECT_EQ(end["DownCount"], 1);
  EXPECT_EQ(end["WinSide"], 1);
  ASSERT_EQ(end["UserStats"].size(), 2u);
  // The report to the API keeps all user ids, unlike the events sent to players.
  EXPECT_EQ(end["UserStats"][0]["UserId"], "p1");
  EXPECT_EQ(end["UserStats"][0]["KillTank"], 1);
  for (int peer : {1, 2}) {
    auto data = zorvo::FromJson<zorvo::GameEndData>(h.Last<ioengine::GameEndEvent>(peer, MESSAGE_TYPE::GAME_END_EVENT).endData);
    EXPECT_EQ(data.rewardData, "match-1");
    ASSERT_EQ(data.userStats.size(), 2u);
    for (const auto& s : data.userStats) {
      // Each player receives both scores, but the user id is blanked in the entry that belongs to
      // the other unit.
      EXPECT_EQ(s.userId, s.id == G().GetUnitIdByPeer(peer) ? "p" + std::to_string(peer) : "") << peer;
    }
  }
  // The scores are gone once the result has been handed out.
  EXPECT_TRUE(R().UserStats().empty());
}

TEST_F(Rules, ARefusedOrFailedReportIsAnErrorToEachListedPlayer) {
  struct Case {
    int status;
    bool result;
    int code;
    std::string message;
  };
  // The first report is received but turned down in the reply's body. The second fails by its HTTP
  // status, and its true result changes nothing.
  const Case cases[] = {{200, false, IoError::INVALID_GAME_END_ERROR, "PostGameEndAck.Result error"},
                        {500, true, IoError::INTERNAL_SERVER_ERROR, "PostGameEndAck error: 500"}};
  for (const Case& c : cases) {
    h.Api().ScriptGameEnd(c.status, c.result);
    Start(EmptyMission(GAME_MISSION::KILL_TANK, -1, 1));
    Player(1, "p1", UID::U_Sherman);
    // Ten ticks on top of the one in Start reach the limit of one second, so the game ends and
    // reports.
    h.Tick(10);
    ASSERT_TRUE(h.WaitFor([&] { return h.Count(1, MESSAGE_TYPE::ERROR_EVENT) > 0; }));
    EXPECT_EQ(LastError(1).errorCode, c.code);
    EXPECT_EQ(LastError(1).errorMessage, c.message);
    h.ClearReceived();
  }
}

TEST_F(Rules, TheLastLifeReportsThatPlayerAtOnce) {
  Start(EmptyMission(GAME_MISSION::KILL_TANK, -1, -1, 1));
  int foe = Player(2, "p2", UID::G_Panzer4);
  int me = Player(1, "p1", UID::U_Sherman);
  Kill(foe, me);
  ASSERT_TRUE(h.WaitFor([&] { return h.Count(1, MESSAGE_TYPE::GAME_END_EVENT) > 0; }));
  // The mission has neither target nor time limit, so this report comes from the lost life and not
  // from an end of the game.
  ASSERT_EQ(h.Api().Reports().size(), 1u);
  EXPECT_EQ(h.Api().Reports()[0]["GameEnd"]["UserStats"][0]["UserId"], "p1");
  EXPECT_EQ(R().FindUserStat("p1"), nullptr);
  // A later START finds no score and comes back with full lives.
  h.Tick(51);
  // After those 51 ticks the dead unit has been removed and no longer blocks a START from this
  // peer.
  h.Start(1, h.StartMsg("p1", UID::U_Sherman));
  ASSERT_NE(R().FindUserStat("p1"), nullptr);
  EXPECT_EQ(R().FindUserStat("p1")->life, 1);
}

TEST_F(Rules, AResultArrivingAfterTheGameWasRemovedStillReachesThePlayer) {
  Start(EmptyMission(GAME_MISSION::KILL_TANK, -1, 1));
  Player(1, "p1", UID::U_Sherman);
  // Held back before the game ends, so the report is still unanswered when the game is removed.
  h.Api().HoldGameEnd(true);
  h.Tick(10);
  ASSERT_TRUE(R().IsEnded());
  // Long enough to remove the ended game while its report waits for the answer.
  h.Tick(41);
  ASSERT_EQ(GameLoop::Instance().FindGame("g1"), nullptr);
  h.Api().HoldGameEnd(false);
  ASSERT_TRUE(h.WaitFor([&] { return h.Count(1, MESSAGE_TYPE::GAME_END_EVENT) > 0; }));
  auto data = zorvo::FromJson<zorvo::GameEndData>(h.Last<ioengine::GameEndEvent>(1, MESSAGE_TYPE::GAME_END_EVENT).endData);
  EXPECT_EQ(data.gameId, "g1");
  EXPECT_EQ(data.rewardData, "match-1");
  // The game's values as they were when it was removed.
  EXPECT_EQ(data.elapsedTimeSec, 5);
}

TEST_F(Rules, AResultForAGameOfAnEarlierStartOfTheMatchRootGoesNowhere) {
  Start(EmptyMission(GAME_MISSION::KILL_TANK, -1, 1));
  Player(1, "p1", UID::U_Sherman);
  h.Api().HoldGameEnd(true);
  h.Tick(10);
  ASSERT_TRUE(R().IsEnded());
  // A new battle on the same transport, with the same game id and peer key.
  Start(EmptyMission());
  // Drops what the first battle sent, so an end event counted below could come only from the late
  // answer.
  h.ClearReceived();
  // Game id and peer key are the same in both battles, so an answer matched by these alone would
  // reach the player of the new one.
  h.Api().HoldGameEnd(false);
  h.WaitFor([] { return false; }, 300);
  EXPECT_EQ(h.Count(1, MESSAGE_TYPE::GAME_END_EVENT), 0u);
}

TEST_F(Rules, APlayerCheckAnsweredAfterTheGameWasRemovedIsDropped) {
  Start(EmptyMission(GAME_MISSION::KILL_TANK, -1, 1));
  h.Api().AddPlayer("p1", UID::U_Sherman, 1, 0);
  h.Join(1);
  h.Send(1, h.StartMsg("p1", UID::U_Sherman));
  // Removes the game while the player check is open. Its answer must then cause neither a unit nor
  // an error event.
  GameLoop::Instance().Destroy();
  ASSERT_TRUE(h.WaitFor([&] { return h.Api().GetUserCalls() == 1; }));
  h.WaitFor([] { return false; }, 200);
  EXPECT_EQ(h.Count(1, MESSAGE_TYPE::START), 0u);
  EXPECT_EQ(h.Count(1, MESSAGE_TYPE::ERROR_EVENT), 0u);
}

TEST_F(Rules, GameListInfoCountsPlayersByPower) {
  Start(EmptyMission(), 1, TestMaps::kNoBunkers, 5);
  Player(1, "p1", UID::U_Sherman);
  Player(2, "p2", UID::G_Panzer4);
  Player(3, "p3", UID::G_Tiger);
  auto info = zorvo::FromJson<zorvo::GameInfoData>(G().GetInfoData());
  EXPECT_EQ(info.alliesUserCount, 1);
  EXPECT_EQ(info.axisUserCount, 2);
  // Half of the five places, rounded down.
  EXPECT_EQ(info.alliesTotalUserCount, 2);
}

TEST_F(Rules, ComputerUnitsHeadForTheEnemysBunkersOrTheirOwnBunkerPoints) {
  // The mission brings no units but the map has bunker points, so the first waypoint has to come
  // from a point.
  h.Init({Harness::Config(1, TestMaps::kSmall, 4, Json(EmptyMission()))});
  h.Tick();
  auto toUp = R().GetNextWaypoint(kDown);
  ASSERT_TRUE(toUp.has_value());
  EXPECT_EQ(toUp->_y, -250);  // no UP bunker lives: a DOWN bunker point
  int bunker = Npc(UID::MGBunker, kUp, 350, 250);
  (void)bunker;
  // The same question again: a living enemy bunker now goes before the points, and its own
  // position is the waypoint.
  toUp = R().GetNextWaypoint(kDown);
  ASSERT_TRUE(toUp.has_value());
  EXPECT_EQ(toUp->_x, 350);
  EXPECT_EQ(toUp->_y, 250);
}

}  // namespace
}  // namespace battle
