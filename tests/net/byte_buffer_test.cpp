/*
 * Checks a byte buffer of fixed capacity that is filled at the end and drained from the front. Put
 * appends behind End, and Mark drops bytes from the front and moves the rest to index 0. A Put or
 * Mark that asks for too much is logged and changes nothing, while a source range outside the
 * caller's own array throws.
 */
#include "net/byte_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/log.h"

namespace {

// Captures error lines of the log for the overflow messages.
class ByteBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink captures this fixture, so TearDown has to remove it.
    Log::SetEngineSink([this](int, std::string_view line) { lines_.emplace_back(line); });
  }
  void TearDown() override { Log::SetEngineSink({}); }

  // Compares only the end of a line, because the log puts its own prefix before the text.
  bool Logged(const std::string& text) const {
    for (const auto& line : lines_)
      if (line.ends_with(": " + text)) return true;
    return false;
  }

  std::vector<std::string> lines_;
};

std::vector<uint8_t> Pending(const ByteBuffer& b) { return {b.Get().begin(), b.Get().end()}; }

TEST_F(ByteBufferTest, PutAppendsWholeArraysPrefixesAndRanges) {
  ByteBuffer buffer(16);
  const std::vector<uint8_t> bytes{1, 2, 3, 4, 5};
  EXPECT_TRUE(buffer.Put(bytes));
  EXPECT_TRUE(buffer.Put(bytes, 2));
  // Count 3 as offset and 2 as length: this appends 4 and 5.
  EXPECT_TRUE(buffer.Put(bytes, 3, 2));
  EXPECT_EQ(Pending(buffer), (std::vector<uint8_t>{1, 2, 3, 4, 5, 1, 2, 4, 5}));
  EXPECT_EQ(buffer.Count(), 9u);
  EXPECT_EQ(buffer.Start(), 0u);
  EXPECT_EQ(buffer.End(), 9u);
}

TEST_F(ByteBufferTest, PutThatDoesNotFitLogsAndStoresNothing) {
  ByteBuffer buffer(8);
  ASSERT_TRUE(buffer.Put(std::vector<uint8_t>(5, 1)));
  // 5 + 4 is 9 and exceeds the capacity of 8; 5 + 3 fills it exactly.
  EXPECT_TRUE(buffer.IsBufferOverflow(4));
  EXPECT_FALSE(buffer.IsBufferOverflow(3));
  EXPECT_FALSE(buffer.Put(std::vector<uint8_t>(4, 2)));
  EXPECT_TRUE(Logged("ByteBuffer.Put OverflowException: _end:5 count:4 _buf.Length:8"));
  EXPECT_EQ(Pending(buffer), std::vector<uint8_t>(5, 1));
  EXPECT_TRUE(buffer.Put(std::vector<uint8_t>(3, 2)));
  EXPECT_EQ(buffer.Count(), 8u);
}

TEST_F(ByteBufferTest, MarkMovesTheRestToTheFront) {
  ByteBuffer buffer(8);
  buffer.Put(std::vector<uint8_t>{1, 2, 3, 4, 5});
  buffer.Mark(3);
  EXPECT_EQ(buffer.Start(), 0u);
  EXPECT_EQ(Pending(buffer), (std::vector<uint8_t>{4, 5}));
  buffer.Mark(2);
  EXPECT_TRUE(buffer.Empty());
  EXPECT_EQ(buffer.End(), 0u);
}

TEST_F(ByteBufferTest, MarkBeyondThePendingBytesLogsAndChangesNothing) {
  ByteBuffer buffer(8);
  buffer.Put(std::vector<uint8_t>{1, 2, 3, 4, 5});
  buffer.Mark(6);
  EXPECT_TRUE(Logged("ByteBuffer.Mark OverflowException: _start:0 count:6 _end:5"));
  EXPECT_EQ(Pending(buffer), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
}

TEST_F(ByteBufferTest, CopyWritesBehindTheEndWithoutMovingIt) {
  ByteBuffer buffer(4);
  buffer.Put(std::vector<uint8_t>{9});
  // Takes one byte from source index 1, the 8, and writes it at End, index 1.
  buffer.Copy(std::vector<uint8_t>{7, 8}, 1, 1);
  EXPECT_EQ(buffer.End(), 1u);
  EXPECT_EQ(buffer.Buf()[1], 8);
  // Four bytes behind End 1 would need 5 places in a buffer of 4.
  EXPECT_THROW(buffer.Copy(std::vector<uint8_t>(4, 0), 0, 4), std::out_of_range);
}

TEST_F(ByteBufferTest, SourceRangeBeyondTheGivenArrayIsAProgrammingError) {
  ByteBuffer buffer(16);
  EXPECT_THROW(buffer.Put(std::vector<uint8_t>(3, 0), 2, 2), std::out_of_range);
  EXPECT_THROW(buffer.Put(std::vector<uint8_t>(3, 0), 4), std::out_of_range);
  EXPECT_TRUE(buffer.Empty());
}

TEST_F(ByteBufferTest, ToStringListsTheWholeArray) {
  ByteBuffer buffer(3);
  buffer.Put(std::vector<uint8_t>{255, 7});
  // The third byte is listed although only two are pending.
  EXPECT_EQ(buffer.ToString(), "[255,7,0]");
  EXPECT_EQ(ByteBuffer().Buf().size(), ByteBuffer::DEFAULT_BUFFER_SIZE);
}

}  // namespace
