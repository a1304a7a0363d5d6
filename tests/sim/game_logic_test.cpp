/*
 * Drives one game through the harness and checks how queued hits, unit ids, snapshots and peers
 * behave as time advances. A test places units or players, queues hits or sends messages, then
 * calls Tick, which moves the clock on by 100 ms and lets the game apply what is due and send its
 * snapshots. Health, statistics and received messages are read afterwards. Ids come from a first
 * in, first out pool of 1 to 511, and several tests depend on the exact order in which they are
 * handed out.
 */
#include "sim/game_logic.h"

#include <gtest/gtest.h>

#include "core/tile.h"
#include "core/tile_map.h"
#include "net/io_error.h"
#include "net/zorvo/mission_data.h"
#include "sim/battle_harness.h"
#include "sim/mission_builder.h"
#include "sim/modes/io_game_mode.h"
#include "sim/units/base_unit.h"
#include "sim/units/obstacle_unit.h"
#include "sim/units/vuk_user_unit.h"

namespace battle {
namespace {

using zorvo::UID;
constexpr uint8_t kDown = 1;
constexpr uint8_t kUp = 2;
constexpr uint8_t kTurretCannon = 4;

// A game without computer units on a map without bunker points: only the test's units act.
class GameLogicTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(Json(EmptyMission())); }
  // May be called again inside a test to replace the game. Ids and unit references taken before
  // that belong to the old game and must not be used afterwards.
  void Start(const std::string& mission) {
    h.Init({Harness::Config(1, TestMaps::kNoBunkers, 4, mission)});
    h.Tick();
  }
  GameLogic& G() { return h.Game(); }
  IoGameMode& Rules() { return static_cast<IoGameMode&>(G().GetGameMode()); }

  // An idle player unit without a connection.
  int User(UID uid, uint8_t side, int x, int y, const std::string& userId, int rotation = 9000) {
    // Static, so the pointer passed on outlives this call. The one to userId does not when a
    // caller passes a literal, since that makes a temporary string.
    static const std::vector<int32_t> userData{0, 0, 0};
    return G().CreateUnit(static_cast<uint16_t>(uid), side, "P" + userId, 1, &userId, &userData,
                          G().Acquire<VukUserUnit>(), x, y, rotation);
  }
  // A player that joined and started, bypassing the player check.
  int Player(int peer, UID uid, const std::string& userId) {
    h.Join(peer);
    auto req = h.StartMsg(userId, uid);
    G().ProcessStartRequest(peer, req);
    return G().GetUnitIdByPeer(peer);
  }
  // A player through JOIN and START with the player check of the fake API.
  int CheckedPlayer(int peer, UID uid, const std::string& userId) {
    // The player has to be known to the fake API before START is sent, because the check looks it
    // up there.
    h.Api().AddPlayer(userId, uid, 1, 0);
    h.Join(peer);
    h.Start(peer, h.StartMsg(userId, uid));
    return G().GetUnitIdByPeer(peer);
  }
  // A computer unit that comes and goes at once: its id goes back to the pool's tail.
  int PassingNpc() {
    int id = G().CreateUnit(static_cast<uint16_t>(UID::G_RIFLE), kUp, "", 1, nullptr, nullptr,
                            Rules().SpawnLogic().GetUnitByUID(static_cast<uint16_t>(UID::G_RIFLE)), 450, 450, 0);
    G().DestroyUnit(id);
    return id;
  }
  // Dereferences the lookup result, which is null once a unit has been removed, so call it just
  // for ids still in the game. Tests that expect a removal ask GetUnitById instead.
  BaseUnit& U(int id) { return *G().GetUnitById(id); }
  // A radius above 0 makes the hit a splash around x, y, and the tests then pass 0 as target. The
  // attacker must still exist when the hit is queued, though not when it lands.
  void Hit(int attacker, int target, int damage, int elapsed, int radius = 0, int x = 0, int y = 0) {
    G().EnqueueDamage(U(attacker), kTurretCannon, damage, 1000, radius, elapsed, target, x, y, radius > 0, false);
  }

  Harness h;
};

