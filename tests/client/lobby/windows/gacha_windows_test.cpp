/*
 * Plays the gacha window through its buttons: the groups on offer with their time left, the list
 * of rates, draws paid with gems, and the tab that sells unit points for mileage. Put sets the
 * player's gems, mileage or points, a press sends the request, and after Settle the popups, the
 * signed-in record and the server's record are compared. Offers end by the manual clock, which a
 * test moves close to the end date. One draw's reply is scripted, since its outcome must be known
 * beforehand.
 */
#include "client/lobby/windows/gacha_window.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backend/lobby_api.h"
#include "backend/static_data.h"
#include "client/lobby/lang.h"
#include "client/lobby/lobby_manager.h"
#include "client/lobby/reward_window.h"
#include "client/lobby/windows/economy_fixture.h"
#include "client/lobby/windows/garage_window.h"

namespace t2::test {
namespace {

constexpr const char* GW = "Canvas/GachaWindow(Clone)/Window/";

class GachaWindowsTest : public EconomyTest {
 protected:
  bool Open() { return Press("Canvas/Buttons/Gacha") && Popup("GachaWindow") != nullptr; }
  // UID::NONE stands for the general group. Null when no card for the unit is found, which is how
  // a test sees that an ended offer is gone.
  static GachaGroupElement* Group(zorvo::UID uid) {
    for (auto* g : World().FindComponents<GachaGroupElement>()) {
      if (g->Uid() == uid) return g;
    }
    return nullptr;
  }
  // Needs the group to be on show and to have the part; neither is checked.
  static std::string GroupText(zorvo::UID uid, const char* part) { return TextOf(*Group(uid)->Owner().Find(part)); }
  // A missing component gives false, so the caller's assertion fails cleanly, but the named part
  // must exist.
  bool PressIn(engine::Component* c, const char* part) { return c && Press(*c->Owner().Find(part)); }
  // Reads the bodies the server received, in order of arrival, so back() is the latest draw.
  std::vector<DrawGachaReq> Draws() const {
    std::vector<DrawGachaReq> out;
    for (const auto& r : server->Requests())
      if (r.path == "draw-gacha") out.push_back(nlohmann::json::parse(r.body).get<DrawGachaReq>());
    return out;
  }
  // Null for a unit without an item, which the test of the mileage list uses to tell listed units
  // from the others.
  static UnitMileageItem* Mileage(zorvo::UID uid) {
    for (auto* m : World().FindComponents<UnitMileageItem>()) {
      if (m->Uid() == uid) return m;
    }
    return nullptr;
  }
};

TEST_F(GachaWindowsTest, TheGroupsShowTheGeneralCardAndTheFeaturedOffersWithTheirTimeLeft) {
  ASSERT_TRUE(Open());
  EXPECT_EQ(LobbyManager::Instance->GameUiFlags(), 35);
  EXPECT_EQ(World().FindComponents<GachaGroupElement>().size(), Global::Static.GachaTable.size());
  EXPECT_EQ(GroupText(zorvo::UID::NONE, "Title"), "Units");
  EXPECT_FALSE(Group(zorvo::UID::NONE)->Owner().Find("NameObj")->ActiveSelf());
  EXPECT_EQ(GroupText(zorvo::UID::G_Tiger, "Title"), "Special Featured - " + Lang::Get("unit_G_Tiger"));
  const auto& tiger = Global::Static.GachaTable.at(zorvo::UID::G_Tiger);
  // The difference counts milliseconds; the integer division drops the started second, as the
  // label's countdown is in whole seconds.
  const int64_t left = (tiger.EndDate - DateTime::UtcNow()).count() / 1000;
  EXPECT_EQ(GroupText(zorvo::UID::G_Tiger, "NameObj/Name"), Helper::TimeFormat(left, TimeFormatType::Full2));
  Seconds(2.5);
  const int64_t now = (tiger.EndDate - DateTime::UtcNow()).count() / 1000;
  const std::string shown = GroupText(zorvo::UID::G_Tiger, "NameObj/Name");
  // The label may be up to a second behind the clock. If 100 s were left at first, 97 or 98 remain
  // after 2.5 s and the label may read 97 to 99, but no longer 100.
  EXPECT_TRUE(shown == Helper::TimeFormat(now, TimeFormatType::Full2) || shown == Helper::TimeFormat(now + 1, TimeFormatType::Full2))
      << shown << " with " << now << " s left";
  EXPECT_NE(shown, Helper::TimeFormat(left, TimeFormatType::Full2)) << "the countdown runs";
  ASSERT_TRUE(Press(std::string(GW) + "Close"));
  EXPECT_EQ(LobbyManager::Instance->GameUiFlags(), LobbyManager::LOBBY_PANELS);
}

TEST_F(GachaWindowsTest, AFeaturedGroupWhoseEndPassesWhileOpenHidesWithinAFrame) {
  const DateTime end = Global::Static.GachaTable.at(zorvo::UID::G_Tiger).EndDate;
  // A player nine hours ahead of UTC: the offer still ends at its UTC time, as the server has it.
  Put([](User& u) { u.Account.UtcOffset = 9; });
  // Two seconds before the end, so the offer is still on show when the window opens and expires
  // while it is open.
  clock_->SetMicros((end - std::chrono::seconds(2)).UnixMs() * 1000);
  Frame();
  ASSERT_TRUE(Open());
  // The pointer is kept across the end of the offer: the card is expected to be deactivated, not
  // destroyed, while the window stays open.
  GachaGroupElement* tiger = Group(zorvo::UID::G_Tiger);
  ASSERT_TRUE(tiger && tiger->Owner().ActiveSelf());
  // Checks every frame up to the end, so hiding too early fails as well.
  while (DateTime::UtcNow() < end) {
    EXPECT_TRUE(tiger->Owner().ActiveSelf());
    Frame();
  }
  // The loop stops as soon as the clock has reached the end; this is the one frame the window has
  // to notice it.
  Frame();
  EXPECT_FALSE(tiger->Owner().ActiveSelf());
  EXPECT_TRUE(Group(zorvo::UID::NONE)->Owner().ActiveSelf()) << "the general group never ends";
  // Opened again after the end, the offer is not shown at all.
  ASSERT_TRUE(Press(std::string(GW) + "Close"));
  ASSERT_TRUE(Open());
  Frames(1);
  EXPECT_EQ(Group(zorvo::UID::G_Tiger), nullptr) << "no card on show";
  EXPECT_NE(Group(zorvo::UID::NONE), nullptr);
}

TEST_F(GachaWindowsTest, TheRatesListTwoRowsPerUnitPointFirstWithTheFeaturedUnitGreen) {
  const zorvo::UID featured = zorvo::UID::U_Sherman;
  ASSERT_TRUE(Open());
  ASSERT_TRUE(PressIn(Group(featured), "Probabilities"));
  engine::Object* parent = Find("Canvas/ProbabilityWindow(Clone)/Window/Parent");
  ASSERT_NE(parent, nullptr);
  const auto& items = Global::Static.GachaTable.at(featured).Items;
  ASSERT_EQ(parent->ChildCount(), 2 * items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    for (size_t k = 0; k < 2; ++k) {
      // Each item takes two neighbouring rows, points first: item 3 has its point row at 6 and its
      // unit row at 7.
      engine::Object* row = parent->Child(2 * i + k);
      const bool unit = k == 1;
      SCOPED_TRACE(std::string(zorvo::Name(items[i].Uid)) + (unit ? " unit" : " point"));
      EXPECT_EQ(TextOf(*row->Find("PointType")), unit ? "Unit" : "Point");
      const float rate = unit ? items[i].UnitRate : items[i].PointRate;
      EXPECT_EQ(TextOf(*row->Find("Rate")), engine::Platform::App().FormatNumber(rate, 4) + "%");
      EXPECT_EQ(TextOf(*row->Find("Name")), Lang::Get("unit_" + std::string(zorvo::Name(items[i].Uid))));
      // A unit may be in the record at level 0, which is not found yet. The count comes first
      // because at() throws for a unit that is missing.
      const bool found = Global::User.Units.count(items[i].Uid) && Global::User.Units.at(items[i].Uid).Lv > 0;
      EXPECT_EQ(TextOf(*row->Find("Found")), found ? "Found" : "Not Found");
      const engine::Color green{0, 1, 0, 1};
      // Compares two truths, so both rows of the featured unit must be green and no other row may
      // be.
      EXPECT_EQ(row->Get<engine::Image>()->color == green, items[i].Uid == featured);
    }
  }
}

TEST_F(GachaWindowsTest, DrawsAreCheckedAgainstTheGemsAndSendTheNumberOfDraws) {
  struct Case {
    const char* button;
    int32_t gems, count;
    bool sent;
  };
  // A draw costs 300 gems, so ten need 3000. Each button is tried with one gem too few and with
  // the exact amount.
  const Case cases[] = {{"Draw10", 2999, 10, false}, {"Draw1", 299, 1, false}, {"Draw10", 3000, 10, true}, {"Draw1", 300, 1, true}};
  ASSERT_TRUE(Open());
  size_t sent = 0, results = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " with " + std::to_string(c.gems));
    Put([&](User& u) { u.Storage[ItemType::Gem] = c.gems; });
    // Kept to measure how far this round alone moves the achievement's count.
    const User before = Record();
    ASSERT_TRUE(PressIn(Group(zorvo::UID::NONE), c.button));
    Settle();
    if (!c.sent) {
      EXPECT_EQ(Toast(), "Insufficient Gem");
      // The number of requests must stay where the earlier rounds left it.
      EXPECT_EQ(Draws().size(), sent);
      ToastsGone();
      continue;
    }
    ASSERT_EQ(Draws().size(), ++sent);
    // The count in the cost is the number of draws, not of gems: paying 3000 gems sends 10.
    EXPECT_EQ(Draws().back().Cost, (ItemElement{ItemType::Gem, c.count}));
    EXPECT_EQ(Draws().back().Uid, zorvo::UID::NONE);
    const User record = Record();
    EXPECT_EQ(record.Storage.at(ItemType::Gem), 0);
    EXPECT_EQ(Held(ItemType::Gem), 0);
    EXPECT_EQ(Global::User.Units, record.Units);
    EXPECT_EQ(record.Achievements.at(AchievementType::DrawGacha).Count,
              before.Achievements.at(AchievementType::DrawGacha).Count + c.count);
    EXPECT_EQ(TextAt("Canvas/Resources/Gem/Text"), "0");
    // The result shows what the server's record now holds.
    ASSERT_NE(Popup("GachaResultWindow"), nullptr);
    const auto entries = World().FindComponents<UnitRewardItem>();
    ASSERT_EQ(entries.size(), static_cast<size_t>(c.count));
    // A running total, because the analytics events add up over the rounds: 10 after the ten
    // draws, 11 after the single one.
    results += entries.size();
    EXPECT_EQ(Events("UnitReward").size(), results) << "each result reported once";
    EXPECT_EQ(NameOf(Events("UnitReward").back(), "Source"), "Gacha");
    for (const UnitRewardItem* entry : entries) {
      const GachaRewardItem& got = entry->Item();
      const ::Unit& unit = record.Units.at(got.Uid);
      if (got.IsPoint) {
        // At least, not equal: the unit may have had points before, and one draw of ten can give
        // the same unit points twice.
        EXPECT_GE(unit.Point, got.Count) << zorvo::Name(got.Uid);
      } else if (got.Mileage == 0) {
        // A unit entry that was not turned into mileage must leave the unit owned, so at level 1
        // or more.
        EXPECT_GE(unit.Lv, 1) << zorvo::Name(got.Uid);
      }
    }
    EXPECT_EQ(IntOf(Events("Gacha").back(), "Count"), c.count);
    // Closing the result also matters for a following round, which counts the reward entries in
    // the whole world.
    ASSERT_TRUE(Press("Canvas/GachaResultWindow(Clone)/Window/Ok"));
    EXPECT_EQ(Popup("GachaResultWindow"), nullptr);
  }
}

