/*
 * Checks the lobby's reward popup: what each entry shows, which effects and analytics reports it
 * starts, and how it closes. Most tests hand it parameters directly through Open(), which goes by
 * way of the PopupManager; the last two reach it by claiming a full random box from the API
 * server. Entries follow the order of the parameters, rewards first and units after them, and the
 * tests index them by that order. The claim test also compares the popup with the player's record
 * before and after, and then with the header balances.
 */
#include "client/lobby/reward_window.h"

#include <gtest/gtest.h>

#include "backend/helper.h"
#include "client/battle/unit_controller.h"
#include "client/lobby/common/popup_manager.h"
#include "client/lobby/go_instances.h"
#include "client/lobby/lang.h"
#include "client/lobby/random_box.h"
#include "client/lobby/lobby_fixture.h"
#include "client/lobby/lobby_manager.h"
#include "client/lobby/particle_effects_library.h"
#include "client/lobby/widgets.h"

namespace t2::test {
namespace {

class RewardWindowTest : public LobbyWindowTest {
 protected:
  static constexpr const char* POPUP = "Canvas/RewardWindow(Clone)";

  // Opens the popup with a callback that counts closings, then runs one frame before the entries
  // are read. Returns null when there is no PopupManager; the returned pointer must not be used
  // once the popup has closed.
  engine::Object* Open(RewardParams params) {
    PopupManager* pm = GoInstances::PopupManager();
    engine::Object* popup = pm ? pm->Open("RewardWindow", std::any(std::move(params)), [this](const std::any&) { ++closed; }) : nullptr;
    Frame();
    return popup;
  }
  // A direct listing of the entry objects, so an item that was skipped leaves no gap and the
  // following entries move up.
  static std::vector<engine::Object*> Entries() { return ChildrenAt(std::string(POPUP) + "/Window/Parent"); }
  // Closings seen by the callback in Open(). gtest builds a new fixture for each test, so it
  // starts at 0.
  int closed = 0;
};

// The defaults describe a plain reward: a multiple of 1 shows no mark, and a rating of -1 shows no
// stars.
RewardElement Reward(ItemType type, int32_t count, int32_t multiple = 1, bool first = false, int32_t rating = -1) {
  RewardElement r;
  r.Item = {type, count};
  r.Multiple = multiple;
  r.IsFirst = first;
  r.Rating = rating;
  return r;
}

TEST_F(RewardWindowTest, EachRewardShowsItsAmountMarksAndStars) {
  struct Case {
    RewardElement reward;
    std::string count;
    bool multipleShown;
    std::string multiple;
    bool firstShown, starsShown;
    int32_t stars;
  };
  // The amount shown is already multiplied: 50 with a multiple of 2 reads "100" beside "x 2". A
  // first clear hides the stars even with a rating of 3, and a rating of 0 shows none.
  const std::vector<Case> cases = {
      {Reward(ItemType::Gold, 50, 2), "100", true, "x 2", false, false, 0},
      {Reward(ItemType::Gem, 1500), N0(1500), false, "", false, false, 0},
      {Reward(ItemType::Exp, 30, 1, true, 3), "30", false, "", true, false, 0},
      {Reward(ItemType::Gold, 10, 1, false, 3), "10", false, "", false, true, 3},
      {Reward(ItemType::Gold, 10, 1, false, 0), "10", false, "", false, false, 0},
  };
  RewardParams params{RewardSource::Stage, {}, std::nullopt};
  for (const Case& c : cases) params.Rewards.push_back(c.reward);
  // Drops events recorded while the lobby started, so the count below covers this popup alone.
  services::Services::LocalAnalytics()->Clear();
  ASSERT_NE(Open(params), nullptr);
  const auto entries = Entries();
  ASSERT_EQ(entries.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const engine::Object& e = *entries[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(TextOf(*e.Find("Name")), Lang::Get(Name(c.reward.Item.Type)));
    EXPECT_EQ(TextOf(*e.Find("Count")), c.count);
    EXPECT_EQ(Shown(e, "MultipleBg"), c.multipleShown);
    // The label's text matters only while its background is shown; the cases without a multiple
    // leave it unchecked.
    if (c.multipleShown) {
      EXPECT_EQ(TextOf(*e.Find("MultipleBg/Multiple")), c.multiple);
    }
    EXPECT_EQ(Shown(e, "First"), c.firstShown);
    EXPECT_EQ(Shown(e, "Stars"), c.starsShown);
    if (c.starsShown) {
      EXPECT_EQ(e.Find("Stars")->Get<StarRating>()->Rating(), c.stars);
    }
    EXPECT_EQ(e.Find("Icon")->Get<engine::Image>()->sprite.path,
              "Textures/Icons/" + std::string(Name(c.reward.Item.Type)));
  }
  // One report per reward, with the popup's source and the item as granted before the multiple.
  const auto reports = Events("Reward");
  ASSERT_EQ(reports.size(), cases.size());
  EXPECT_EQ(std::get<services::AnalyticsEnum>(*reports[0].Find("Source")).name, "Stage");
  EXPECT_EQ(Logged("not exist Lang key:"), 0u);
}

TEST_F(RewardWindowTest, UnitEntriesSkipNoUnitAndShowPointsOrMileage) {
  // The last two numbers are mileage and points: 0 and 3 show as "x3" with a point bar, while 2500
  // and 0 below show as mileage.
  GachaRewardItem points{zorvo::UID::U_Greyhound, true, 0, 3};
  GachaRewardItem none{zorvo::UID::NONE, false, 0, 1};
  GachaRewardItem mileage{zorvo::UID::U_Sherman, false, 2500, 0};
  services::Services::LocalAnalytics()->Clear();
  ASSERT_NE(Open({RewardSource::Stage, {}, std::vector<GachaRewardItem>{points, none, mileage}}), nullptr);
  const auto entries = Entries();
  // Three items go in and two entries come out, because the one with UID::NONE is skipped. The
  // mileage item therefore sits at index 1.
  ASSERT_EQ(entries.size(), 2u);
  const engine::Object& p = *entries[0];
  EXPECT_EQ(TextOf(*p.Find("Name")), Lang::Get("unit_U_Greyhound"));
  EXPECT_TRUE(Shown(p, "CountObj"));
  EXPECT_EQ(TextOf(*p.Find("CountObj/Count")), "x3");
  EXPECT_TRUE(Shown(p, "PointBar"));
  EXPECT_FALSE(Shown(p, "Mileage"));
  const ::Unit& owned = Global::User.Units.at(zorvo::UID::U_Greyhound);
  // The bar measures points against the promotion row after the unit's current level, so a unit at
  // level 2 is compared with row 3.
  const auto& row = Global::Static.PromotionTable.at(static_cast<size_t>(owned.Plv + 1));
  EXPECT_EQ(p.Find("PointBar")->Get<ProgressBar>()->Description(), N0(owned.Point) + " / " + N0(row.Point));
  // The model stands still: its presenter is off, and it turns backward.
  const engine::Object* model = p.Get<UnitRewardItem>()->Model();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->LocalScale().x, UnitRewardItem::MODEL_SCALE);
  for (const UnitController* c : model->GetAllInChildren<UnitController>(true)) EXPECT_FALSE(c->Enabled());
  EXPECT_TRUE(model->Get<Rotator>()->ReverseY);

  const engine::Object& m = *entries[1];
  EXPECT_FALSE(Shown(m, "CountObj"));
  EXPECT_FALSE(Shown(m, "PointBar"));
  EXPECT_TRUE(Shown(m, "Mileage"));
  EXPECT_EQ(m.Find("Mileage")->Get<engine::Text>()->text, Helper::SpriteName(ItemType::Mileage) + " " + N0(2500));
  // The skipped item is not reported either.
  EXPECT_EQ(Events("UnitReward").size(), 2u);
}

TEST_F(RewardWindowTest, CelebrationsPlayUnderThePopupAndItsEntriesAndGoWithThem) {
  const ParticleEffectsLibrary& lib = *ParticleEffectsLibrary::GlobalAccess;
  // Lifetimes are stored by position, with the effect's id as the index.
  auto lifetime = [&](EffectId id) { return lib.ParticleEffectLifetimes.at(static_cast<size_t>(id)); };
  ASSERT_GT(lifetime(EffectId::StarPoof), 0);
  // The timed steps below need this order: the bursts must be gone while the popup's own effect
  // still plays.
  ASSERT_GT(lifetime(EffectId::StarFieldSimple), lifetime(EffectId::StarPoof));
  // A star burst for a multiple, a first clear and a positive rating, each on its own.
  struct Case {
    RewardElement reward;
    size_t poofs;
  };
  // A reward earns one burst for each mark it has. Gem with a multiple of 2 and a first clear gets
  // 2, while a rating of 0 earns none.
  const std::vector<Case> cases = {
      {Reward(ItemType::Gold, 50, 2), 1},        {Reward(ItemType::Exp, 30, 1, true), 1},
      {Reward(ItemType::Gold, 10, 1, false, 3), 1}, {Reward(ItemType::Gem, 10, 2, true), 2},
      {Reward(ItemType::Gold, 10, 1, false, 0), 0}, {Reward(ItemType::Gold, 10), 0},
  };
  // The first unit is a whole one and the second only adds points, which decides which of the two
  // gets a zone wall.
  RewardParams params{RewardSource::Stage, {}, std::vector<GachaRewardItem>{{zorvo::UID::U_Sherman, false, 0, 1},
                                                                             {zorvo::UID::U_Greyhound, true, 0, 3}}};
  for (const Case& c : cases) params.Rewards.push_back(c.reward);
  // Starts are counted from the journal, so earlier ones have to be cleared first.
  World().Journal().Clear();
  engine::Object* popup = Open(params);
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(Effects(popup, "StarFieldSimple").size(), 1u);
  EXPECT_EQ(Starts(std::string(POPUP) + "/PE_StarFieldSimple").size(), 1u);
  const auto entries = Entries();
  ASSERT_EQ(entries.size(), cases.size() + 2);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Effects(entries[i], "StarPoof").size(), cases[i].poofs);
    EXPECT_TRUE(Effects(entries[i], "BasicZoneWallPurple").empty());
  }
  // The sum over the cases above: 1 + 1 + 1 + 2 + 0 + 0 = 5.
  EXPECT_EQ(Starts("/PE_StarPoof").size(), 5u);
  // A whole unit stands on its zone wall; a unit's points have none.
  const engine::Object& whole = *entries[cases.size()];
  const auto walls = Effects(&whole, "BasicZoneWallPurple");
  ASSERT_EQ(walls.size(), 1u);
  EXPECT_EQ(whole.Get<UnitRewardItem>()->Effect(), walls[0]);
  EXPECT_EQ(walls[0]->LocalPosition().y, -80);
  EXPECT_EQ(walls[0]->LocalPosition().z, -1);
  EXPECT_EQ(walls[0]->LocalScale().x, 300);
  EXPECT_EQ(walls[0]->LocalScale().y, 100);
  EXPECT_TRUE(Effects(entries[cases.size() + 1], "BasicZoneWallPurple").empty());
  EXPECT_EQ(entries[cases.size() + 1]->Get<UnitRewardItem>()->Effect(), nullptr);

