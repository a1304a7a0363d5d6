/*
 * Checks the life cycle of objects and components in the world: callback order, deferred
 * destruction, handles, scene loads, templates, quitting and time. Probe components append their
 * callbacks to one shared list, and a test compares what was gathered since its last Take. Scene
 * loads and the freeing of destroyed objects wait for the end of a step, so many checks step a
 * frame before they look.
 */
#include "platform/engine/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/util.h"
#include "platform/engine_fixture.h"

namespace t2::engine {
namespace {

// Global so that probes built inside scene functions, which capture nothing, can reach it. SetUp
// and Take empty it.
std::vector<std::string> g_events;

// Writes every callback it receives to g_events as "name:Callback".
class Probe : public Component {
 public:
  explicit Probe(std::string name = "p") : name_(std::move(name)) {}
  // The copy carries the name and both hooks along, which the template test relies on.
  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }
  std::function<void(Probe&)> onFrame;
  std::function<void(Probe&)> onCreated;
  std::string name_;

 protected:
  void OnCreated() override {
    // Logged before the hook runs, so a hook that changes the name affects only the later entries.
    Log("OnCreated");
    if (onCreated) onCreated(*this);
  }
  void OnEnabled() override { Log("OnEnabled"); }
  void OnDisabled() override { Log("OnDisabled"); }
  void OnFirstFrame() override { Log("OnFirstFrame"); }
  void OnFrame() override {
    Log("OnFrame");
    if (onFrame) onFrame(*this);
  }
  void OnFixedStep() override { Log("OnFixedStep"); }
  void OnLateFrame() override { Log("OnLateFrame"); }
  void OnDestroyed() override { Log("OnDestroyed"); }
  void OnApplicationQuit() override { Log("OnApplicationQuit"); }

 private:
  void Log(const char* what) { g_events.push_back(name_ + ":" + what); }
};

class WorldTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_events.clear();
  }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    // Swapping leaves the shared list empty, so the next call returns just the events that came
    // after this one.
    out.swap(g_events);
    return out;
  }
};

using Events = std::vector<std::string>;

TEST_F(WorldTest, ALoadedSceneCreatesEverythingBeforeAnyFirstFrameAndRunsPhasesInOrder) {
  World::RegisterScene("Two", [] {
    World::Get().CreateObject("a").Add<Probe>("a");
    World::Get().CreateObject("b").Add<Probe>("b");
  });
  ASSERT_TRUE(World().LoadScene("Two"));
  EXPECT_TRUE(Take().empty());  // deferred to the end of the step
  Frame(0.01);
  // The whole scene is created before any of it is enabled. The load happens at the end of the
  // step, so first frames wait for the next one.
  EXPECT_EQ(Take(), (Events{"a:OnCreated", "b:OnCreated", "a:OnEnabled", "b:OnEnabled"}));
  EXPECT_EQ(World().SceneName(), "Two");

  // 0.03 s: one whole fixed step, but no component has had its first frame yet.
  Frame(0.03);
  EXPECT_EQ(Take(), (Events{"a:OnFirstFrame", "b:OnFirstFrame", "a:OnFrame", "b:OnFrame", "a:OnLateFrame",
                            "b:OnLateFrame"}));
  // Both components have had their first frame by now, so the due fixed step reaches them, ahead
  // of OnFrame.
  Frame(0.02);
  EXPECT_EQ(Take(), (Events{"a:OnFixedStep", "b:OnFixedStep", "a:OnFrame", "b:OnFrame", "a:OnLateFrame",
                            "b:OnLateFrame"}));
}

TEST_F(WorldTest, FixedStepsFollowAccumulatedFrameTime) {
  World().CreateObject("a").Add<Probe>("a");
  Frame(0.001);  // first frame
  Take();
  struct Case {
    double frame;
    int fixedSteps;
  };
  // 0.02 s steps: 0.05 -> 2 (0.01 left), 0.01 -> 1, 0.005 -> 0, 0.5 -> capped at 1/3 s -> 16
  for (const Case& c : std::vector<Case>{{0.05, 2}, {0.01, 1}, {0.005, 0}, {0.5, 16}}) {
    // Unused time carries over from row to row, so the order of the cases matters. In the last row
    // the 0.005 s left over plus the capped 0.333 s make about 0.338 s, which holds 16 steps of
    // 0.02 s.
    Frame(c.frame);
    const auto events = Take();
    EXPECT_EQ(std::count(events.begin(), events.end(), "a:OnFixedStep"), c.fixedSteps) << c.frame;
  }
}

