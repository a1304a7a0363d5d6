/*
 * Drives the lobby's achievement and storage windows through button presses and checks what the
 * player sees against Global::User, Global::Static and the record. A test first shapes the user
 * with Change, then opens a window and reads its rows or cells by scene path. A claim passes from
 * the row's button through a claim-achievement request back to the row's level, so the tests wait
 * frames for that level before they check rewards, texts and effects. Logs, analytics events and
 * the journal accumulate, which is why some are cleared just before the press under test.
 */
#include <gtest/gtest.h>

#include "backend/helper.h"
#include "client/lobby/achievement_window.h"
#include "client/lobby/lang.h"
#include "client/lobby/lobby_fixture.h"
#include "client/lobby/lobby_manager.h"
#include "client/lobby/particle_effects_library.h"
#include "client/lobby/storage_window.h"
#include "client/lobby/widgets.h"

namespace t2::test {
namespace {

class AchievementTest : public LobbyWindowTest {
 protected:
  static constexpr const char* LIST = "Canvas/AchievementWindow(Clone)/Window/List/Viewport/Content";

  // Must run after Change, since the rows are read right after opening. DrawGacha has the highest
  // value of the types with a row, so its value doubles as the expected row count; Row relies on
  // this when it turns a type into index value - 1.
  bool OpenWindow() {
    if (!Press("Canvas/Buttons/Achievement")) return false;
    Frame();
    return ChildrenAt(LIST).size() == static_cast<size_t>(AchievementType::DrawGacha);
  }
  // The row of `type`: one row per type in value order.
  static engine::Object& Row(AchievementType type) { return *ChildrenAt(LIST).at(static_cast<size_t>(type) - 1); }
  // Indexed by the level already reached: at Lv 0 the entry [0] holds the target and reward of the
  // next claim, at Lv 1 the entry [1].
  static const std::vector<AchievementRewardElement>& Levels(AchievementType type) {
    return Global::Static.AchievementTable.at(type).Rewards;
  }
  static bool Claimable(engine::Object& row) { return row.Find("Button")->Get<engine::Button>()->interactable; }
};

TEST_F(AchievementTest, AClaimReportsItsRewardOnceAndMovesToTheNextTarget) {
  const auto type = AchievementType::ObtainStar;
  const auto& levels = Levels(type);
  // The second half of the test reads levels[1], so a table with a single level has to stop here.
  ASSERT_GE(levels.size(), 2u);
  // The count sits exactly on the first target, the smallest value that may be claimed. With a
  // target of 10 the bar reads "10 / 10" before the claim.
  Change([&](::User& u) { u.Achievements[type] = AchievementElement{0, levels[0].Target, type}; });
  ASSERT_TRUE(OpenWindow());
  engine::Object& row = Row(type);
  EXPECT_TRUE(Claimable(row));
  EXPECT_EQ(row.Find("Bar")->Get<ProgressBar>()->Description(), N0(levels[0].Target) + " / " + N0(levels[0].Target));
  EXPECT_EQ(RichTextAt(std::string(LIST) + "/" + row.Name() + "/Reward").empty(), false);
  // A row whose progress was left alone stays locked, so the button state follows its own
  // achievement and not the window as a whole.
  EXPECT_FALSE(Claimable(Row(AchievementType::DrawGacha)));

  // Cleared after the window is open, so the events counted below come from the claim alone.
  services::Services::LocalAnalytics()->Clear();
  ASSERT_TRUE(Press(*row.Find("Button")));
  // The level changes some frames after the press, so the test waits for it instead of for a fixed
  // number of frames. The extra frame after it lets the row's widgets catch up before their texts
  // are read.
  ASSERT_TRUE(FramesUntil([&] { return row.Get<AchievementButton>()->Achievement().Lv == 1; }));
  Frame();
  EXPECT_EQ(RequestsTo("claim-achievement"), 1u);
  const auto rewards = Events("Reward");
  ASSERT_EQ(rewards.size(), 1u);
  EXPECT_EQ(std::get<services::AnalyticsEnum>(*rewards[0].Find("Source")).name, "Achievement");
  EXPECT_EQ(Events("Achievement").size(), 1u);
  // The next level: its target in the text and the bar, its reward, not yet reached.
  EXPECT_EQ(TextOf(*row.Find("Description")),
            [&] {
              // The three characters of "{0}" give way to the formatted target. If the text had no
              // placeholder, find would return npos and replace would throw, failing the test.
              std::string t = Lang::Get("detail_ObtainStar");
              t.replace(t.find("{0}"), 3, N0(levels[1].Target));
              return t;
            }());
  // Claiming does not use up the count: with targets 10 and 30 the bar goes from "10 / 10" to "10
  // / 30".
  EXPECT_EQ(row.Find("Bar")->Get<ProgressBar>()->Description(), N0(levels[0].Target) + " / " + N0(levels[1].Target));
  EXPECT_EQ(row.Find("Reward")->Get<engine::Text>()->text,
            Helper::SpriteName(levels[1].Reward.Type) + " " + N0(levels[1].Reward.Count));
  // Written as a comparison because the table decides: targets 10 and 30 lock the button, while
  // two equal targets would leave it open for another claim.
  EXPECT_EQ(Claimable(row), levels[0].Target >= levels[1].Target);
  // The client's own copy must match the record in both places a claim touches, the storage that
  // was paid and the achievement that moved on.
  const ::User record = Record();
  EXPECT_EQ(Global::User.Storage, record.Storage);
  EXPECT_EQ(Global::User.Achievements.at(type), record.Achievements.at(type));
  EXPECT_EQ(Logged("not exist Lang key:"), 0u);
}

TEST_F(AchievementTest, AnAchievementPastItsLastLevelIsCompleteWithoutHintOrClaim) {
  const auto type = AchievementType::UseEnergy;
  // Levels count from zero, so the size of the list is the first level without an entry. With 5
  // rewards the last valid index is 4 and this user stands at 5.
  const auto last = static_cast<int32_t>(Levels(type).size());
  Change([&](::User& u) {
    // The other counts go to zero so that the hint can depend only on the finished achievement.
    // Its own count of 1 << 30 is huge on purpose: a large count alone must not bring back the
    // hint or the claim.
    for (auto& [t, a] : u.Achievements) a.Count = 0;
    u.Achievements[type] = AchievementElement{last, 1 << 30, type};
  });
  EXPECT_FALSE(LobbyManager::AchievementHint(Global::User, Global::Static));
  ASSERT_TRUE(OpenWindow());
  engine::Object& row = Row(type);
  EXPECT_TRUE(row.Get<AchievementButton>()->Complete());
  EXPECT_FALSE(Claimable(row));
  EXPECT_EQ(row.Find("Bar")->Get<ProgressBar>()->Description(), Lang::Get("achievement complete"));
  EXPECT_EQ(TextOf(*row.Find("Reward")), "");
  // Calls the handler directly, past the disabled button, to show that the handler itself refuses.
  // The three frames give a wrongly sent request time to be counted.
  row.Get<AchievementButton>()->OnClick();
  Frames(3);
  EXPECT_EQ(RequestsTo("claim-achievement"), 0u);
}

TEST_F(AchievementTest, AClaimBurstsAtItsButtonAndItsRewardFliesToTheHeaderWhichThenShowsTheRecord) {
  // An achievement whose first level pays a balance the header shows as a plain number.
  AchievementType type = AchievementType::None;
  // Takes the first match in table order, so the test does not depend on which achievement pays
  // gold or gems. The empty check comes first because Rewards[0] is read right after it.
  for (const auto& [t, list] : Global::Static.AchievementTable)
    if (!list.Rewards.empty() && (list.Rewards[0].Reward.Type == ItemType::Gold || list.Rewards[0].Reward.Type == ItemType::Gem)) {
      type = t;
      break;
    }
  ASSERT_NE(type, AchievementType::None);
  const ItemElement reward = Levels(type)[0].Reward;
  Change([&](::User& u) {
    for (auto& [t, a] : u.Achievements) a.Count = 0;
    u.Achievements[type] = AchievementElement{0, Levels(type)[0].Target, type};
  });
  LobbyManager* lobby = LobbyManager::Instance;
  ASSERT_NE(lobby, nullptr);
  // The header has to show the changed user before its text is kept as the "before" value.
  lobby->UpdateUI();
  engine::Object& balance = *lobby->TrailTarget(reward.Type);
  const std::string before = TextOf(balance);
  engine::Object* hint = Find("Canvas/Buttons/Achievement/Hint");
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->ActiveSelf());
  ASSERT_TRUE(OpenWindow());
  engine::Object& row = Row(type);
  // Taken before the press, as the start of the flight is compared with it to within 0.01.
  const engine::Vec3 from = LobbyManager::ShownAt(row);
  World().Journal().Clear();
  ASSERT_TRUE(Press(*row.Find("Button")));
  ASSERT_TRUE(FramesUntil([&] { return row.Get<AchievementButton>()->Achievement().Lv == 1; }));
  ASSERT_EQ(Effects(&row, "MagicNovaBlue").size(), 1u);
  ASSERT_EQ(Effects(nullptr, "StarTrail").size(), 1u);
  // The flight started where the button shows.
  const auto trails = Starts("PE_StarTrail");
  ASSERT_EQ(trails.size(), 1u);
  EXPECT_NEAR(trails[0]->position.x, from.x, 0.01);
  EXPECT_NEAR(trails[0]->position.y, from.y, 0.01);
  // The flight must last at least 1 - 1/60 - 0.000001, about 0.98333 s, counted from this moment.
  const double flownFrom = trails[0]->time;
  // The header waits for the flight.
  const std::string after = N0(Record().Storage.at(reward.Type));
  // If both texts were equal, the checks that the header waits and then changes would prove
  // nothing.
  ASSERT_NE(before, after);
  EXPECT_EQ(TextOf(balance), before);
  ASSERT_TRUE(FramesUntil([&] { return Effects(nullptr, "StarTrail").empty(); }));
  // Within the frame the flight ends in (the tween counts the frame it starts in).
  EXPECT_GE(World().Time().time - flownFrom, 1.0 - 1.0 / 60 - 1e-6);
  EXPECT_EQ(TextOf(balance), after);
  // Compared with the rule and not with false, because the same count may already reach the next
  // target.
  EXPECT_EQ(hint->ActiveSelf(), LobbyManager::AchievementHint(Global::User, Global::Static));
  // The burst at the button goes after its lifetime.
  Seconds(ParticleEffectsLibrary::GlobalAccess->ParticleEffectLifetimes.at(static_cast<size_t>(EffectId::MagicNovaBlue)));
  EXPECT_TRUE(Effects(&row, "MagicNovaBlue").empty());
  EXPECT_EQ(RequestsTo("claim-achievement"), 1u);
}

class StorageTest : public LobbyWindowTest {
 protected:
  static constexpr const char* LIST = "Canvas/StorageWindow(Clone)/Window/List/Viewport/Content";
};

TEST_F(StorageTest, TheStorageListsEveryHeldConsumableInTypeOrder) {
  struct Case {
    std::map<ItemType, int32_t> held;
    std::vector<std::pair<ItemType, std::string>> shown;
  };
  // The first case has only zero counts and gold, which must give an empty list. The second is
  // written out of order and expects Bomb1, Repair, Box1, with the zero SkipAds left out.
  const std::vector<Case> cases = {
      {{{ItemType::SkipAds, 0}, {ItemType::Bomb1, 0}, {ItemType::Box1, 0}, {ItemType::Gold, 900}}, {}},
      {{{ItemType::Repair, 1500}, {ItemType::Bomb1, 2}, {ItemType::SkipAds, 0}, {ItemType::Box1, 1}},
       {{ItemType::Bomb1, "2"}, {ItemType::Repair, N0(1500)}, {ItemType::Box1, "1"}}},
  };
  for (const Case& c : cases) {
    Change([&](::User& u) {
      // Clears the whole range of types first, so nothing from the starting user or the previous
      // case adds a cell.
      for (int t = static_cast<int>(ItemType::SkipAds); t <= static_cast<int>(ItemType::Box1); ++t)
        u.Storage.erase(static_cast<ItemType>(t));
      for (const auto& [type, count] : c.held) u.Storage[type] = count;
    });
    ASSERT_TRUE(Press("Canvas/Buttons/Storage"));
    Frame();
    const auto cells = ChildrenAt(LIST);
    // Has to stop the test on a mismatch, since the loop uses the cell index to read c.shown.
    ASSERT_EQ(cells.size(), c.shown.size());
    for (size_t i = 0; i < cells.size(); ++i) {
      EXPECT_EQ(TextOf(*cells[i]->Find("Name")), Lang::Get("item_" + std::string(Name(c.shown[i].first))));
      EXPECT_EQ(TextOf(*cells[i]->Find("Count")), c.shown[i].second);
      EXPECT_EQ(cells[i]->Find("Icon")->Get<engine::Image>()->sprite.path,
                "Textures/Icons/" + std::string(Name(c.shown[i].first)));
    }
    // The window must be gone before the next case, or its path could find the old list.
    ASSERT_TRUE(Press("Canvas/StorageWindow(Clone)/Window/Close"));
    Frame();
    EXPECT_EQ(Find("Canvas/StorageWindow(Clone)"), nullptr);
  }
  EXPECT_EQ(Logged("not exist Lang key:"), 0u);
}

}  // namespace
}  // namespace t2::test
