/*
 * Checks which analytics event each Analytics call sends, by reading the list kept by the local
 * analytics service. A table pairs a call with the event name and the exact values expected. The
 * loop clears the list, makes the call and compares the single event left. Values are compared
 * with their order, key spelling and kind, so renaming or reordering a field fails here.
 */
#include "backend/analytics.h"

#include <gtest/gtest.h>

#include "platform/engine_fixture.h"
#include "platform/services/services.h"

namespace {

using t2::services::AnalyticsEnum;
using t2::services::AnalyticsEvent;
using t2::services::AnalyticsValue;
using t2::services::Services;
using Values = std::vector<std::pair<std::string, AnalyticsValue>>;

// An enum value carries its type name, number and text. Here the text comes from zorvo::Name,
// while the other enums in the table are spelled out by hand, which pins their numbers too.
AnalyticsValue Uid(zorvo::UID u) {
  return AnalyticsEnum{"UID", static_cast<int64_t>(u), std::string(zorvo::Name(u))};
}
AnalyticsValue Sid(zorvo::SID s) {
  return AnalyticsEnum{"SID", static_cast<int64_t>(s), std::string(zorvo::Name(s))};
}
// Fixes the kind to a 32-bit integer, so a value sent as text, a bool or an enum does not compare
// equal.
AnalyticsValue I(int32_t v) { return v; }

class AnalyticsTest : public t2::test::EngineTest {
 protected:
  // Reads the service's list on each call, so a test sees the events sent since the last Clear.
  const std::vector<AnalyticsEvent>& Events() { return Services::LocalAnalytics()->Events(); }
};

TEST_F(AnalyticsTest, EachOperationSendsOneEventWithItsValuesInOrderAndOfTheirKinds) {
  const auto tank = zorvo::UID::U_Greyhound;
  const auto bomb = zorvo::SID::BOMB1;
  const auto mine = zorvo::SID::MINE;
  UserStat stats;
  // The five counters all differ, so two fields swapped in an event would show up as a mismatch.
  stats.KillSoldier = 4;
  stats.KillTank = 3;
  stats.KillBunker = 2;
  stats.Life = 1;
  stats.Death = 5;
  const AnalyticsValue gold = AnalyticsEnum{"ItemType", 3, "Gold"};
  const AnalyticsValue stageSource = AnalyticsEnum{"RewardSource", 3, "Stage"};
  // The call is wrapped in a function so that it runs inside the loop, after the list is cleared,
  // and not while the table is built. The name is a separate column because it can differ from the
  // method: StartMultiplay is expected to send StartStage, with a Server value in place of Major
  // and Minor.
  struct Case {
    std::function<void()> call;
    std::string name;
    Values values;
  };
  // Stage ids are split before sending: 1003005 gives Major 3 and Minor 5, and 1002001 gives Major
  // 2 and Minor 1. The leading difficulty digit is not sent.
  const std::vector<Case> cases = {
      {[&] { Analytics::UpgradeUnit(tank, 5, 1, 900, 30); },
       "UpgradeUnit",
       {{"Uid", Uid(tank)},
        {"Level", I(5)},
        {"PLevel", I(1)},
        {"GoldBalance", I(900)},
        {"ExpBalance", I(30)}}},
      {[&] {
         // One item element becomes two values: its type as an enum and its amount, 50, as Count.
         Analytics::Reward(RewardSource::Stage, ItemElement{ItemType::Gold, 50});
       },
       "Reward",
       {{"Source", stageSource}, {"ItemType", gold}, {"Count", I(50)}}},
      {[&] { Analytics::UnitReward(RewardSource::Gacha, tank, 1); },
       "UnitReward",
       {{"Source", AnalyticsEnum{"RewardSource", 12, "Gacha"}},
        {"Uid", Uid(tank)},
        {"Count", I(1)}}},
      {[&] { Analytics::Promotion(tank, 9, 2, 14); },
       "Promotion",
       {{"Uid", Uid(tank)}, {"Level", I(9)}, {"PLevel", I(2)}, {"PointBalance", I(14)}}},
      {[&] {
         // The item is what the draw cost or involved in this call; its amount, 300, is sent as
         // Count after the unit.
         Analytics::Gacha(tank, ItemElement{ItemType::Gold, 300});
       },
       "Gacha",
       {{"Uid", Uid(tank)}, {"ItemType", gold}, {"Count", I(300)}}},
      {[&] { Analytics::Achievement("WatchAds", 2); },
       "Achievement",
       {{"Id", AnalyticsValue(std::string("WatchAds"))}, {"Level", I(2)}}},
      {[&] { Analytics::StartStage(1003005, true, tank, bomb, mine); },
       "StartStage",
       {{"Major", I(3)},
        {"Minor", I(5)},
        {"Retry", AnalyticsValue(true)},
        {"Uid", Uid(tank)},
        {"Sid1", Sid(bomb)},
        {"Sid2", Sid(mine)}}},
      {[&] { Analytics::EndStage(1002001, stats, 3, tank, 95); },
       "EndStage",
       {{"Major", I(2)},
        {"Minor", I(1)},
        {"Rating", I(3)},
        {"Uid", Uid(tank)},
        {"KillSoldier", I(4)},
        {"KillTank", I(3)},
        {"KillBunker", I(2)},
        {"Life", I(1)},
        {"Death", I(5)},
        {"playtime", I(95)}}},
      {[&] { Analytics::StartMultiplay("game-7", tank, bomb, mine); },
       "StartStage",
       {{"Server", AnalyticsValue(std::string("game-7"))},
        {"Uid", Uid(tank)},
        {"Sid1", Sid(bomb)},
        {"Sid2", Sid(mine)}}},
      {[&] { Analytics::EndMultiplay("game-7", tank, stats, 300); },
       "EndMultiplay",
       {{"Server", AnalyticsValue(std::string("game-7"))},
        {"Uid", Uid(tank)},
        {"KillSoldier", I(4)},
        {"KillTank", I(3)},
        {"KillBunker", I(2)},
        {"Life", I(1)},
        {"Death", I(5)},
        {"Playtime", I(300)}}},
      {[&] { Analytics::LevelUpUser(12, 1, 2, 3); },
       "LevelUpUser",
       {{"Level", I(12)}, {"GoldBalance", I(1)}, {"GemBalance", I(2)}, {"ExpBalance", I(3)}}},
      {[&] { Analytics::UpgradeFactory(FactoryType::GoldMine, 4); },
       "UpgradeFactory",
       {{"Type", AnalyticsEnum{"FactoryType", 2, "GoldMine"}}, {"Level", I(4)}}},
      {[&] { Analytics::ModeStatus(GameModeId::Multiplay, PlayStatus::Win, tank); },
       "ModeStatus",
       {{"Mode", AnalyticsEnum{"GameModeId", 3, "Multiplay"}},
        {"Status", AnalyticsEnum{"PlayStatus", 4, "Win"}},
        {"Uid", Uid(tank)}}},
  };
  for (const Case& c : cases) {
    // Without this the events of earlier cases would still be in the list and the size check would
    // fail from the second case on.
    Services::LocalAnalytics()->Clear();
    c.call();
    // An assertion that stops the test, because the next lines read element 0.
    ASSERT_EQ(Events().size(), 1u) << c.name;
    EXPECT_EQ(Events()[0].name, c.name);
    EXPECT_EQ(Events()[0].values, c.values) << c.name;
  }
}

// A source of None is dropped whole, rather than sent with an empty source. The list is not
// cleared first, so the test relies on starting with no events.
TEST_F(AnalyticsTest, ARewardFromNoSourceSendsNothing) {
  Analytics::Reward(RewardSource::None, ItemElement{ItemType::Gem, 5});
  EXPECT_TRUE(Events().empty());
}

}  // namespace