  // The bursts end after their lifetimes; the wall stays until the popup closes.
  const engine::ObjectRef wall = walls[0]->Ref();
  Seconds(lifetime(EffectId::StarPoof) + 0.1);
  for (engine::Object* e : entries) EXPECT_TRUE(Effects(e, "StarPoof").empty());
  EXPECT_EQ(Effects(popup, "StarFieldSimple").size(), 1u);
  // Adds up with the wait before it to the longer lifetime plus 0.1 s. With lifetimes of 2 and 5
  // s, that is 2.1 + 3 = 5.1 s.
  Seconds(lifetime(EffectId::StarFieldSimple) - lifetime(EffectId::StarPoof));
  EXPECT_TRUE(Effects(popup, "StarFieldSimple").empty());
  EXPECT_TRUE(wall.Get());
  ASSERT_TRUE(Press(std::string(POPUP) + "/Window/Ok"));
  Frame();
  EXPECT_EQ(Find(POPUP), nullptr);
  EXPECT_FALSE(wall.Get());
}

TEST_F(RewardWindowTest, TheButtonClosesThePopupOnceAndAnyOtherArgumentShowsNothing) {
  ASSERT_NE(Open({RewardSource::Box, {Reward(ItemType::Gold, 5)}, std::nullopt}), nullptr);
  ASSERT_TRUE(Press(std::string(POPUP) + "/Window/Ok"));
  Frame();
  EXPECT_EQ(Find(POPUP), nullptr);
  EXPECT_EQ(closed, 1);

  PopupManager* pm = GoInstances::PopupManager();
  // The popup looks for RewardParams inside the std::any. A bare list of rewards is another type,
  // so the popup opens without entries and logs the reason once.
  ASSERT_NE(pm->Open("RewardWindow", std::any(std::vector<RewardElement>{Reward(ItemType::Gold, 5)})), nullptr);
  Frame();
  EXPECT_TRUE(Entries().empty());
  EXPECT_EQ(Logged("RewardWindow: no reward parameters"), 1u);
}