TEST_F(GameLogicTest, AHitIsAppliedInTheFirstTickAtOrAfterItsDueTime) {
  struct Case {
    int elapsed;
    int ticksUntilApplied;
  };
  // With ticks of 100 ms, a hit due after 101 ms misses the tick at 100 and lands in the one at
  // 200, and one due after 250 ms lands at 300. A hit due at once still waits for the next tick.
  const Case cases[] = {{0, 1}, {100, 1}, {101, 2}, {250, 3}};
  int a = User(UID::U_Sherman, kDown, -450, -450, "a");
  int t = User(UID::G_Panzer4, kUp, 450, 450, "t");
  for (const Case& c : cases) {
    // Read afresh for each case because the damage adds up on the same target.
    int before = U(t).Hp();
    Hit(a, t, 10, c.elapsed);
    for (int i = 1; i < c.ticksUntilApplied; ++i) {
      h.Tick();
      EXPECT_EQ(U(t).Hp(), before) << "elapsed " << c.elapsed << " applied early";
    }
    h.Tick();
    EXPECT_EQ(U(t).Hp(), before - 10) << "elapsed " << c.elapsed;
  }
}

TEST_F(GameLogicTest, HitsDueInTheSameTickApplyEarliestFirst) {
  int first = User(UID::U_Sherman, kDown, -450, -450, "first");
  int second = User(UID::U_Sherman, kDown, -350, -450, "second");
  int t = User(UID::G_Panzer4, kUp, 450, 450, "t");
  int hp = U(t).Hp();
  // Both hits fall due within the first 100 ms and either one alone would kill, so the kill
  // statistics show which was applied first. Applying them in queue order would credit "second".
  Hit(second, t, hp, 80);  // queued first, due later
  Hit(first, t, hp, 50);
  h.Tick();
  EXPECT_TRUE(U(t).Dead());
  EXPECT_EQ(Rules().FindUserStat("first")->killTank, 1);
  EXPECT_EQ(Rules().FindUserStat("second")->killTank, 0);
  EXPECT_EQ(Rules().DownCount(), 1);
}

TEST_F(GameLogicTest, AHitWhoseShooterIsGoneStillLandsAndItsKillCountsForNoSide) {
  int a = User(UID::U_Sherman, kDown, -450, -450, "a");
  int t = User(UID::G_Panzer4, kUp, 450, 450, "t");
  // The hit must be queued before the shooter is destroyed, as Hit looks the shooter up. The
  // victim's death is still recorded, but with no shooter left there is no side to credit.
  Hit(a, t, U(t).Hp(), 100);
  G().DestroyUnit(a);
  h.Tick();
  EXPECT_TRUE(U(t).Dead());
  EXPECT_EQ(Rules().DownCount(), 0);
  EXPECT_EQ(Rules().FindUserStat("t")->death, 1);
}

TEST_F(GameLogicTest, OnceTheGameHasEndedDueHitsChangeNoHealth) {
  Start(Json(EmptyMission(zorvo::GAME_MISSION::KILL_TANK, -1, 1)));
  int a = User(UID::U_Sherman, kDown, -450, -450, "a");
  int t = User(UID::G_Panzer4, kUp, 450, 450, "t");
  // Due at 2000 ms, well after the game has ended: the 10 ticks and then 15 more carry the clock
  // to 2500 ms, past the due time.
  Hit(a, t, 10, 2000);
  h.Tick(10);
  // Without this the health check below would prove nothing, since an unfinished game would apply
  // the hit.
  ASSERT_TRUE(G().GetGameMode().IsEnded());
  h.Tick(15);
  EXPECT_EQ(U(t).Hp(), U(t).GetStat().hp());
}

TEST_F(GameLogicTest, ASplashDamagesOnlyUnitsNotOfTheShootersSide) {
  int a = User(UID::U_Sherman, kDown, -450, -450, "a");
  int friendNear = User(UID::U_Sherman, kDown, 50, 50, "f");
  int enemyNear = User(UID::G_Panzer4, kUp, -50, 50, "e");
  int enemyFar = User(UID::G_Panzer4, kUp, 450, 450, "far");
  // The blast is centred on 0, 0 with radius 200. Friend and near enemy both stand about 71 away,
  // so their side is what tells them apart, while the far enemy is about 636 away.
  Hit(a, 0, 100, 100, 200, 0, 0);
  h.Tick();
  EXPECT_EQ(U(friendNear).Hp(), U(friendNear).GetStat().hp());
  EXPECT_LT(U(enemyNear).Hp(), U(enemyNear).GetStat().hp());
  EXPECT_EQ(U(enemyFar).Hp(), U(enemyFar).GetStat().hp());
}