TEST_F(WorldTest, ACopyMadeDuringAFrameGetsItsFirstFrameBeforeItsFirstFixedStep) {
  Object& spawner = World().CreateObject("spawner");
  Probe& s = spawner.Add<Probe>("s");
  bool spawned = false;
  s.onFrame = [&](Probe&) {
    // OnFrame runs again in the second frame; without this guard it would create another object
    // there.
    if (spawned) return;
    spawned = true;
    World::Get().CreateObject("late").Add<Probe>("late");
  };
  Frame();
  Take();
  Frame(0.05);  // two fixed steps are due
  const Events e = Take();
  const auto first = std::find(e.begin(), e.end(), "late:OnFirstFrame");
  ASSERT_NE(first, e.end());
  // The search stops at the first-frame entry and returns that end when nothing is found, so
  // equality means no fixed step came earlier.
  EXPECT_EQ(std::find(e.begin(), first, "late:OnFixedStep"), first);
}

TEST_F(WorldTest, DestroyingDuringAFrameMarksGoneAtOnceAndFreesAtTheEndOfTheStep) {
  Object& a = World().CreateObject("a");
  Object& b = World().CreateObject("b");
  Object& child = World().CreateObject("child", &b);
  Probe& pa = a.Add<Probe>("a");
  b.Add<Probe>("b");
  child.Add<Probe>("c");
  // Handles are taken up front because they can still be tested after the objects are gone, which
  // a plain reference cannot.
  const ObjectRef refB = b.Ref(), refChild = child.Ref();
  const Handle<Probe> refPa = pa.RefAs<Probe>();
  bool sawGone = false;
  pa.onFrame = [&](Probe& self) {
    World::Get().Destroy(refB.Get());
    // All three must hold inside the same callback: b's handle is empty, so is its child's, and
    // the lookup by name no longer finds b.
    sawGone = !refB && !refChild && World::Get().FindRoot("b") == nullptr;
    World::Get().Destroy(&self.Owner());  // itself too, mid-iteration
    World::Get().CreateObject("new").Add<Probe>("n");
  };
  Frame();
  EXPECT_TRUE(sawGone);
  EXPECT_FALSE(refPa);
  const Events e = Take();
  EXPECT_EQ(std::count(e.begin(), e.end(), "b:OnFrame"), 0);
  EXPECT_EQ(std::count(e.begin(), e.end(), "c:OnFrame"), 0);
  // The child goes down with its parent, and each of the three probes is told exactly once.
  for (const char* gone : {"a:OnDestroyed", "b:OnDestroyed", "c:OnDestroyed", "b:OnDisabled"})
    EXPECT_EQ(std::count(e.begin(), e.end(), gone), 1) << gone;
  EXPECT_EQ(World().LiveObjectCount(), 1u);
  EXPECT_NE(World().FindRoot("new"), nullptr);
}

TEST_F(WorldTest, AHandleToADestroyedObjectNeverSeesTheObjectThatReusesItsSlot) {
  Object& first = World().CreateObject("first");
  const ObjectRef old = first.Ref();
  World().Destroy(&first);
  // The slot is given back at the end of a step; without this frame the second object could not
  // take it over.
  Frame();
  Object& second = World().CreateObject("second");
  // Both handles share an index, so an index alone cannot tell the old object from the new one.
  EXPECT_EQ(second.Ref().Index(), old.Index());
  EXPECT_FALSE(old);
  EXPECT_EQ(old.Get(), nullptr);
  EXPECT_TRUE(second.Ref());
}

TEST_F(WorldTest, SwitchingObjectsOffAndOnCallsDisableAndEnableDownTheHierarchy) {
  Object& parent = World().CreateObject("parent");
  Object& child = World().CreateObject("child", &parent);
  Probe& c = child.Add<Probe>("c");
  Take();
  parent.SetActive(false);
  EXPECT_FALSE(child.ActiveInHierarchy());
  // Switching the parent off leaves the child's own flag alone; only its state in the hierarchy
  // changes.
  EXPECT_TRUE(child.ActiveSelf());
  EXPECT_FALSE(c.IsActiveAndEnabled());
  parent.SetActive(true);
  c.SetEnabled(false);
  EXPECT_EQ(Take(), (Events{"c:OnDisabled", "c:OnEnabled", "c:OnDisabled"}));
  // The probe is switched off before its first frame, so this step calls nothing on it.
  Frame();
  EXPECT_TRUE(Take().empty());
}

TEST_F(WorldTest, AComponentOnAnInactiveObjectIsCreatedWhenItsObjectFirstBecomesActive) {
  Object& o = World().CreateObject("o");
  o.SetActive(false);
  o.Add<Probe>("p");
  EXPECT_TRUE(Take().empty());
  // The plain search skips inactive objects; passing true includes them.
  EXPECT_EQ(World().FindComponent<Probe>(), nullptr);
  EXPECT_NE(World().FindComponent<Probe>(true), nullptr);
  o.SetActive(true);
  EXPECT_EQ(Take(), (Events{"p:OnCreated", "p:OnEnabled"}));
}