TEST_F(RewardWindowTest, AFullRandomBoxClaimsOnceAndListsTheDrawnRewards) {
  // Below the mark: a toast and no request.
  engine::Object* box = Find("Canvas/RandomBox");
  ASSERT_NE(box, nullptr);
  box->Get<RandomBox>()->OnClick();
  Frame();
  EXPECT_EQ(Toast(), Lang::Get("insufficient token"));
  EXPECT_EQ(RequestsTo("claim-token-reward"), 0u);

  // Sets the balance to exactly the box's price, the lowest amount that can be claimed.
  Change([](::User& u) { u.Storage[ItemType::Token] = StaticData::RandomBoxToken; });
  // Taken after the tokens were granted, so the differences below contain the claim and not the
  // grant.
  const ::User before = Record();
  // The box has to take up the changed balance before the press, or it would still act on too few
  // tokens.
  box->Get<RandomBox>()->Refresh();
  Frame();
  ASSERT_TRUE(Press("Canvas/RandomBox/Button"));
  ASSERT_TRUE(FramesUntil([&] { return Find(POPUP) != nullptr; }));
  EXPECT_EQ(RequestsTo("claim-token-reward"), 1u);
  // The entries are exactly what the record gained (the box's tokens aside).
  const auto entries = Entries();
  const ::User record = Record();
  ASSERT_FALSE(entries.empty());
  // Summed by type, since one draw may list the same type more than once.
  std::map<ItemType, int64_t> shown;
  for (engine::Object* e : entries) {
    const RewardElement& r = e->Get<RewardItem>()->Element();
    EXPECT_EQ(TextOf(*e->Find("Count")), N0(static_cast<int64_t>(r.Item.Count) * r.Multiple));
    // Widened before the multiplication, so that a large count cannot overflow 32 bits.
    shown[r.Item.Type] += static_cast<int64_t>(r.Item.Count) * r.Multiple;
  }
  // The claim spends the box's tokens, so the expected change is the drawn tokens minus the price.
  // If none were drawn, [] starts from 0 and the expected change is negative.
  shown[ItemType::Token] -= StaticData::RandomBoxToken;
  for (const auto& [type, gained] : shown) {
    auto had = before.Storage.find(type);
    // A type that was absent before the claim counts as a balance of 0.
    EXPECT_EQ(record.Storage.at(type) - (had == before.Storage.end() ? 0 : had->second), gained) << Name(type);
  }
  EXPECT_EQ(Global::User.Storage, record.Storage);
  ASSERT_TRUE(Press(std::string(POPUP) + "/Window/Ok"));
  Frames(2);
  EXPECT_EQ(Find(POPUP), nullptr);
  EXPECT_EQ(RequestsTo("claim-token-reward"), 1u);
  // Each entry flies to its balance; once the flights end the header shows the record.
  EXPECT_EQ(Effects(nullptr, "StarTrail").size(), entries.size());
  Seconds(1.1);
  EXPECT_TRUE(Effects(nullptr, "StarTrail").empty());
  for (ItemType type : {ItemType::Gem, ItemType::Gold})
    EXPECT_EQ(TextOf(*LobbyManager::Instance->TrailTarget(type)), N0(record.Storage.at(type))) << Name(type);
}