TEST_F(GameLogicTest, ObstaclesTakeIdsFrom512InFileOrderAndAreNeverSent) {
  const auto& obstacles = G().GetObstacles();
  ASSERT_EQ(obstacles.size(), 3u);
  // Obstacles of the map are numbered from just above the pool's last id, 511, so they can't
  // collide with units created during play.
  EXPECT_EQ(obstacles[0]->Id(), 512);
  EXPECT_EQ(obstacles[1]->Id(), 513);
  EXPECT_EQ(obstacles[2]->Id(), 514);
  EXPECT_EQ(obstacles[0]->Name(), "Obstacle512");
  // The grass obstacle conceals its tile; the closed-tile record reached its tile.
  EXPECT_TRUE(G().GetTileMap().GetTile(obstacles[1]->Pos())->Conceal());
  EXPECT_EQ(G().GetTileMap().GetTile(0, 0)->_closed, 3);
  Player(1, UID::U_Sherman, "p1");
  h.Tick();
  auto snap = h.Last<ioengine::GameResponse>(1, MESSAGE_TYPE::GAME);
  ASSERT_EQ(snap.units.size(), 1u);
  EXPECT_LT(snap.units[0].id, 512u);
}

TEST_F(GameLogicTest, WhenAllIdsAreTakenCreationFailsAndFreedIdsReturnLast) {
  std::vector<int> ids;
  for (int i = 0; i < GameLogic::MAX_UNIT_ID; ++i) {
    // Unlike the map's own obstacles, these rocks go through CreateUnit and so use up pool ids.
    ids.push_back(G().CreateUnit(static_cast<uint16_t>(UID::Rock01), 0, "", 1, nullptr, nullptr,
                                 G().Acquire<ObstacleUnit>(), 0, 0, 0));
  }
  EXPECT_EQ(ids.front(), 1);
  EXPECT_EQ(ids.back(), 511);
  EXPECT_EQ(User(UID::U_Sherman, kDown, 0, 0, "late"), -1);
  EXPECT_TRUE(h.LoggedError("IdPool.Acquire failed"));
  G().DestroyUnit(7);
  G().DestroyUnit(3);
  // Freed ids come back in the order they were freed, 7 before 3, not lowest first.
  EXPECT_EQ(User(UID::U_Sherman, kDown, 0, 0, "x"), 7);
  EXPECT_EQ(User(UID::U_Sherman, kDown, 0, 0, "y"), 3);
}

TEST_F(GameLogicTest, AFreedIdComesBackOnlyAfterEveryOtherFreeId) {
  int a = User(UID::U_Sherman, kDown, 0, 0, "a");
  User(UID::U_Sherman, kDown, 0, 0, "b");
  G().DestroyUnit(a);
  // Units a and b took 1 and 2. The freed 1 queues up behind 3 to 511, so the next unit gets 3.
  EXPECT_EQ(User(UID::U_Sherman, kDown, 0, 0, "c"), 3);
  G().DestroyUnit(999);
  EXPECT_TRUE(h.LoggedError("cannot find unit999"));
}

TEST_F(GameLogicTest, NoPositionAndOutOfRangeRotationsAreMended) {
  struct Case {
    int x, y, rotation;
    int wantX, wantY, wantRotation;
  };
  // NO_POSITION in x discards y as well, so 300 becomes 0. A rotation of 36000 is still accepted,
  // and 36001 is the first value to be reset to 0.
  const Case cases[] = {{GameLogic::NO_POSITION, 300, 100, 0, 0, 100},
                        {150, -250, 36001, 150, -250, 0},
                        {150, -250, 36000, 150, -250, 36000}};
  for (const Case& c : cases) {
    int id = User(UID::U_Sherman, kDown, c.x, c.y, "u" + std::to_string(c.rotation), c.rotation);
    EXPECT_EQ(U(id).X(), c.wantX);
    EXPECT_EQ(U(id).Y(), c.wantY);
    // Compared modulo a full turn, so 36000 and 0 count as the same heading.
    EXPECT_EQ(U(id).Rotation() % 36000, c.wantRotation % 36000);
  }
}