TEST_F(GachaWindowsTest, TheMileageListLeavesOutEpicUnitsAndSellsPointsForMileage) {
  const auto& promotions = Global::Static.PromotionTable;
  // The sum over all promotion rows is the number of points a unit can use in total; with that
  // many it is full.
  int32_t all = 0;
  for (const auto& p : promotions) all += p.Point;
  Put([&](User& u) {
    // One short of the price, so that the first purchase below is refused.
    u.Storage[ItemType::Mileage] = StaticData::MileageUnitCost - 1;
    u.Units[zorvo::UID::U_Stuart].Point = all;  // not activated: every row's points are enough
  });
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Press(std::string(GW) + "Tabs/Tab1"));
  size_t expected = 0;
  for (const auto& [uid, unit] : Global::User.Units) {
    const bool listed = Global::Static.UnitTier.at(uid) != Tier::Epic;
    // Adds 1 or 0. The total is compared after the loop, so duplicate items or items for unknown
    // units fail too.
    expected += listed;
    EXPECT_EQ(Mileage(uid) != nullptr, listed) << zorvo::Name(uid);
  }
  EXPECT_EQ(World().FindComponents<UnitMileageItem>().size(), expected);
  UnitMileageItem* full = Mileage(zorvo::UID::U_Stuart);
  EXPECT_EQ(TextOf(*full->Owner().Find("Count")), "Max");
  // A full unit disables the button, whereas too little mileage leaves it on and answers the press
  // with a toast, as the next unit shows.
  EXPECT_FALSE(full->Owner().Find("MileageButton")->Get<engine::Selectable>()->IsInteractable());

  const zorvo::UID uid = zorvo::UID::G_Panther;
  UnitMileageItem* item = Mileage(uid);
  // Compares the raw text, because the sprite's markup in front of the price is part of what is
  // checked.
  EXPECT_EQ(item->Owner().Find("Count")->Get<engine::Text>()->text,
            Helper::SpriteName(ItemType::Mileage) + " " + N0(StaticData::MileageUnitCost));
  ASSERT_TRUE(Press(*item->Owner().Find("MileageButton")));
  EXPECT_EQ(Toast(), "Insufficient Mileage");
  EXPECT_EQ(RequestsTo("purchase-mileage"), 0u);
  Put([](User& u) { u.Storage[ItemType::Mileage] = StaticData::MileageUnitCost; });
  ASSERT_TRUE(Press(*item->Owner().Find("MileageButton")));
  Settle();
  EXPECT_EQ(RequestsTo("purchase-mileage"), 1u);
  // One purchase gives the points of the first promotion row, and the exact price leaves no
  // mileage.
  EXPECT_EQ(Record().Units.at(uid).Point, promotions[0].Point);
  EXPECT_EQ(Record().Storage.at(ItemType::Mileage), 0);
  EXPECT_EQ(Global::User.Units.at(uid), Record().Units.at(uid));
}

