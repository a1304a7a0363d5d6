/*
 * Checks the queue that evens out irregular arrival of a player's input frames. Push adds a frame
 * and Take, called once per tick, removes one or more and leaves the newest of them in the
 * caller's variable. Ticks that find the queue empty raise the depth, the number of frames the
 * buffer tries to hold back, and this depth then decides how many frames later ticks take.
 */
#include "sim/units/input_jitter_buffer.h"

#include <gtest/gtest.h>

namespace {

UserInput Frame(uint32_t seq) {
  UserInput in;
  in.seq = seq;
  return in;
}

// The buffer must be empty on entry, otherwise these calls would consume frames instead of
// counting empty ticks.
void EmptyTicks(InputJitterBuffer& buffer, int n) {
  UserInput last;
  for (int i = 0; i < n; ++i) buffer.Take(last);
}

TEST(InputJitterBufferTest, EmptyTicksDeepenTheBufferInStepsOfTwoUpToFour) {
  struct Case {
    int emptyTicks;
    int32_t depth;
  };
  // Each tenth empty tick adds 2 until the depth is 4: 9 leave it at 0, 10 make it 2, 20 make it
  // 4, and 100 change nothing more.
  for (Case c : {Case{9, 0}, Case{10, 2}, Case{19, 2}, Case{20, 4}, Case{30, 4}, Case{100, 4}}) {
    InputJitterBuffer buffer;
    EmptyTicks(buffer, c.emptyTicks);
    EXPECT_EQ(buffer.BufferingCount(), c.depth) << c.emptyTicks << " empty ticks";
  }
}

TEST(InputJitterBufferTest, TakesDownToTheDepthOrTwoFramesATick) {
  struct Case {
    const char* name;
    int emptyTicksFirst;  // sets the depth
    uint32_t queued;
    size_t leftAfter;
    uint32_t lastSeq;
  };
  // Above the depth, Take removes just the surplus: 7 - 4 = 3 frames, or 3 - 2 = 1. At or below
  // it, Take removes up to two, so four frames at depth 4 lose more than three do at depth 2.
  const Case cases[] = {
      {"two frames at depth 0 are both taken", 0, 2, 0, 2},
      {"a backlog at depth 0 is drained at once", 0, 5, 0, 5},
      {"a burst of seven at depth 4 takes three", 20, 7, 4, 3},
      {"four at depth 4 take the nominal two", 20, 4, 2, 2},
      {"one at depth 4 is taken", 20, 1, 0, 1},
      {"three at depth 2 take one down to the depth", 10, 3, 2, 1},
  };
  for (const Case& c : cases) {
    InputJitterBuffer buffer;
    EmptyTicks(buffer, c.emptyTicksFirst);
    for (uint32_t s = 1; s <= c.queued; ++s) ASSERT_TRUE(buffer.Push(Frame(s)));
    UserInput last;
    EXPECT_TRUE(buffer.Take(last)) << c.name;
    EXPECT_EQ(buffer.Size(), c.leftAfter) << c.name;
    EXPECT_EQ(last.seq, c.lastSeq) << c.name;
  }
}

TEST(InputJitterBufferTest, QueuedFramesAtTheDepthDrainTwoPerTickWithoutArrivals) {
  InputJitterBuffer buffer;
  EmptyTicks(buffer, 20);
  for (uint32_t s = 1; s <= 4; ++s) buffer.Push(Frame(s));
  UserInput last;
  ASSERT_TRUE(buffer.Take(last));
  EXPECT_EQ(last.seq, 2u);
  ASSERT_TRUE(buffer.Take(last));
  EXPECT_EQ(last.seq, 4u);
  EXPECT_EQ(buffer.Size(), 0u);
}

TEST(InputJitterBufferTest, ArrivingFramesNeverResetTheEmptyTickCountOrShrinkTheDepth) {
  InputJitterBuffer buffer;
  EmptyTicks(buffer, 9);
  UserInput last;
  buffer.Push(Frame(1));
  buffer.Take(last);
  // The tenth empty tick in total, though a frame came between it and the first nine; it still
  // deepens the buffer, so the count is cumulative.
  EmptyTicks(buffer, 1);
  EXPECT_EQ(buffer.BufferingCount(), 2);
  for (uint32_t s = 2; s < 40; ++s) {
    buffer.Push(Frame(s));
    buffer.Take(last);
  }
  EXPECT_EQ(buffer.BufferingCount(), 2);
}

TEST(InputJitterBufferTest, AnEmptyTickLeavesTheLastFrameAlone) {
  InputJitterBuffer buffer;
  UserInput last = Frame(42);
  EXPECT_FALSE(buffer.Take(last));
  // The caller can go on using its previous input when Take returns false.
  EXPECT_EQ(last.seq, 42u);
}

TEST(InputJitterBufferTest, AFloodIsCutAtTheBoundAndTheQueueRecovers) {
  InputJitterBuffer buffer;
  for (uint32_t s = 1; s <= InputJitterBuffer::MAX_QUEUED; ++s) ASSERT_TRUE(buffer.Push(Frame(s)));
  EXPECT_FALSE(buffer.Push(Frame(9999)));
  EXPECT_EQ(buffer.Size(), InputJitterBuffer::MAX_QUEUED);
  UserInput last;
  ASSERT_TRUE(buffer.Take(last));
  // At depth 0 a single Take drains the whole queue, so the last sequence number shows which frame
  // was accepted last.
  EXPECT_EQ(last.seq, InputJitterBuffer::MAX_QUEUED) << "the refused frame is not in the queue";
  EXPECT_TRUE(buffer.Push(Frame(10000)));
  ASSERT_TRUE(buffer.Take(last));
  EXPECT_EQ(last.seq, 10000u);
}

TEST(InputJitterBufferTest, ClearStartsAFreshLife) {
  InputJitterBuffer buffer;
  // 25 empty ticks bring the depth to 4, so Clear has a depth to reset as well as a queued frame.
  EmptyTicks(buffer, 25);
  buffer.Push(Frame(1));
  buffer.Clear();
  EXPECT_EQ(buffer.Size(), 0u);
  EXPECT_EQ(buffer.BufferingCount(), 0);
  EXPECT_EQ(buffer.DelayOccurrence(), 0);
}

}  // namespace