TEST_F(RewardWindowTest, ClaimingAFullBoxBurstsWhereTheBoxShowsAndTheBurstGoesAfterItsLifetime) {
  engine::Object* box = Find("Canvas/RandomBox");
  ASSERT_NE(box, nullptr);
  box->Get<RandomBox>()->OnClick();  // too few tokens: no burst
  EXPECT_TRUE(Effects(nullptr, "MagicNovaBlue").empty());

  Change([](::User& u) { u.Storage[ItemType::Token] = StaticData::RandomBoxToken; });
  box->Get<RandomBox>()->Refresh();
  Frame();
  ASSERT_TRUE(Press("Canvas/RandomBox/Button"));
  // Read right after the press, before waiting for the popup: the burst does not depend on the
  // claim's reply having been shown.
  const auto bursts = Effects(nullptr, "MagicNovaBlue");
  ASSERT_EQ(bursts.size(), 1u);
  const engine::ObjectRef burst = bursts[0]->Ref();
  // The burst is compared with where the box appears, as ShownAt() gives it, and not with the
  // box's own position.
  const engine::Vec3 at = LobbyManager::ShownAt(*box);
  EXPECT_NEAR(bursts[0]->Position().x, at.x, 0.01);
  EXPECT_NEAR(bursts[0]->Position().y, at.y, 0.01);
  ASSERT_TRUE(FramesUntil([&] { return Find(POPUP) != nullptr; }));
  // The wait starts when the popup is up, later than the burst did, so the burst's full lifetime
  // has certainly passed by the end.
  Seconds(ParticleEffectsLibrary::GlobalAccess->ParticleEffectLifetimes.at(static_cast<size_t>(EffectId::MagicNovaBlue)) +
          0.1);
  EXPECT_FALSE(burst.Get()) << "the burst outlives its lifetime";
}

}  // namespace
}  // namespace t2::test