TEST_F(GachaWindowsTest, ADrawThatFillsAUnitsPointsShowsItsMileageItemAsMaxAtOnce) {
  const auto& promotions = Global::Static.PromotionTable;
  int32_t all = 0;
  for (const auto& p : promotions) all += p.Point;
  const zorvo::UID uid = zorvo::UID::G_Panther;
  Put([&](User& u) {
    u.Storage[ItemType::Gem] = StaticData::GachaGemCost;
    // Enough mileage for a purchase, so that the full points are what must turn the button off at
    // the end.
    u.Storage[ItemType::Mileage] = StaticData::MileageUnitCost;
  });
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Press(std::string(GW) + "Tabs/Tab1"));
  UnitMileageItem* item = Mileage(uid);
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->Owner().Find("MileageButton")->Get<engine::Selectable>()->IsInteractable());
  // The draw's reply fills the unit's points.
  DrawGachaAck ack;
  ack.Uid = zorvo::UID::NONE;
  ack.Cost = ItemElement{ItemType::Gem, 1};
  // Starts from the units the player has and changes one unit's points, so nothing else on show
  // should move.
  ack.Units = Global::User.Units;
  ack.Units[uid].Point = all;
  ack.Rewards = {GachaRewardItem{uid, true, 0, all}};
  ack.Storage = Global::User.Storage;
  ack.Storage[ItemType::Gem] = 0;
  LocalApiServer::Scripted reply;
  reply.body = nlohmann::json(ack).dump();
  // Scripted before the press, so that the draw gets this reply instead of a random result.
  server->Script("draw-gacha", reply);
  ASSERT_TRUE(Press(std::string(GW) + "Tabs/Tab0"));
  ASSERT_TRUE(PressIn(Group(zorvo::UID::NONE), "Draw1"));
  Settle();
  ASSERT_NE(Popup("GachaResultWindow"), nullptr);
  ASSERT_TRUE(Press("Canvas/GachaResultWindow(Clone)/Window/Ok"));
  ASSERT_TRUE(Press(std::string(GW) + "Tabs/Tab1"));
  // The item was looked up before the draw and is read again here, so the reply must have
  // refreshed the existing item although the other tab was on show.
  EXPECT_EQ(TextOf(*item->Owner().Find("Count")), "Max");
  EXPECT_FALSE(item->Owner().Find("MileageButton")->Get<engine::Selectable>()->IsInteractable())
      << "no more mileage for points the unit cannot use";
}

}  // namespace
}  // namespace t2::test