TEST_F(GameLogicTest, TheSnapshotCarriesTheServersValuesInTheWireScales) {
  int me = Player(1, UID::U_Sherman, "p1");
  int hurt = User(UID::G_Panzer4, kUp, 250, 250, "hurt", 35999);
  int doomed = User(UID::G_Panzer4, kUp, 450, 450, "doomed");
  int maxHp = U(hurt).GetStat().hp();
  // Leaves exactly one health point, the case where scaling down to the wire range could round a
  // living unit to 0.
  U(hurt).AddDamage(maxHp - 1, false);
  Hit(me, doomed, U(doomed).Hp(), 0);
  h.Tick();
  auto snap = h.Last<ioengine::GameResponse>(1, MESSAGE_TYPE::GAME);
  EXPECT_EQ(snap.timestamp, h.Now());
  EXPECT_EQ(snap.seq, 0u);
  ASSERT_EQ(snap.units.size(), 3u);
  const ioengine::Unit& mine = snap.units[0];
  EXPECT_EQ(mine.id, static_cast<uint32_t>(me));
  EXPECT_EQ(mine.uid, static_cast<uint16_t>(UID::U_Sherman));
  EXPECT_EQ(mine.side, kDown);
  // Full health is sent as 31. The unit with one point left is sent as 1, because 0 marks a dead
  // body.
  EXPECT_EQ(mine.hp, 31u);
  EXPECT_EQ(mine.direction, 90u);
  EXPECT_EQ(mine.x, U(me).X());
  ASSERT_EQ(mine.actions.size(), 1u);
  EXPECT_EQ(mine.actions[0].targetId, static_cast<uint16_t>(doomed));
  EXPECT_EQ(mine.actions[0].hit, 1);
  const ioengine::Unit& low = snap.units[1];
  EXPECT_EQ(low.hp, 1u);
  // Rotation is kept in hundredths of a degree and cut down to whole degrees: 35999 becomes 359,
  // not 360, just as 9000 becomes 90.
  EXPECT_EQ(low.direction, 359u);
  EXPECT_EQ(low.turretDirection, 359u);
  EXPECT_EQ(snap.units[2].hp, 0u);
  // Each action goes out once; the body stays with hp 0 for 5000 ms, then leaves.
  h.Tick();
  snap = h.Last<ioengine::GameResponse>(1, MESSAGE_TYPE::GAME);
  EXPECT_TRUE(snap.units[0].actions.empty());
  EXPECT_EQ(snap.units[2].hp, 0u);
  h.Tick(50);
  snap = h.Last<ioengine::GameResponse>(1, MESSAGE_TYPE::GAME);
  EXPECT_EQ(snap.units.size(), 2u);
  EXPECT_EQ(G().GetUnitById(doomed), nullptr);
}

TEST_F(GameLogicTest, ASnapshotNeverOutgrowsOneFrame) {
  Player(1, UID::U_Sherman, "p1");
  for (int i = 0; i < 150; ++i) {
    int id = G().CreateUnit(static_cast<uint16_t>(UID::Rock01), 0, "", 1, nullptr, nullptr,
                            G().Acquire<ObstacleUnit>(), 0, 0, 0);
    for (int k = 0; k < 3; ++k) U(id).EnqueueAction(4, 0, 10, 10, false);
  }
  h.Tick();  // the recording transport frames into 2048 bytes and fails on overflow
  auto snap = h.Last<ioengine::GameResponse>(1, MESSAGE_TYPE::GAME);
  // The division rounds down to whole units after 15 bytes are set aside. The count uses the bare
  // unit size, so the queued actions take no places away from units.
  EXPECT_EQ(snap.units.size(), (GameLogic::MAX_BODY_SIZE - 15) / ioengine::Unit::PACKED_SIZE);
  EXPECT_TRUE(h.LoggedError("cut to"));
  // Actions of a tick that did not fit are dropped, not sent late.
  h.Tick();
  snap = h.Last<ioengine::GameResponse>(1, MESSAGE_TYPE::GAME);
  for (const auto& u : snap.units) EXPECT_TRUE(u.actions.empty());
}

TEST_F(GameLogicTest, APlayerWhoseBodyWasRemovedGetsNoSnapshotOfAnEmptyGame) {
  int me = Player(1, UID::U_Sherman, "p1");
  int other = User(UID::G_Panzer4, kUp, 450, 450, "o");
  G().DestroyUnit(other);
  Hit(me, me, U(me).Hp(), 0);  // a stray hit of its own
  // One tick for the death, 50 for the 5000 ms the body stays, and one to spare.
  h.Tick(52);
  ASSERT_EQ(G().GetUnitById(me), nullptr);
  EXPECT_EQ(G().UserCount(), 1);
  size_t before = h.Count(1, MESSAGE_TYPE::GAME);
  h.Tick(3);
  EXPECT_EQ(h.Count(1, MESSAGE_TYPE::GAME), before);
}

TEST_F(GameLogicTest, APeerThatLeavesLosesItsUnitAtOnceAndHearsNothingMore) {
  int me = Player(1, UID::U_Sherman, "p1");
  Player(2, UID::G_Panzer4, "p2");
  EXPECT_EQ(G().UserCount(), 2);
  GameLoop::Instance().DestroyUser(1, "g1");
  EXPECT_EQ(G().GetUnitById(me), nullptr);
  EXPECT_EQ(G().UserCount(), 1);
  EXPECT_EQ(Rules().FindUserStat("p1"), nullptr);
  size_t before = h.Count(1, MESSAGE_TYPE::GAME);
  h.Tick(2);
  EXPECT_EQ(h.Count(1, MESSAGE_TYPE::GAME), before);
  // No tick ran before the peer left, so these two ticks account for both snapshots.
  EXPECT_EQ(h.Count(2, MESSAGE_TYPE::GAME), 2u);
}

