// The lobby's still preview of the current unit, the flight of rewards to their balances and the
// development operations of debug builds, on the lobby reached through the splash.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "backend/lobby_api.h"
#include "client/battle/unit_controller.h"
#include "client/lobby/demo_tank.h"
#include "client/lobby/go_instances.h"
#include "client/lobby/lobby_manager.h"
#include "client/lobby/particle_effects_library.h"
#include "client/lobby/reward_window.h"
#include "client/lobby/shell_fixture.h"
#include "client/lobby/windows/window_kit.h"
#include "platform/engine/app_info.h"
#include "platform/engine/ui.h"

namespace t2::test {
namespace {

using engine::Object;
using engine::Vec3;

// A reward entry as a reward window shows one.
class ShownReward : public engine::Component, public TrailSource {
 public:
  // The test sets this after Add, and it decides which balance the trail flies to.
  ItemType type = ItemType::Gold;
  ItemType TrailItemType() const override { return type; }
  std::unique_ptr<engine::Component> Clone() const override { return CloneOf(*this); }
};

class LobbyExtrasTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(RunSplash([&] { return InLobby(); }));
    Frames(2);
    // Read only after the splash has reached the lobby, and not read again, so a test that
    // restarts the client would have to fetch it anew.
    lobby = LobbyManager::Instance;
    ASSERT_NE(lobby, nullptr);
  }
  // Collects the scene's root objects of that name in root order. Objects already marked gone are
  // skipped, so a count taken right after a destruction is not too high.
  static std::vector<Object*> Roots(const std::string& name) {
    std::vector<Object*> out;
    for (Object* o : World().Roots())
      if (o->Name() == name && !o->IsGone()) out.push_back(o);
    return out;
  }
  LobbyManager* lobby = nullptr;
};

TEST_F(LobbyExtrasTest, ABurstAtAnInterfaceObjectPlaysWhereItShowsAndGoes) {
  Object& stage = *Find("Canvas/Buttons/Stage");
  Object& garage = *Find("Canvas/Buttons/Garage");
  const Vec3 at = LobbyManager::ShownAt(stage);
  // If both buttons showed at the same x, the position checks below could not tell which burst
  // belongs to which button.
  ASSERT_GT(std::abs(at.x - LobbyManager::ShownAt(garage).x), 1) << "two buttons, two places";
  window_kit::SpawnEffect(EffectId::MagicNovaBlue, stage);
  window_kit::SpawnEffect(EffectId::MagicNovaBlue, garage);
  const auto bursts = Roots("PE_MagicNovaBlue");
  ASSERT_EQ(bursts.size(), 2u);
  // Relies on roots keeping the order of creation: the first burst is the Stage button's, the
  // second the Garage button's.
  EXPECT_NEAR(bursts[0]->Position().x, at.x, 0.01);
  EXPECT_NEAR(bursts[0]->Position().y, at.y, 0.01);
  EXPECT_NEAR(bursts[1]->Position().x, LobbyManager::ShownAt(garage).x, 0.01);
  // The lifetime table is indexed by the numeric value of EffectId; the extra tenth of a second
  // steps past the end.
  Seconds(ParticleEffectsLibrary::GlobalAccess->ParticleEffectLifetimes.at(static_cast<size_t>(EffectId::MagicNovaBlue)) +
          0.1);
  EXPECT_TRUE(Roots("PE_MagicNovaBlue").empty());
}

TEST_F(LobbyExtrasTest, ThePreviewStandsStillAtYaw25AndClearingNothingKeepsTheId) {
  DemoTank* demo = GoInstances::DemoTank();
  ASSERT_NE(demo, nullptr);
  ASSERT_NE(demo->Tank(), nullptr);
  EXPECT_EQ(demo->Uid, Global::User.CurrentUid);
  auto controllers = demo->Tank()->GetAll<UnitController>();
  // Without this an empty list would let the loop below pass with nothing checked.
  ASSERT_FALSE(controllers.empty());
  for (UnitController* c : controllers) EXPECT_FALSE(c->Enabled());
  EXPECT_NEAR(demo->Tank()->EulerAngles().y, 25, 0.01);
  EXPECT_EQ(demo->Tank()->Parent(), &demo->Owner());

  demo->Spawn(zorvo::UID::U_Sherman);  // a second spawn replaces the first
  // The child count shows the replacement: the earlier tank must be gone at once, not a frame
  // later.
  EXPECT_EQ(demo->Owner().ChildCount(), 1u);
  demo->Clear();
  EXPECT_EQ(demo->Uid, zorvo::UID::NONE);
  // Set by hand with no tank spawned, so that the next Clear has nothing to remove. Clear resets
  // the id only when it takes a tank away.
  demo->Uid = zorvo::UID::U_Sherman;
  demo->Clear();  // nothing on show
  EXPECT_EQ(demo->Uid, zorvo::UID::U_Sherman);
}