TEST_F(WorldTest, ASceneLoadDestroysTheOldSceneAndKeepsObjectsMarkedToSurvive) {
  World::RegisterScene("First", [] {
    World::Get().CreateObject("old").Add<Probe>("old");
    Object& keep = World::Get().CreateObject("keep");
    keep.Add<Probe>("keep");
    keep.KeepAcrossScenes();
  });
  World::RegisterScene("Second", [] { World::Get().CreateObject("new").Add<Probe>("new"); });
  World().LoadScene("First");
  // The first frame performs the load at its end, and the second gives the new components their
  // first frame.
  Frame();
  Frame();
  Take();
  World().LoadScene("Second");
  Frame();
  const Events e = Take();
  EXPECT_NE(std::find(e.begin(), e.end(), "old:OnDestroyed"), e.end());
  EXPECT_EQ(std::find(e.begin(), e.end(), "keep:OnDestroyed"), e.end());
  EXPECT_NE(std::find(e.begin(), e.end(), "new:OnCreated"), e.end());
  EXPECT_EQ(World().FindRoot("old"), nullptr);
  EXPECT_NE(World().FindRoot("keep"), nullptr);
  EXPECT_NE(World().FindRoot("new"), nullptr);
  EXPECT_FALSE(World().LoadScene("Nowhere"));
  EXPECT_EQ(EngineLog::Count("unknown scene \"Nowhere\""), 1u);
}

TEST_F(WorldTest, CopiesOfATemplateCarryItsComponentsAndNoneOfItsCallbacks) {
  Object& tmpl = World().CreateTemplate("Tank");
  Object& turret = World().CreateObject("Turret", &tmpl);
  turret.SetLocalPosition({0, 1, 0});
  Probe& p = tmpl.Add<Probe>("t");
  // The hook is copied with the component and gets the copy as self, so the lookup runs on the
  // copy's own children.
  p.onCreated = [](Probe& self) {
    // Parts are found by child path on the copy itself.
    self.name_ = self.Owner().Find("Turret") ? "copy" : "broken";
  };
  tmpl.SetLocalPosition({5, 0, 5});
  EXPECT_TRUE(Take().empty());
  // Components of a template stay out of searches, even those that include inactive objects.
  EXPECT_EQ(World().FindComponent<Probe>(true), nullptr);

  Object& a = World().Instantiate(tmpl);
  Object& b = World().Instantiate(tmpl, {1, 2, 3}, Quat::Yaw(90));
  EXPECT_EQ(a.Name(), "Tank(Clone)");
  EXPECT_EQ(a.Position(), (Vec3{5, 0, 5}));
  EXPECT_EQ(b.Position(), (Vec3{1, 2, 3}));
  ASSERT_NE(b.Find("Turret"), nullptr);
  // The turret's own height of 1 is added to the copy's 2. The yaw turns about the vertical axis
  // and leaves the height as it is.
  EXPECT_NEAR(b.Find("Turret")->Position().y, 3, 1e-5);
  EXPECT_EQ(a.Get<Probe>()->name_, "copy");
  EXPECT_EQ(b.Get<Probe>()->name_, "copy");
  EXPECT_EQ(p.name_, "t");
  EXPECT_EQ(Take(), (Events{"t:OnCreated", "copy:OnEnabled", "t:OnCreated", "copy:OnEnabled"}));
}

TEST_F(WorldTest, QuittingTellsEveryActiveComponentBeforeDestroyingEverything) {
  World().CreateObject("a").Add<Probe>("a");
  Object& off = World().CreateObject("off");
  off.Add<Probe>("off");
  off.SetActive(false);
  Take();
  World().Quit();
  // The inactive object gets no quit notice and no second OnDisabled, just its destruction.
  EXPECT_EQ(Take(), (Events{"a:OnApplicationQuit", "a:OnDisabled", "a:OnDestroyed", "off:OnDestroyed"}));
  EXPECT_TRUE(Platform::App().quitRequested);
  EXPECT_EQ(World().LiveObjectCount(), 0u);
}

TEST_F(WorldTest, FrameTimeIsScaledCappedAndFeedsTheWallClock) {
  const int64_t before = Util::GetTimestamp();
  World().SetTimeScale(0.5);
  Frame(0.1);
  EXPECT_NEAR(World().Time().deltaTime, 0.05, 1e-9);
  EXPECT_NEAR(World().Time().unscaledDeltaTime, 0.1, 1e-9);
  Frame(2.0);
  // The 2 s frame is capped at 1/3 s before the time scale of 0.5 is applied.
  EXPECT_NEAR(World().Time().deltaTime, 0.5 / 3.0, 1e-9);
  // The wall clock ignores both cap and scale: 0.1 s + 2.0 s = 2100 ms.
  EXPECT_EQ(Util::GetTimestamp() - before, 2100);
  // The settling step in the fixture's set-up counts as the first frame.
  EXPECT_EQ(World().Time().frameCount, 3);
}

}  // namespace
}  // namespace t2::engine