// Ids come back first in, first out: after enough creations a removed player's id goes to a
// newcomer, and nothing the old peer sends or does may reach the newcomer's unit.
TEST_F(GameLogicTest, APeerWhoseBodyWasRemovedNeverReachesTheUnitThatGetsItsIdNext) {
  for (bool leaves : {false, true}) {
    SCOPED_TRACE(leaves ? "the old peer leaves" : "the old peer starts again");
    Start(Json(EmptyMission()));
    // The harness lives through both rounds, so messages from the first must not be counted in the
    // second.
    h.ClearReceived();
    int old = CheckedPlayer(1, UID::U_Sherman, "p1");
    ASSERT_GT(old, 0);
    Hit(old, old, U(old).Hp(), 0);
    h.Tick(52);  // the death, then the removal of the body 5000 ms later
    ASSERT_EQ(G().GetUnitById(old), nullptr);
    EXPECT_EQ(G().GetUnitIdByPeer(1), -1);
    EXPECT_EQ(G().UserCount(), 1);  // still in the game, without a unit
    // Every other free id is handed out once, so the old one is next.
    int ahead = GameLogic::MAX_UNIT_ID - 1 - static_cast<int>(G().GetUnitList().size());
    for (int i = 0; i < ahead; ++i) ASSERT_NE(PassingNpc(), old);
    int newcomer = CheckedPlayer(2, UID::G_Panzer4, "p2");
    ASSERT_EQ(newcomer, old);
    h.ClearReceived();

    h.Send(2, ioengine::GameRequest(MESSAGE_TYPE::GAME, 5, 27000, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    // Sent after the newcomer's own input, so a leak would overwrite sequence 5 with 900.
    h.Send(1, ioengine::GameRequest(MESSAGE_TYPE::GAME, 900, 9000, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    h.Send(1, ioengine::EndRequest(MESSAGE_TYPE::END));
    h.Tick(5);
    EXPECT_EQ(U(newcomer).Seq(), 5u);
    EXPECT_EQ(h.Count(2, MESSAGE_TYPE::GAME_END_EVENT), 0u);
    // The old peer has no unit: nothing it receives carries the newcomer's input.
    for (const auto& snap : h.All<ioengine::GameResponse>(1, MESSAGE_TYPE::GAME)) EXPECT_EQ(snap.seq, 0u);

    if (leaves) {
      // The peer still counts as a user though its unit is gone, so leaving lowers the count from
      // 2 to 1 and must not take the newcomer's unit along.
      GameLoop::Instance().DestroyUser(1, "g1");
      ASSERT_NE(G().GetUnitById(newcomer), nullptr);
      EXPECT_EQ(G().GetUnitIdByPeer(2), newcomer);
      EXPECT_EQ(G().UserCount(), 1);
    } else {
      size_t errors = h.Count(1, MESSAGE_TYPE::ERROR_EVENT);
      // Joins again on the same connection, which first takes the peer out of the game, then has
      // to yield a fresh id rather than the one now in use.
      int again = CheckedPlayer(1, UID::U_Sherman, "p1");
      EXPECT_EQ(h.Count(1, MESSAGE_TYPE::ERROR_EVENT), errors);
      EXPECT_GT(again, 0);
      EXPECT_NE(again, newcomer);
      EXPECT_EQ(G().GetUnitIdByPeer(2), newcomer);
      EXPECT_EQ(G().UserCount(), 2);
    }
  }
}

TEST_F(GameLogicTest, StartTellsEveryPlayerTheNewListOfPlayers) {
  Player(1, UID::U_Sherman, "p1");
  int second = Player(2, UID::G_Panzer4, "p2");
  auto start = h.Last<ioengine::StartResponse>(2, MESSAGE_TYPE::START);
  EXPECT_EQ(start.id, second);
  EXPECT_EQ(start.side, kUp);
  EXPECT_TRUE(h.InGame(2));
  // Read from the peer that was already playing, to show that it hears of the newcomer without
  // asking.
  auto users = h.Last<ioengine::UserEvent>(1, MESSAGE_TYPE::USER_EVENT);
  ASSERT_EQ(users.users.size(), 2u);
  EXPECT_EQ(users.users[1].id, second);
  EXPECT_EQ(users.users[1].name, "Tester");
  EXPECT_TRUE(users.users[1].userData.empty());
}

}  // namespace
}  // namespace battle
