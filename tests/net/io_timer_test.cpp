/*
 * Drives a timer service through a fake clock and checks when callbacks run, in which order, and
 * what happens when they change the timers in the middle of an update. A fixture test takes a key
 * from GetKey, arms timers under it and moves time with TickAt. Callbacks record into ran_ or a
 * local counter, so a test reads the outcome after the tick returns. The last test works on the
 * shared instance instead and ticks it through the loop.
 */
#include "net/io_timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/util.h"

namespace {

// A timer service of its own on a fake wall clock.
class IoTimerTest : public ::testing::Test {
 protected:
  // The clock lambda reads now_ at the moment of each call, so assigning now_ moves time at once.
  // It holds a pointer to this fixture, which is why TearDown must replace it before the fixture
  // is destroyed.
  void SetUp() override {
    Util::SetClock([this] { return now_; });
  }
  void TearDown() override { Util::SetClock({}); }

  // Advances the clock and runs one tick at the new time.
  void TickAt(int64_t t) {
    // The clock moves before Update so that a callback which arms a timer or reads now_ sees the
    // tick's own time. Callers may pass an expression on now_, since the argument is computed
    // before this assignment.
    now_ = t;
    timer_.Update(t);
  }

  int64_t now_ = 1'000'000;
  IoTimer timer_;
  std::vector<std::string> ran_;
};

TEST_F(IoTimerTest, ZeroDelayRunsInTheNextUpdateNotInsideSet) {
  const int32_t key = timer_.GetKey();
  timer_.SetTimer(key, 0, [&] { ran_.push_back("t"); });
  EXPECT_TRUE(ran_.empty());
  // Time has not moved since the set: a zero delay is due at once and waits only for an Update
  // call.
  TickAt(now_);
  EXPECT_EQ(ran_, std::vector<std::string>{"t"});
  TickAt(now_ + 100);
  EXPECT_EQ(ran_.size(), 1u);
}

TEST_F(IoTimerTest, DueTimersRunInDueOrder) {
  const int32_t key = timer_.GetKey();
  timer_.SetTimer(key, 3000, [&] { ran_.push_back("3000"); });
  timer_.SetTimer(key, 1000, [&] { ran_.push_back("1000"); });
  timer_.SetTimer(key, 2000, [&] { ran_.push_back("2000"); });
  TickAt(now_ + 999);
  EXPECT_TRUE(ran_.empty());
  TickAt(now_ + 5000);
  EXPECT_EQ(ran_, (std::vector<std::string>{"1000", "2000", "3000"}));
  EXPECT_EQ(timer_.PendingCount(), 0u);
}

TEST_F(IoTimerTest, StartIsTheWallClockAtTheCallNotTheTick) {
  const int32_t key = timer_.GetKey();
  TickAt(1000);
  now_ = 1080;  // the set happens 80 ms into the tick
  // Due at 1080 + 100 = 1180. Counting from the tick's start at 1000 would make it due at 1100,
  // and the next tick would already run it.
  timer_.SetTimer(key, 100, [&] { ran_.push_back("t"); });
  TickAt(1100);
  EXPECT_TRUE(ran_.empty());
  TickAt(1180);
  EXPECT_EQ(ran_.size(), 1u);
}

TEST_F(IoTimerTest, RepeatingTimerReArmsFromTheTickItRanIn) {
  const int32_t key = timer_.GetKey();
  const int64_t t = now_;
  std::vector<int64_t> runs;
  timer_.SetInterval(key, 5000, [&] { runs.push_back(now_); });
  for (int64_t tick = t + 100; tick <= t + 20000; tick += 1300) TickAt(tick);
  // Ticks at t+100+1300k: the first at or after t+5000 is t+5300; the next at or after t+10300
  // is t+10500; then at or after t+15500: t+15700.
  EXPECT_EQ(runs, (std::vector<int64_t>{t + 5300, t + 10500, t + 15700}));
}

TEST_F(IoTimerTest, RepeatingTimerFarBehindRunsOncePerUpdate) {
  const int32_t key = timer_.GetKey();
  int runs = 0;
  timer_.SetInterval(key, 100, [&] { ++runs; });
  // A tick 10,000 ms late spans a hundred periods of 100 ms, yet gives one run. The next due time
  // is counted from this tick, so the missed periods are dropped and not caught up.
  TickAt(now_ + 10'000);
  EXPECT_EQ(runs, 1);
  ASSERT_NE(timer_.Front(), nullptr);
  EXPECT_EQ(timer_.Front()->Timestamp(), now_ + 100);
}

TEST_F(IoTimerTest, UpdateThatRunsNothingLeavesTheListAlone) {
  const int32_t key = timer_.GetKey();
  timer_.SetTimer(key, 500, [] {});
  timer_.SetInterval(key, 700, [] {});
  const int64_t due = timer_.Front()->Timestamp();
  TickAt(now_ + 10);
  EXPECT_EQ(timer_.PendingCount(), 2u);
  EXPECT_EQ(timer_.Front()->Timestamp(), due);
}

// Key a owns a one-shot and an interval, with b's timer due between them at 15 ms, so the removal
// has to pick items from both sides of one that stays.
TEST_F(IoTimerTest, RemoveDropsEveryTimerOfTheKeyOnlyAndFreesIt) {
  const int32_t a = timer_.GetKey();
  const int32_t b = timer_.GetKey();
  timer_.SetTimer(a, 10, [&] { ran_.push_back("a1"); });
  timer_.SetInterval(a, 20, [&] { ran_.push_back("a2"); });
  timer_.SetTimer(b, 15, [&] { ran_.push_back("b"); });
  timer_.Remove(a);
  EXPECT_FALSE(timer_.KeyInUse(a));
  EXPECT_TRUE(timer_.KeyInUse(b));
  EXPECT_EQ(timer_.PendingCount(a), 0u);
  TickAt(now_ + 100);
  EXPECT_EQ(ran_, std::vector<std::string>{"b"});
}

TEST_F(IoTimerTest, RemoveOfAKeyWithoutTimersStillFreesIt) {
  const int32_t key = timer_.GetKey();
  EXPECT_TRUE(timer_.KeyInUse(key));
  timer_.Remove(key);
  EXPECT_FALSE(timer_.KeyInUse(key));
}

// Checks the service against a plain unsorted list under random operations: three in five arm a
// timer, one in five removes a key, one in five ticks. The fixed seed makes a failure repeatable
// at the same step.
TEST_F(IoTimerTest, RandomSetsRemovesAndUpdatesRunWhatAPlainListWould) {
  struct Pending {
    int32_t key;
    int64_t due;
    int order;
    std::string id;
  };
  std::mt19937 rng(7);
  std::vector<int32_t> keys;
  for (int i = 0; i < 6; ++i) keys.push_back(timer_.GetKey());
  std::vector<Pending> model;
  std::vector<std::string> expected;
  for (int step = 0; step < 3000; ++step) {
    const uint32_t op = rng() % 5;
    // A reference into keys, so that the remove branch can put a fresh key in the same slot and
    // later steps never arm a timer under a freed one.
    int32_t& key = keys[rng() % keys.size()];
    if (op < 3) {
      const int64_t delay = rng() % 50;
      std::string id = std::to_string(step);
      model.push_back({key, now_ + delay, step, id});
      timer_.SetTimer(key, delay, [this, id] { ran_.push_back(id); });
    } else if (op == 3) {
      timer_.Remove(key);
      std::erase_if(model, [k = key](const Pending& p) { return p.key == k; });
      key = timer_.GetKey();
    } else {
      TickAt(now_ + rng() % 30);
      std::vector<Pending> due;
      for (const Pending& p : model) {
        if (p.due <= now_) due.push_back(p);
      }
      // Timers due at the same millisecond must run in the order they were set. With delays under
      // 50 and ticks under 30 ms such ties come up often, so the step number decides them here.
      std::sort(due.begin(), due.end(),
                [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
      for (const Pending& p : due) expected.push_back(p.id);
      std::erase_if(model, [this](const Pending& p) { return p.due <= now_; });
      // Compares the whole history since the start, so a callback that ran too early, too late or
      // twice shows up at the first tick after it.
      ASSERT_EQ(ran_, expected) << "step " << step;
      ASSERT_EQ(timer_.PendingCount(), model.size()) << "step " << step;
    }
  }
}

TEST_F(IoTimerTest, ItemsGoBackToThePoolAndDropTheirCaptures) {
  const int32_t key = timer_.GetKey();
  auto held = std::make_shared<int>(1);
  timer_.SetTimer(key, 0, [held] {});
  timer_.SetTimer(key, 50, [held] {});
  // One owner is the local and one is each armed callback. A copy left behind while storing the
  // callback would make the count higher than 3.
  EXPECT_EQ(held.use_count(), 3);
  TickAt(now_);
  EXPECT_EQ(held.use_count(), 2);
  timer_.Remove(key);
  EXPECT_EQ(held.use_count(), 1);
  // One item came back by running and the other by Remove; both paths must return it to the pool
  // and release its capture. The next SetTimer then takes one of the two instead of allocating.
  EXPECT_EQ(timer_.PoolCount(), 2);
  timer_.SetTimer(timer_.GetKey(), 1, [] {});
  EXPECT_EQ(timer_.PoolCount(), 1);
}

// Callbacks that change the timers while the update walks them.
TEST_F(IoTimerTest, CallbackRemovingItsOwnRepeatingKeyStopsIt) {
  const int32_t key = timer_.GetKey();
  int runs = 0;
  // The key is removed while its own item is running, when the item is not simply waiting in the
  // list. Re-arming it after the callback returns would bring back a timer whose key is already
  // free.
  timer_.SetInterval(key, 10, [&] {
    ++runs;
    timer_.Remove(key);
  });
  TickAt(now_ + 10);
  TickAt(now_ + 100);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(timer_.PendingCount(), 0u);
}

TEST_F(IoTimerTest, CallbackRemovingAnotherKeyDropsItsDueAndReArmedItems) {
  const int32_t a = timer_.GetKey();
  const int32_t b = timer_.GetKey();
  timer_.SetInterval(b, 5, [&] { ran_.push_back("b-interval"); });  // runs first, is re-arming
  timer_.SetTimer(a, 10, [&] {
    ran_.push_back("a");
    timer_.Remove(b);
  });
  timer_.SetTimer(b, 20, [&] { ran_.push_back("b-due"); });  // due in the same tick
  // The due times are 5, 10 and 20 ms, so this one walk has finished b's interval and not yet
  // reached b's one-shot when a removes b. The removal has to find both.
  TickAt(now_ + 50);
  EXPECT_EQ(ran_, (std::vector<std::string>{"b-interval", "a"}));
  EXPECT_EQ(timer_.PendingCount(), 0u);
  TickAt(now_ + 100);
  EXPECT_EQ(ran_.size(), 2u);
}

TEST_F(IoTimerTest, CallbackSettingTimersDoesNotLoseDueOnesAndNewOnesWaitForTheNextUpdate) {
  const int32_t key = timer_.GetKey();
  timer_.SetTimer(key, 10, [&] {
    ran_.push_back("first");
    // The child is due the moment it is set, inside a walk that is still running. Holding it for
    // the next Update keeps a callback that sets zero-delay timers from extending the walk without
    // end.
    timer_.SetTimer(key, 0, [&] { ran_.push_back("child"); });
  });
  timer_.SetTimer(key, 20, [&] { ran_.push_back("second"); });
  TickAt(now_ + 30);
  EXPECT_EQ(ran_, (std::vector<std::string>{"first", "second"}));
  TickAt(now_);
  EXPECT_EQ(ran_, (std::vector<std::string>{"first", "second", "child"}));
}

TEST_F(IoTimerTest, CallbackRemovingItsKeyDropsTimersItJustSet) {
  const int32_t key = timer_.GetKey();
  timer_.SetTimer(key, 0, [&] {
    timer_.SetTimer(key, 0, [&] { ran_.push_back("never"); });
    timer_.Remove(key);
  });
  TickAt(now_);
  TickAt(now_ + 10);
  EXPECT_TRUE(ran_.empty());
  EXPECT_EQ(timer_.PendingCount(), 0u);
}

TEST_F(IoTimerTest, ThrowingCallbackLeavesTheServiceConsistent) {
  const int32_t key = timer_.GetKey();
  int runs = 0;
  timer_.SetInterval(key, 10, [&] {
    ++runs;
    throw std::runtime_error("boom");
  });
  timer_.SetTimer(key, 10, [&] { ran_.push_back("later"); });
  EXPECT_THROW(TickAt(now_ + 10), std::runtime_error);
  // The interval that threw is armed again, and the one-shot with the same due time, set after it,
  // has not been reached. Neither may be lost when the exception leaves Update.
  EXPECT_EQ(timer_.PendingCount(), 2u);
  // The one-shot is still due at +10 and the interval now at +20, so the one-shot runs first and
  // is recorded before the second throw ends the update.
  EXPECT_THROW(TickAt(now_ + 10), std::runtime_error);  // the interval re-armed at its tick
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(ran_, std::vector<std::string>{"later"});
}

TEST(IoTimerService, InstanceIsOneServiceRegisteredWithTheLoop) {
  const size_t before = IoLoop::Instance().Count();
  IoTimer& a = IoTimer::Instance();
  IoTimer& b = IoTimer::Instance();
  EXPECT_EQ(&a, &b);
  // An upper bound and not an exact count, because the instance may have been created and
  // registered before this test began.
  EXPECT_LE(IoLoop::Instance().Count(), before + 1);
  int runs = 0;
  const int32_t key = a.GetKey();
  a.SetTimer(key, 0, [&] { ++runs; });
  // Ticks the loop and not the timer, so the callback runs only if the service was registered
  // there.
  IoLoop::Instance().Update(Util::GetTimestamp() + 1);
  EXPECT_EQ(runs, 1);
  // The shared instance outlives the test, so the key is given back by hand.
  a.Remove(key);
}

}  // namespace
