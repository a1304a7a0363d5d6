/*
 * Tests how popups are opened, stacked, given arguments and closed, along with delayed opens,
 * toasts and failed registration. Most tests share a PopupScene that is rebuilt for each one, and
 * a first frame must pass before the manager is used. Open hands back the copy at once, while a
 * closed copy leaves the scene only with a later frame, so the tests run a frame before they look
 * for its absence.
 */
#include "client/lobby/common/popup_manager.h"

#include <gtest/gtest.h>

#include <any>
#include <optional>

#include "client/lobby/common/popup_test_scene.h"

namespace t2::test {
namespace {

using engine::Object;

class PopupManagerTest : public ClientTest {
 protected:
  // The base class goes first because the scene creates its objects in the engine world. TearDown
  // runs in the reverse order.
  void SetUp() override {
    ClientTest::SetUp();
    scene_.emplace();
    Frame();
  }
  void TearDown() override {
    scene_.reset();
    ClientTest::TearDown();
  }
  // Optional so that construction can wait for SetUp. emplace builds the scene in place, which
  // matters because its button listener holds the scene's address.
  std::optional<PopupScene> scene_;
};

TEST_F(PopupManagerTest, TwoOpensOfOneNameMakeTwoCopiesEachAboveItsOwnBackdrop) {
  Object* first = scene_->manager->Open("Plain");
  Object* second = scene_->manager->Open("Plain");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->Parent(), scene_->canvas);
  EXPECT_LT(first->SiblingIndex(), second->SiblingIndex());
  // The newest popup is the canvas's last child. With the button at 0, the two copies stand at 1
  // and 2.
  EXPECT_EQ(second->SiblingIndex(), static_cast<int>(scene_->canvas->ChildCount()) - 1);
  for (Object* popup : {first, second}) {
    // The template has one child, "Ok"; the copy gains the backdrop in front of it at index 0.
    ASSERT_GE(popup->ChildCount(), 2u);
    EXPECT_EQ(popup->Child(0)->Name(), "BackgroundPopup(Clone)");
    EXPECT_TRUE(popup->Child(0)->ActiveInHierarchy());
  }
}

TEST_F(PopupManagerTest, ArgumentReachesTheBoundInitHandlerBeforeOpenReturns) {
  // The list is static and outlives a test, so it is emptied before use. No frame runs between
  // Open and the check, which proves the handler ran inside Open.
  InitProbe::seen.clear();
  Object* popup = scene_->manager->Open("Probe", std::any(std::string("unit 7")));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(InitProbe::seen, std::vector<std::string>{"unit 7"});
}

TEST_F(PopupManagerTest, ClosingWithAResultCallsTheOpenersCallbackOnceBeforeTheCopyGoes) {
  int calls = 0;
  bool aliveDuringCallback = false;
  Object* popup = scene_->manager->Open("Plain", std::any(42), [&](const std::any& r) {
    // Two values travel in opposite directions: 42 goes in and stays readable through Arg, 7 comes
    // back through Close. any_cast throws if the stored type is not int.
    ++calls;
    EXPECT_EQ(std::any_cast<int>(r), 7);
    aliveDuringCallback = !scene_->canvas->Children().empty() &&
                          scene_->canvas->Children().back()->Name() == "Plain(Clone)";
  });
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(std::any_cast<int>(popup->Get<PopupWindow>()->Arg()), 42);
  auto* window = popup->Get<PopupWindow>();
  // The window pointer is still good for the second call because the copy stays until the frame
  // below.
  window->Close(std::any(7));
  window->Close(std::any(7));  // pressed twice in one frame
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(aliveDuringCallback);
  Frame();
  EXPECT_EQ(Find("Canvas/Plain(Clone)"), nullptr);
}

TEST_F(PopupManagerTest, APopupWithoutCallbackClosesSilently) {
  Object* popup = scene_->manager->Open("Plain");
  ASSERT_NE(popup, nullptr);
  popup->Get<PopupWindow>()->Close(std::any(true));
  Frame();
  EXPECT_EQ(Find("Canvas/Plain(Clone)"), nullptr);
}

TEST_F(PopupManagerTest, UnknownNamesAndTemplatesWithoutWindowMakeNothing) {
  for (const char* name : {"Missing", "NoWindow"}) {
    // The live object count catches a copy that was made and then left behind, which a null result
    // alone would not show.
    const size_t before = engine::World::Get().LiveObjectCount();
    EXPECT_EQ(scene_->manager->Open(name), nullptr) << name;
    EXPECT_EQ(engine::World::Get().LiveObjectCount(), before) << name;
  }
  EXPECT_EQ(Logged("popup \"Missing\" is not registered"), 1u);
  EXPECT_EQ(Logged("popup \"NoWindow\" has no PopupWindow"), 1u);
}

TEST_F(PopupManagerTest, TheBackdropTakesThePressMeantForTheScreenBehind) {
  ASSERT_TRUE(Press(*scene_->button));
  EXPECT_EQ(scene_->buttonClicks, 1);
  ASSERT_NE(scene_->manager->Open("Plain"), nullptr);
  // Press still returns true although the backdrop takes it, so the unchanged click count is the
  // real evidence.
  ASSERT_TRUE(Press(*scene_->button));
  EXPECT_EQ(scene_->buttonClicks, 1);
}

TEST_F(PopupManagerTest, ADelayedOpenWaitsForItsScaledTime) {
  // A bare number is a delay, whereas an argument for the popup is wrapped in std::any. Twenty
  // frames of 0.02 make 0.4 s, too early; ten more make 0.6 s.
  scene_->manager->Open("Plain", 0.5);
  Frames(20, 0.02);
  EXPECT_EQ(Find("Canvas/Plain(Clone)"), nullptr);
  Frames(10, 0.02);
  EXPECT_NE(Find("Canvas/Plain(Clone)"), nullptr);
}

TEST_F(PopupManagerTest, AToastRisesTwentyUnitsASecondAndGoesOnTheFirstFrameAfterItsLifetime) {
  scene_->manager->ShowToastMessage("Hello <b>there</b>");
  Object* toast = Find("Canvas/Toast(Clone)/Toast");
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(TextOf(*toast), "Hello there");
  Frames(50, 0.02);  // 1.0 s
  EXPECT_NEAR(toast->Get<engine::RectTransform>()->anchoredPosition.y, 20.0f, 0.01f);
  Frames(20, 0.02);  // 1.4 s exactly: not yet below zero
  EXPECT_NE(Find("Canvas/Toast(Clone)"), nullptr);
  // The 71st frame brings the age to 1.42 s, past the 1.4 s lifetime.
  Frame(0.02);
  EXPECT_EQ(Find("Canvas/Toast(Clone)"), nullptr);
}

using PopupManagerRegistration = ClientTest;

TEST_F(PopupManagerRegistration, AMissingBackdropIsReportedAndNothingRegisters) {
  // Built by hand because PopupScene always supplies a backdrop. "Plain" is a valid popup here, so
  // its absence afterwards comes from the missing backdrop alone.
  engine::World& w = engine::World::Get();
  Object& plain = w.CreateTemplate("Plain");
  plain.Add<PopupWindow>();
  Object& pm = w.CreateObject("PopupManager");
  auto& manager = pm.Add<PopupManager>();
  manager.PopupList = {plain.Ref()};
  Frame();
  EXPECT_EQ(Logged("Please register the background Popup"), 1u);
  EXPECT_FALSE(manager.IsRegistered("Plain"));
  EXPECT_EQ(manager.Open("Plain"), nullptr);
}

}  // namespace
}  // namespace t2::test