TEST_F(LobbyExtrasTest, ARewardFliesToItsBalanceInOneSecondThenBurstsThereAndTheLobbyRefreshes) {
  ASSERT_NE(ParticleEffectsLibrary::GlobalAccess, nullptr);
  EXPECT_EQ(ParticleEffectsLibrary::GlobalAccess->TotalEffects, ParticleEffectsLibrary::EFFECT_SLOTS);
  Object& canvas = *Find("Canvas");
  Object& entry = World().CreateObject("Entry", &canvas);
  entry.Add<engine::RectTransform>().anchoredPosition = {0, -200};
  entry.Add<ShownReward>().type = ItemType::Gold;
  Object& plain = World().CreateObject("Plain", &canvas);  // not a reward: stays put
  plain.Add<engine::RectTransform>();
  Frame();
  // Written straight into the record with no redraw, so the label still shows the old amount. The
  // check below confirms that; otherwise the refreshed label at the end would prove nothing.
  Global::User.Storage[ItemType::Gold] = 4321;  // the reply that granted it, not shown yet
  ASSERT_NE(TextAt("Canvas/Resources/Gold/Text"), "4,321");

  const Vec3 from = LobbyManager::ShownAt(entry);
  // Only the first of the three starts a trail: the plain object is no TrailSource and the null is
  // passed over. With the direct call on the next line that makes two trails.
  lobby->AddTrailEffect({&entry, &plain, nullptr});
  lobby->AddTrailEffect(ItemType::TokenQuota, {50, 60, 0});
  auto trails = Roots("PE_StarTrail");
  ASSERT_EQ(trails.size(), 2u);
  // A reference rather than a raw pointer, because the trail is destroyed when its flight ends and
  // Get() can then be tested.
  const engine::ObjectRef trail = trails[0]->Ref();
  EXPECT_NEAR(trails[0]->Position().x, from.x, 0.01);
  EXPECT_NEAR(trails[0]->Position().z, -1, 0.01);

  const Vec3 gold = LobbyManager::ShownAt(*lobby->TrailTarget(ItemType::Gold));
  // OutQuad covers 1 - (1 - t)^2 of the way, so at t = 0.5 the trail is about 0.75 along: past the
  // half checked below, but short of the target.
  Seconds(0.5);
  ASSERT_TRUE(trail.Get());
  const float x = trail.Get()->Position().x;
  EXPECT_GT(std::abs(x - from.x), 0.5f * std::abs(gold.x - from.x)) << "OutQuad is past half way at half time";
  EXPECT_LT(std::abs(x - from.x), std::abs(gold.x - from.x));
  EXPECT_TRUE(Roots("PE_MagicNovaBlue").empty());

  // Brings the total to 1.05 seconds, just over the one-second flight, so both trails are gone and
  // both bursts are still playing.
  Seconds(0.55);
  EXPECT_TRUE(Roots("PE_StarTrail").empty());
  auto bursts = Roots("PE_MagicNovaBlue");
  ASSERT_EQ(bursts.size(), 2u);
  // The Gold trail was started first, so its burst is first in root order. The tolerance is wider
  // than at the start of the flight.
  EXPECT_NEAR(bursts[0]->Position().x, gold.x, 0.5);
  EXPECT_NEAR(bursts[0]->Position().y, gold.y, 0.5);
  // Nothing in the test redraws the label, so the new amount here shows that the landing refreshed
  // the lobby.
  EXPECT_EQ(TextAt("Canvas/Resources/Gold/Text"), engine::Platform::App().FormatNumber(4321, 0));
  Seconds(2.5);
  EXPECT_TRUE(Roots("PE_MagicNovaBlue").empty()) << "the burst outlives its lifetime";
}

TEST_F(LobbyExtrasTest, TheFlightTargetFollowsTheItemType) {
  // Exp is aimed at its own label even though the lobby may keep that row hidden. Mileage and
  // Bomb1 share the level label in the header.
  const struct {
    ItemType type;
    const char* path;
  } cases[] = {
      {ItemType::Gem, "Canvas/Resources/Gem/Text"},   {ItemType::Gold, "Canvas/Resources/Gold/Text"},
      {ItemType::Exp, "Canvas/Resources/Exp/Text"},   {ItemType::Energy, "Canvas/Resources/Energy/Text"},
      {ItemType::Token, "Canvas/RandomBox"},          {ItemType::TokenQuota, "Canvas/Quota"},
      {ItemType::Mileage, "Canvas/Header/Level"},     {ItemType::Bomb1, "Canvas/Header/Level"},
  };
  // Compares object pointers, so the target must be the very object at that path, not one that
  // merely shows the same text.
  for (const auto& c : cases) EXPECT_EQ(lobby->TrailTarget(c.type), Find(c.path)) << Name(c.type);
}

