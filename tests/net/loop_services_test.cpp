/*
 * Checks the small services that run on the loop thread, plus the key source and the fixed-step
 * counter. IoLoop calls its handlers one after another, IoExec and IoAsyncExec hold work or
 * results until Update, and UniqueInt hands out keys that are not in use. The tests call Update
 * themselves, so callbacks run at known points on the test's own thread.
 */
#include <gtest/gtest.h>

#include <any>
#include <atomic>
#include <chrono>
#include <iterator>
#include <limits>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "net/fixed_updater.h"
#include "net/io_async_exec.h"
#include "net/io_exec.h"
#include "net/io_loop.h"
#include "net/unique_int.h"

namespace {

// Writes each update as "name:timestamp" into a log shared by several recorders, so their relative
// order can be read. The log is held by reference and must outlive the recorder.
struct Recorder : IoHandler {
  Recorder(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
  void Update(int64_t timestamp) override { log.push_back(name + ":" + std::to_string(timestamp)); }
  std::vector<std::string>& log;
  std::string name;
};

TEST(IoLoop, UpdatesMembersInRegistrationOrderWithTheTimestamp) {
  IoLoop loop;
  std::vector<std::string> log;
  Recorder a(log, "a"), b(log, "b");
  loop.Add(&b);
  loop.Add(&a);
  loop.Update(42);
  EXPECT_EQ(log, (std::vector<std::string>{"b:42", "a:42"}));
  loop.Remove(&b);
  loop.Remove(&b);  // absent: ignored
  log.clear();
  loop.Update(43);
  EXPECT_EQ(log, std::vector<std::string>{"a:43"});
}

TEST(IoLoop, MemberAddedDuringTheWalkDoesNotBreakIt) {
  IoLoop loop;
  std::vector<std::string> log;
  Recorder late(log, "late");
  // Adds members from inside its own Update; the flag keeps a later update from adding them again.
  struct Adder : IoHandler {
    IoLoop& loop;
    IoHandler& late;
    bool added = false;
    Adder(IoLoop& l, IoHandler& h) : loop(l), late(h) {}
    void Update(int64_t) override {
      if (!added) {
        added = true;
        // Enough members to make the list reallocate under the walk.
        for (int i = 0; i < 64; ++i) loop.Add(&late);
      }
    }
  } adder(loop, late);
  loop.Add(&adder);
  loop.Update(1);
  // The same handler was added 64 times and ran once per entry in this very update, so the walk
  // reaches members added during it and duplicates are not merged.
  EXPECT_EQ(log.size(), 64u);
}

TEST(UniqueInt, NeverHandsOutMinusOneTheTopValueOrAKeyInUse) {
  // A source that keeps offering the forbidden and the taken values first.
  std::vector<int32_t> draws = {-1, std::numeric_limits<int32_t>::max(), 7, 7, -1, 7, 9, 7, 11};
  size_t next = 0;
  // The first Acquire skips -1 and the top value and takes 7. The second passes over 7, -1 and 7
  // to take 9. The third meets 7, still in use, and takes 11. at() throws if more draws are made
  // than listed.
  UniqueInt keys([&] { return draws.at(next++); });
  EXPECT_EQ(keys.Acquire(), 7);
  EXPECT_EQ(keys.Acquire(), 9);
  keys.Release(9);
  keys.Release(12345);  // not in use: ignored
  EXPECT_EQ(keys.Acquire(), 11);
  EXPECT_EQ(keys.Count(), 2u);
}

TEST(UniqueInt, RandomKeysAreDistinctAndValid) {
  UniqueInt keys;
  std::set<int32_t> seen;
  for (int i = 0; i < 2000; ++i) {
    const int32_t k = keys.Acquire();
    EXPECT_NE(k, UniqueInt::INVALID_NUMBER);
    EXPECT_NE(k, std::numeric_limits<int32_t>::max());
    EXPECT_TRUE(seen.insert(k).second);
  }
}

TEST(UniqueInt, KeysInUseStayKnownThroughLongRunsOfTakingAndGivingBack) {
  // Draws from a narrow range crowd the table's probe runs, where a lost or doubled key shows.
  std::mt19937 random(3);
  // The cast comes before the subtraction because the generator's values are unsigned and would
  // wrap around instead of going below zero. The draws run from -150 to 149 and so include the
  // forbidden -1.
  UniqueInt keys([&] { return static_cast<int32_t>(random() % 300) - 150; });
  std::set<int32_t> model;
  for (int step = 0; step < 20000; ++step) {
    // Holding fewer than 120 keys out of about 300 possible values leaves Acquire a free one
    // within a few draws. An empty model forces a take, since there is nothing to give back.
    if (model.size() < 120 && (model.empty() || random() % 2 == 0)) {
      const int32_t k = keys.Acquire();
      ASSERT_TRUE(model.insert(k).second) << "key " << k << " handed out twice";
    } else {
      auto it = model.begin();
      std::advance(it, static_cast<long>(random() % model.size()));
      keys.Release(*it);
      model.erase(it);
    }
    ASSERT_EQ(keys.Count(), model.size());
  }
  // Reaches ten values beyond the drawn range on both sides, to show that keys never handed out
  // are not reported as in use.
  for (int32_t k = -160; k < 160; ++k) EXPECT_EQ(keys.InUse(k), model.count(k) == 1) << k;
}

TEST(IoExec, RunsQueuedWorkInOrderOnUpdateIncludingWorkItQueues) {
  IoExec exec;
  std::vector<int> ran;
  exec.Exec([&](std::any a) { ran.push_back(std::any_cast<int>(a)); }, 1);
  exec.Exec(
      [&](std::any a) {
        ran.push_back(std::any_cast<int>(a));
        exec.Exec([&](std::any b) { ran.push_back(std::any_cast<int>(b)); }, 3);
      },
      2);
  EXPECT_TRUE(ran.empty());
  // The second item queues a third while the queue is being worked off, and this same Update runs
  // it too.
  exec.Update(0);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(exec.QueuedCount(), 0u);
}

TEST(IoExec, AcceptsWorkFromOtherThreads) {
  IoExec exec;
  std::atomic<int> sum{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      // Four threads queue 100 items each, but the callbacks run later, in the single Update after
      // the joins.
      for (int i = 0; i < 100; ++i) exec.Exec([&](std::any) { ++sum; }, {});
    });
  for (auto& t : threads) t.join();
  exec.Update(0);
  EXPECT_EQ(sum, 400);
}

// Waits (bounded) until the service has finished `count` items, then updates it.
void DrainAsync(IoAsyncExec& exec, size_t count) {
  // Gives up after 500 waits of at least 2 ms, about a second. Update then runs anyway, and the
  // caller's expectation fails instead of the test hanging.
  for (int i = 0; i < 500 && exec.FinishedCount() < count; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  exec.Update(0);
}

TEST(IoAsyncExec, RunsTheWorkOffTheLoopThreadAndCallsBackOnUpdate) {
  IoAsyncExec exec;
  const auto loop_thread = std::this_thread::get_id();
  std::atomic<bool> off_thread{false};
  int result = 0;
  exec.Exec(
      [&](std::any a) -> std::any {
        off_thread = std::this_thread::get_id() != loop_thread;
        return std::any_cast<int>(a) * 2;
      },
      21, [&](std::any r) { result = std::any_cast<int>(r); });
  // Holds even if the work has already finished, because the callback waits for Update. That is
  // also why result can be a plain int while off_thread, written by the worker, is atomic.
  EXPECT_EQ(result, 0);
  DrainAsync(exec, 1);
  EXPECT_EQ(result, 42);
  EXPECT_TRUE(off_thread);
}

TEST(IoAsyncExec, FailingWorkHandsTheFailureToTheCallback) {
  IoAsyncExec exec;
  bool got_failure = false;
  exec.Exec([](std::any) -> std::any { throw std::runtime_error("bad"); }, {},
            [&](std::any r) { got_failure = r.type() == typeid(std::exception_ptr); });
  DrainAsync(exec, 1);
  EXPECT_TRUE(got_failure);
}

TEST(FixedUpdater, StepCountsFromFedTime) {
  // At 20 per second a step is 0.05 s, so feeding 0.04 twice gives none and then one. Feeding 0.5
  // s holds ten steps but yields 4, and 1 s at 30 per second yields 6, so the cap rises with the
  // rate.
  const struct {
    float fps;
    std::vector<float> feeds;
    std::vector<int> steps;  // per feed
  } cases[] = {
      {20, {0.5f}, {4}},
      {20, {0.04f, 0.04f}, {0, 1}},
      {30, {1.0f}, {6}},
      {20, {0.05f, 0.05f, 0.05f}, {1, 1, 1}},
      {20, {0.5f, 0.01f}, {4, 0}},  // no backlog kept beyond the cap
  };
  for (const auto& c : cases) {
    FixedUpdater updater(c.fps);
    for (size_t i = 0; i < c.feeds.size(); ++i) {
      int steps = 0;
      // Alternating the two entry points shows that they share one remainder: the 0.04 s fed to
      // Update completes a step in the FixedUpdate that follows.
      if (i % 2 == 0) updater.Update(c.feeds[i], [&] { ++steps; });
      else updater.FixedUpdate(c.feeds[i], [&] { ++steps; });
      EXPECT_EQ(steps, c.steps[i]) << c.fps << " feed " << i;
    }
  }
}

TEST(FixedUpdater, RefusesARateThatCouldNeverStep) {
  EXPECT_THROW(FixedUpdater(0.0f), std::invalid_argument);
  EXPECT_THROW(FixedUpdater(-5.0f), std::invalid_argument);
}

}  // namespace
