/*
 * Plays the lobby's shop through simulated presses and checks each outcome on the client's
 * Global::User, on the server's Record() and in the requests, log lines and analytics events left
 * behind. A test sets balances with Put, opens the window, presses a product found by its id and
 * calls Settle before it reads what depends on a reply. The advert tests also end the show
 * themselves, which lets them look at start-ads and end-ads separately.
 */
#include "client/lobby/windows/shop_window.h"

#include <gtest/gtest.h>

#include "backend/ads_manager.h"
#include "backend/static_data.h"
#include "client/lobby/lang.h"
#include "client/lobby/reward_window.h"
#include "client/lobby/windows/economy_fixture.h"
#include "platform/services/ad_service.h"
#include "platform/services/analytics_service.h"
#include "platform/services/services.h"

namespace t2::test {
namespace {

class ShopWindowTest : public EconomyTest {
 protected:
  bool Open() { return Press("Canvas/Buttons/Shop") && Popup("ShopWindow") != nullptr; }
  static ShopItemButton* Product(const std::string& id) {
    for (auto* b : World().FindComponents<ShopItemButton>()) {
      if (b->ProductId == id) return b;
    }
    return nullptr;
  }
  bool PressProduct(const std::string& id) {
    ShopItemButton* b = Product(id);
    return b && Press(b->Owner());
  }
  bool ShowTab(int tab) { return Press("Canvas/ShopWindow(Clone)/Window/Tabs/Tab" + std::to_string(tab)); }
  services::LocalAdService& Ads() { return *services::Services::LocalAds(); }
  // The advert test calls this again before its second press, so that press does not depend on
  // whether the first show used up the readiness.
  void AdvertReady() { Ads().SetReady(AdsManager::Instance()->RewardedPlacement(), true); }
  // Counts events of one name whose Source is an enum value with the given name. A Source held as
  // another type gives null from get_if and is not counted.
  static size_t Reported(const char* event, const char* source) {
    size_t n = 0;
    for (const auto& e : services::Services::LocalAnalytics()->Events()) {
      if (e.name != event) continue;
      for (const auto& [key, value] : e.values)
        if (key == "Source")
          if (const auto* en = std::get_if<services::AnalyticsEnum>(&value)) n += en->name == source;
    }
    return n;
  }
};

TEST_F(ShopWindowTest, AnItemBoughtThroughTheConfirmationSpendsItsPrice) {
  const ProductElement& product = Global::Static.ProductTable.at("gold_1");
  // The balance equals the price exactly, so a correct purchase leaves 0.
  Put([&](User& u) { u.Storage[product.Price.Type] = product.Price.Count; });
  const int32_t gold = Held(ItemType::Gold);
  ASSERT_TRUE(Open());
  EXPECT_EQ(Product("gold_1")->Owner().Find("Price")->Get<engine::Text>()->text, Helper::SpriteName(product.Price.Type) + " " + N0(product.Price.Count));
  ASSERT_TRUE(PressProduct("gold_1"));
  ASSERT_NE(Popup("PurchaseConfirmWindow"), nullptr);
  EXPECT_EQ(PopupText("PurchaseConfirmWindow", "Window/Description"), "Buy " + N0(product.Reward.Count) + " Gold?");
  EXPECT_EQ(PopupText("PurchaseConfirmWindow", "Window/Ok"), Lang::Get("buy"));
  // Opening the confirmation must not send anything yet; the request belongs to the Ok press
  // below.
  EXPECT_EQ(RequestsTo("purchase-item"), 0u);
  ASSERT_TRUE(Press("Canvas/PurchaseConfirmWindow(Clone)/Window/Ok"));
  Settle();
  EXPECT_EQ(RequestsTo("purchase-item"), 1u);
  EXPECT_EQ(Popup("PurchaseConfirmWindow"), nullptr);
  const User record = Record();
  // Reading with at() needs the entry to survive: a balance spent to the end stays in Storage as
  // 0.
  EXPECT_EQ(record.Storage.at(product.Price.Type), 0);
  EXPECT_EQ(record.Storage.at(ItemType::Gold), gold + product.Reward.Count);
  EXPECT_EQ(Global::User.Storage, record.Storage);
  ASSERT_NE(Popup("RewardWindow"), nullptr);
  EXPECT_EQ(World().FindComponents<RewardItem>().size(), 1u);
  EXPECT_EQ(Reported("Reward", "Purchase"), 1u) << "a purchase is reported as a purchase";
  EXPECT_EQ(Reported("Reward", "Ads"), 0u);
  EXPECT_EQ(Logged("Successfully purchased"), 1u);
}

TEST_F(ShopWindowTest, AShortPriceNamesItsOwnItemTypeAndSendsNothing) {
  struct Case {
    const char* id;
    const char* key;
  };
  // One product is priced in gems and the other in gold. Both balances are 0, so only the
  // product's own price type can pick the right message.
  const Case cases[] = {{"gold_1", "insufficient gem"}, {"bomb1_1", "insufficient gold"}};
  Put([](User& u) {
    u.Storage[ItemType::Gem] = 0;
    u.Storage[ItemType::Gold] = 0;
  });
  ASSERT_TRUE(Open());
  for (const Case& c : cases) {
    ASSERT_TRUE(PressProduct(c.id)) << c.id;
    EXPECT_EQ(Toast(), Lang::Get(c.key)) << c.id;
    EXPECT_EQ(Popup("PurchaseConfirmWindow"), nullptr);
    // Cleared so that the second case cannot read the first one's message.
    ToastsGone();
  }
  EXPECT_EQ(RequestsTo("purchase-item"), 0u);
}

TEST_F(ShopWindowTest, AFinishedAdvertIsRewardedAndASkippedOneGrantsNothing) {
  const auto& range = Global::Static.AdsTable.at(ItemType::Gem);
  AdvertReady();
  ASSERT_TRUE(Open());
  ASSERT_TRUE(ShowTab(1));
  EXPECT_EQ(Product("ads_gem")->Owner().Find("Reward")->Get<engine::Text>()->text,
            Helper::SpriteName(ItemType::Gem) + " " + std::to_string(range.Min) + " - " + std::to_string(range.Max));
  EXPECT_EQ(Product("ads_gem")->Owner().Find("Price")->Get<engine::Text>()->text,
            Helper::SpriteName(ItemType::DailyAds) + " " + Lang::Get("free"));
  // Skipped: nothing granted, nothing more sent.
  ASSERT_TRUE(PressProduct("ads_gem"));
  Settle();
  ASSERT_EQ(RequestsTo("start-ads"), 1u);
  ASSERT_EQ(Ads().Shows().size(), 1u);
  // The show stays open until the test ends it, and the result given here decides whether end-ads
  // follows.
  Ads().EndShow(services::AdShowResult::Skipped);
  Settle();
  EXPECT_EQ(Logged("not finished to show ads"), 1u);
  EXPECT_EQ(RequestsTo("end-ads"), 0u);
  EXPECT_EQ(Popup("RewardWindow"), nullptr);
  // Finished: "end-ads" and the reward popup.
  AdvertReady();
  // Taken after the skipped advert, so the rise checked below belongs to the finished one.
  const int32_t gems = Held(ItemType::Gem);
  ASSERT_TRUE(PressProduct("ads_gem"));
  Settle();
  ASSERT_EQ(Ads().Shows().size(), 2u);
  Ads().EndShow(services::AdShowResult::Finished);
  Settle();
  EXPECT_EQ(RequestsTo("end-ads"), 1u);
  EXPECT_EQ(Logged("RewardAds callback"), 1u);
  ASSERT_NE(Popup("RewardWindow"), nullptr);
  const User record = Record();
  EXPECT_GT(record.Storage.at(ItemType::Gem), gems);
  // Two adverts were started and one finished, yet one use is gone: skipping costs nothing.
  EXPECT_EQ(record.Storage.at(ItemType::DailyAds), StaticData::DailyAdsMax - 1);
  EXPECT_EQ(Global::User.Storage, record.Storage);
  EXPECT_EQ(Reported("Reward", "Ads"), 1u);
}

TEST_F(ShopWindowTest, AUsedUpQuotaSaysOutOfAdsUntilTheNextDayOnBothSides) {
  Put([](User& u) {
    u.Storage[ItemType::DailyAds] = 0;
    // A fresh LastUpdated keeps the zero quota from being refilled as if a day had passed.
    u.Daily.Ads.LastUpdated = DateTime::UtcNow();
  });
  AdvertReady();
  ASSERT_TRUE(Open());
  ASSERT_TRUE(ShowTab(1));
  ASSERT_TRUE(PressProduct("ads_gold"));
  EXPECT_EQ(Toast(), Lang::Get("out of ads"));
  EXPECT_EQ(RequestsTo("start-ads"), 0u);
  ToastsGone();
  // A day and a minute later the client refills, and so does the server.
  clock_->AdvanceSeconds(24 * 3600 + 60);
  Frame();
  ASSERT_TRUE(PressProduct("ads_gold"));
  Settle();
  ASSERT_EQ(RequestsTo("start-ads"), 1u);
  // The quota is full again and start-ads has not touched it; the use is taken with end-ads, which
  // leaves DailyAdsMax - 1 below.
  EXPECT_EQ(Held(ItemType::DailyAds), StaticData::DailyAdsMax);
  Ads().EndShow(services::AdShowResult::Finished);
  Settle();
  ASSERT_EQ(RequestsTo("end-ads"), 1u);
  EXPECT_EQ(Record().Storage.at(ItemType::DailyAds), StaticData::DailyAdsMax - 1);
  EXPECT_EQ(Held(ItemType::DailyAds), StaticData::DailyAdsMax - 1);
  EXPECT_NE(Popup("RewardWindow"), nullptr);
}

}  // namespace
}  // namespace t2::test