TEST_F(LobbyExtrasTest, TheRewardTestShowsTenGemsThatFlyToTheGemBalanceFromItsOk) {
  engine::Platform::App().debugBuild = false;
  lobby->RewardTest();
  Frame();
  // The window is looked up after a frame, so one that opened late would be found too.
  EXPECT_EQ(Find("Canvas/RewardWindow(Clone)"), nullptr) << "a release build has no reward test";

  engine::Platform::App().debugBuild = true;
  lobby->RewardTest();
  Frames(2);
  Object* entries = Find("Canvas/RewardWindow(Clone)/Window/Parent");
  ASSERT_NE(entries, nullptr);
  ASSERT_EQ(entries->ChildCount(), 1u);
  ASSERT_NE(entries->Child(0)->Get<RewardItem>(), nullptr);
  EXPECT_EQ(entries->Child(0)->Get<RewardItem>()->Element().Item, (ItemElement{ItemType::Gem, 10}));
  ASSERT_TRUE(Press("Canvas/RewardWindow(Clone)/Window/Ok"));
  // Ok closes the window at once, yet the trail it started lives on at the scene's root. One entry
  // gives one trail.
  EXPECT_EQ(Find("Canvas/RewardWindow(Clone)"), nullptr);
  EXPECT_EQ(Roots("PE_StarTrail").size(), 1u);
  // A tenth of a second beyond the flight, early enough to find the burst still playing.
  Seconds(1.1);
  EXPECT_TRUE(Roots("PE_StarTrail").empty());
  const Vec3 gem = LobbyManager::ShownAt(*lobby->TrailTarget(ItemType::Gem));
  auto bursts = Roots("PE_MagicNovaBlue");
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_NEAR(bursts[0]->Position().x, gem.x, 0.5);
}

TEST_F(LobbyExtrasTest, TheGachaTestDrawsOnlyInADebugBuildAndTakesTheReply) {
  // Compared with the flag as the lobby found it, so the check holds whether the run starts as a
  // debug or a release build.
  EXPECT_EQ(Find("Canvas/DevPanel")->ActiveSelf(), engine::Platform::App().debugBuild);
  engine::Platform::App().debugBuild = false;
  lobby->GachaTest();
  Frames(5);
  EXPECT_EQ(RequestsTo("draw-gacha"), 0u);

  engine::Platform::App().debugBuild = true;
  DrawGachaAck ack;
  // Starts from the client's own balances and alters only the gems, so taking over the reply
  // leaves the other amounts alone.
  ack.Storage = Global::User.Storage;
  ack.Storage[ItemType::Gem] = 1234;
  ::Unit unit;
  unit.Uid = zorvo::UID::U_Sherman;
  unit.Lv = 1;
  // Holds the Sherman alone. The Greyhound is left out on purpose, to show that the reply's units
  // are merged into the player's rather than replacing them.
  ack.Units[unit.Uid] = unit;
  ack.Rewards.push_back(GachaRewardItem{zorvo::UID::U_Sherman, false, 0, 1});
  server->Script("draw-gacha", {200, nlohmann::json(ack).dump(), {}, {}});
  // A copy, not a reference: the reply may change the stored unit, and its level before the draw
  // is needed for comparison.
  const ::Unit greyhound = Global::User.Units.at(zorvo::UID::U_Greyhound);
  lobby->GachaTest();
  // Both halves are needed: the count shows that the server received the draw, the empty pending
  // list that the client has finished with the reply.
  ASSERT_TRUE(FramesUntil([&] { return RequestsTo("draw-gacha") == 1 && !HttpRequest::PendingCount(); }));
  Frames(2);
  const auto sent = nlohmann::json::parse(server->Requests().back().body);
  // The test draw names no unit and carries a default, empty cost.
  EXPECT_EQ(sent.at("Uid"), nlohmann::json(zorvo::UID::NONE));
  EXPECT_EQ(sent.at("Cost"), nlohmann::json(ItemElement{}));
  EXPECT_EQ(Global::User.Storage[ItemType::Gem], 1234);
  EXPECT_EQ(Global::User.Units.at(zorvo::UID::U_Sherman).Lv, 1);
  EXPECT_EQ(Global::User.Units.at(zorvo::UID::U_Greyhound).Lv, greyhound.Lv) << "units the reply leaves out stay";
  EXPECT_TRUE(Global::User.Units.count(zorvo::UID::U_Greyhound));
  EXPECT_EQ(TextAt("Canvas/Resources/Gem/Text"), engine::Platform::App().FormatNumber(1234, 0));
  EXPECT_EQ(Logged(nlohmann::json(ack.Rewards).dump()), 1u) << "the reply text is logged";

  // An error status with an empty body takes the failure path. The request count runs on from the
  // first draw, so this one is the second.
  server->Script("draw-gacha", {503, "", {}, {}});
  lobby->GachaTest();
  ASSERT_TRUE(FramesUntil([&] { return RequestsTo("draw-gacha") == 2 && !HttpRequest::PendingCount(); }));
  Frames(2);
  EXPECT_EQ(Logged("error dev-match-end: ProtocolError"), 1u);
}

}  // namespace
}  // namespace t2::test
