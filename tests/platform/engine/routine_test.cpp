/*
 * Tests coroutines and delayed calls owned by a component and advanced by the world's frames.
 * Runner's routines write to a trace at each point they reach, so a test can start one, run frames
 * and compare how far it came. The same tasks are then ended early by disabling, destroying or
 * cancelling, and their slots are reused, to show that nothing of an ended task runs later.
 */
#include "platform/engine/routine.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine_fixture.h"

namespace t2::engine {
namespace {

// Runs routines and delayed calls; its trace records each step they reach.
class Runner : public Component {
 public:
  std::vector<std::string> trace;
  bool flag = false;
  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }

  Routine Frames() {
    trace.push_back("start");
    co_await NextFrame{};
    trace.push_back("frame1");
    co_await NextFrame{};
    trace.push_back("frame2");
  }
  // The flag selects the clock: with unscaled set, the wait ignores the world's time scale.
  Routine Seconds(double s, bool unscaled) {
    co_await WaitSeconds{s, unscaled};
    trace.push_back("seconds");
  }
  Routine Until() {
    co_await WaitUntil{[this] { return flag; }};
    trace.push_back("until");
  }
  Routine Failing() {
    co_await NextFrame{};
    throw std::runtime_error("bad reply");
  }
  // Awaits two routines in turn. The exception of the first surfaces at its co_await, where the
  // catch handles it, and the parent then carries on with the second.
  Routine Parent() {
    trace.push_back("parent");
    try {
      co_await Failing();
    } catch (const std::runtime_error& e) {
      trace.push_back(std::string("caught ") + e.what());
    }
    co_await Frames();
    trace.push_back("parent end");
  }
};

class RoutineTest : public test::EngineTest {
 protected:
  Runner& Make() { return World().CreateObject("runner").Add<Runner>(); }
};

TEST_F(RoutineTest, ARoutineRunsToItsFirstWaitAtOnceAndResumesOncePerFrame) {
  Runner& r = Make();
  r.StartRoutine(r.Frames());
  EXPECT_EQ(r.trace, (std::vector<std::string>{"start"}));
  Frame();
  EXPECT_EQ(r.trace.back(), "frame1");
  Frame();
  EXPECT_EQ(r.trace.back(), "frame2");
  // The routine ran off its end in the second frame, and its task is gone without waiting for
  // another one.
  EXPECT_EQ(r.RunningTasks(), 0u);
}

TEST_F(RoutineTest, WaitsForScaledOrUnscaledSeconds) {
  struct Case {
    bool unscaled;
    int framesUntilDone;  // 0.1 s frames at time scale 0.5, waiting 0.2 s
  };
  // At half speed a 0.1 s frame counts as 0.05 s, so 0.2 s take four frames; unscaled they take
  // two.
  for (const Case c : {Case{false, 4}, Case{true, 2}}) {
    World::Reset();
    World().Step();
    World().SetTimeScale(0.5);
    Runner& r = Make();
    r.StartRoutine(r.Seconds(0.2, c.unscaled));
    int frames = 0;
    // The limit of ten frames turns a wait that never ends into a failed comparison.
    while (r.trace.empty() && frames < 10) {
      Frame(0.1);
      ++frames;
    }
    EXPECT_EQ(frames, c.framesUntilDone) << c.unscaled;
  }
}

TEST_F(RoutineTest, WaitUntilChecksItsConditionEachFrame) {
  Runner& r = Make();
  r.StartRoutine(r.Until());
  Frames(3);
  EXPECT_TRUE(r.trace.empty());
  r.flag = true;
  Frame();
  EXPECT_EQ(r.trace, (std::vector<std::string>{"until"}));
}

TEST_F(RoutineTest, ANestedRoutinesExceptionReachesItsParent) {
  Runner& r = Make();
  r.StartRoutine(r.Parent());
  // Enough for the one wait in Failing and the two in Frames, which the parent goes through one
  // after the other.
  Frames(4);
  EXPECT_EQ(r.trace, (std::vector<std::string>{"parent", "caught bad reply", "start", "frame1", "frame2", "parent end"}));
}

TEST_F(RoutineTest, AnUncaughtExceptionEndsTheRoutineWithALogLine) {
  Runner& r = Make();
  r.StartRoutine(r.Failing());
  // The exception must not leave this call: it ends the routine and is written to the log.
  Frame();
  EXPECT_EQ(r.RunningTasks(), 0u);
  EXPECT_EQ(EngineLog::Count("bad reply"), 1u);
}

TEST_F(RoutineTest, TasksEndWhenTheirComponentIsDisabledOrDestroyed) {
  struct Case {
    const char* name;
    std::function<void(Runner&)> stop;
  };
  const std::vector<Case> cases = {
      {"disabled", [](Runner& r) { r.SetEnabled(false); }},
      {"object off", [](Runner& r) { r.Owner().SetActive(false); }},
      {"destroyed", [](Runner& r) { World::Get().Destroy(&r.Owner()); }},
      {"cancelled", [](Runner& r) { r.CancelTasks(); }},
  };
  for (const Case& c : cases) {
    Runner& r = Make();
    int calls = 0;
    r.StartRoutine(r.Frames());
    r.CallLater(0.05, [&] { ++calls; });
    c.stop(r);
    // Copied at the moment of stopping, along with a handle, because after the next frames a
    // destroyed runner may no longer be touched through r.
    const auto trace = r.trace;
    const Handle<Runner> ref = r.RefAs<Runner>();
    // Passes 0.25 s, well beyond the delay of 0.05 s and both waits of the routine.
    Frames(5, 0.05);
    EXPECT_EQ(calls, 0) << c.name;
    // Empty in the "destroyed" case, where there is nothing left to wake up again.
    if (Runner* alive = ref.Get()) {
      EXPECT_EQ(alive->trace, trace) << c.name;
      // Both switches are turned on whatever the case, so that the component is certainly active
      // when the frames run.
      alive->SetEnabled(true);
      alive->Owner().SetActive(true);
      Frames(3, 0.05);
      EXPECT_EQ(alive->trace, trace) << c.name << ": an ended routine does not come back";
      World::Get().Destroy(&alive->Owner());
    }
  }
}

TEST_F(RoutineTest, ADelayedCallRunsOnceWhenDueAndCanBeCancelled) {
  Runner& r = Make();
  int a = 0, b = 0;
  r.CallLater(0.1, [&] { ++a; });
  const TaskId id = r.CallLater(0.1, [&] { ++b; });
  Frame(0.05);
  EXPECT_EQ(a, 0);
  r.CancelTask(id);
  Frame(0.05);
  // Brings the clock to 0.15 s, clearly past the due time of 0.1 s, so the result doesn't hang on
  // rounding.
  Frame(0.05);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
}

TEST_F(RoutineTest, AnInactiveComponentStartsNoRoutine) {
  Runner& r = Make();
  r.SetEnabled(false);
  // An id of 0 means no task was started. Calling r.Frames() only creates the routine; its first
  // line waits for a start, hence the empty trace.
  EXPECT_EQ(r.StartRoutine(r.Frames()), 0u);
  EXPECT_TRUE(r.trace.empty());
  EXPECT_EQ(EngineLog::Count("routine not started"), 1u);
}

TEST_F(RoutineTest, ADelayedDestroyRemovesTheObjectWhenDue) {
  Object& o = World().CreateObject("short-lived");
  const ObjectRef ref = o.Ref();
  World().Destroy(&o, 0.5);
  Frame(0.3);
  EXPECT_TRUE(ref);
  Frame(0.3);
  EXPECT_FALSE(ref);
}

TEST_F(RoutineTest, FinishedTasksAndRoutineFramesAreReusedWithNothingLeftOfTheirLastUse) {
  Runner& a = Make();
  Runner& b = Make();
  int calls = 0;
  const TaskId first = b.CallLater(0, [&] { ++calls; });
  a.StartRoutine(a.Frames());
  Frame();
  Frame();
  EXPECT_EQ(a.trace.back(), "frame2");
  EXPECT_EQ(calls, 1);
  // The next tasks take the finished ones' places: a fresh id, no owner, a new routine.
  const TaskId second = b.CallLater(0.1, [&] { ++calls; });
  EXPECT_NE(second, first);
  // A stale id must do nothing. If it matched the reused slot, the second call would be cancelled
  // and calls would stay at 1.
  b.CancelTask(first);
  Object& doomed = World().CreateObject("doomed");
  const ObjectRef ref = doomed.Ref();
  World().Destroy(&doomed, 0.1);
  b.StartRoutine(b.Frames());
  World().Destroy(&a.Owner());  // the owner of a finished task goes; the reused one is not its
  Frame(0.05);
  Frame(0.05);
  Frame(0.05);
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(ref);
  EXPECT_EQ(b.trace, (std::vector<std::string>{"start", "frame1", "frame2"}));
}

}  // namespace
}  // namespace t2::engine
