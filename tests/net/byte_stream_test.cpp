/*
 * Checks the writer and reader that share a ByteStream, a position and a length over a buffer of
 * fixed size. Writes move the position and extend the length; after going back to position 0 a
 * reader takes the values in the order they were written, since the bytes carry no type marks. The
 * length, not the buffer size, limits reading. Failures must leave the stream usable, and counts
 * taken from the data are checked against the remaining bytes before they are used.
 */
#include "net/byte_stream.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <vector>

namespace {

std::vector<uint8_t> Written(const std::function<void(ByteWriter&)>& write) {
  std::array<uint8_t, 64> buf{};
  ByteStream ms(buf);
  ByteWriter writer(ms);
  write(writer);
  // The stream starts with length 0, so its length afterwards is the number of bytes written.
  return {buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(ms.Length())};
}

TEST(ByteWriterTest, EveryWidthIsLittleEndian) {
  const struct {
    const char* name;
    std::function<void(ByteWriter&)> write;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"byte", [](ByteWriter& w) { w.WriteByte(0xAB); }, {0xAB}},
      {"bool true", [](ByteWriter& w) { w.WriteBool(true); }, {1}},
      {"uint16", [](ByteWriter& w) { w.WriteUInt16(0x1234); }, {0x34, 0x12}},
      {"int16 -2", [](ByteWriter& w) { w.WriteInt16(-2); }, {0xFE, 0xFF}},
      {"uint32", [](ByteWriter& w) { w.WriteUInt32(0x12345678); }, {0x78, 0x56, 0x34, 0x12}},
      {"int32 -1", [](ByteWriter& w) { w.WriteInt32(-1); }, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"int64", [](ByteWriter& w) { w.WriteInt64(0x0102030405060708); },
       {8, 7, 6, 5, 4, 3, 2, 1}},
      {"float 1.0", [](ByteWriter& w) { w.WriteFloat(1.0f); }, {0, 0, 0x80, 0x3F}},
      {"empty text", [](ByteWriter& w) { w.WriteText(""); }, {0, 0, 0, 0}},
      // One accented letter is two UTF-8 bytes: the count is of bytes.
      {"accented text", [](ByteWriter& w) { w.WriteText("\xC3\xA9"); }, {2, 0, 0, 0, 0xC3, 0xA9}},
  };
  for (const auto& c : cases) EXPECT_EQ(Written(c.write), c.bytes) << c.name;
}

TEST(ByteWriterTest, WritingPastTheFixedBufferFailsAndKeepsWhatFits) {
  std::array<uint8_t, 6> buf{};
  ByteStream ms(buf);
  ByteWriter writer(ms);
  writer.WriteInt32(7);
  // Bytes 4 to 7 would be needed and the buffer ends at 5. The value is refused whole, so the
  // length stays 4 and the two-byte write below still fits.
  EXPECT_THROW(writer.WriteInt32(8), StreamFullError);
  EXPECT_EQ(ms.Length(), 4u);
  writer.WriteUInt16(9);
  EXPECT_EQ(ms.Length(), 6u);
}

TEST(ByteWriterTest, ListLongerThanItsCountCanSayIsRefusedBeforeWriting) {
  std::array<uint8_t, 1024> buf{};
  ByteStream ms(buf);
  ByteWriter writer(ms);
  std::vector<uint8_t> items(256, 1);
  // The count is a uint8_t and can say at most 255, so 256 items are refused before the count is
  // written.
  EXPECT_THROW(writer.WriteList<uint8_t>(items, [](ByteWriter& w, uint8_t v) { w.WriteByte(v); }),
               std::length_error);
  EXPECT_EQ(ms.Length(), 0u);
  items.pop_back();
  writer.WriteList<uint8_t>(items, [](ByteWriter& w, uint8_t v) { w.WriteByte(v); });
  // One count byte and 255 items.
  EXPECT_EQ(ms.Length(), 256u);
  EXPECT_EQ(buf[0], 255);
}

TEST(ByteReaderTest, ReadsBackWhatTheWriterWrote) {
  std::array<uint8_t, 64> buf{};
  ByteStream ms(buf);
  ByteWriter writer(ms);
  writer.WriteByte(200);
  writer.WriteUInt16(65535);
  writer.WriteInt16(-32768);
  writer.WriteUInt32(0xFFFFFFFF);
  writer.WriteInt32(std::numeric_limits<int32_t>::min());
  writer.WriteInt64(-5);
  writer.WriteFloat(-0.125f);
  writer.WriteText("héllo");
  // Going back moves only the position; the length still marks the end of what was written.
  ms.SetPosition(0);
  ByteReader reader(ms);
  EXPECT_EQ(reader.ReadByte(), 200);
  EXPECT_EQ(reader.ReadUInt16(), 65535);
  EXPECT_EQ(reader.ReadInt16(), -32768);
  EXPECT_EQ(reader.ReadUInt32(), 0xFFFFFFFFu);
  EXPECT_EQ(reader.ReadInt32(), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(reader.ReadInt64(), -5);
  EXPECT_EQ(reader.ReadFloat(), -0.125f);
  // The accented letter takes two bytes, so the count read here is 6 for five letters.
  EXPECT_EQ(reader.ReadText(), "héllo");
  EXPECT_EQ(ms.Remaining(), 0u);
}

TEST(ByteReaderTest, AnyNonZeroByteIsTrue) {
  std::array<uint8_t, 3> buf{0, 1, 0x80};
  // The second argument sets the length, which makes the bytes already in the buffer readable.
  ByteStream ms(buf, buf.size());
  ByteReader reader(ms);
  EXPECT_FALSE(reader.ReadBool());
  EXPECT_TRUE(reader.ReadBool());
  EXPECT_TRUE(reader.ReadBool());
}

TEST(ByteReaderTest, ReadingPastTheStreamLengthIsInvalidDataEvenWithBytesBehindIt) {
  // The buffer holds more, but the stream ends after 3 bytes (the end of a received frame).
  std::array<uint8_t, 16> buf{1, 2, 3, 4, 5, 6, 7, 8};
  ByteStream ms(buf, 3);
  ByteReader reader(ms);
  EXPECT_EQ(reader.ReadUInt16(), 0x0201);
  // One byte is left of the three. The failed read must not consume it, so the position stays at 2
  // and ReadByte still gets the 3.
  EXPECT_THROW(reader.ReadUInt16(), InvalidDataError);
  EXPECT_EQ(ms.Position(), 2u);
  EXPECT_EQ(reader.ReadByte(), 3);
}

TEST(ByteReaderTest, TextCountOutsideTheRemainingBytesIsInvalidData) {
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"negative", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}},
      {"most negative", {0x00, 0x00, 0x00, 0x80, 'a'}},
      {"one beyond", {2, 0, 0, 0, 'a'}},
      {"huge", {0xFF, 0xFF, 0xFF, 0x7F, 'a'}},
      {"count cut short", {1, 0}},
  };
  // The copy gives the stream bytes that are not const.
  for (auto c : cases) {
    ByteStream ms(c.bytes, c.bytes.size());
    ByteReader reader(ms);
    // The first four cases have a full count that is negative or larger than the one byte behind
    // it; in the last the count itself is cut off after two bytes.
    EXPECT_THROW(reader.ReadText(), InvalidDataError) << c.name;
  }
}

TEST(ByteReaderTest, ListCountBeyondTheRemainingBytesFailsBeforeAllocating) {
  // 65535 items announced, two bytes of items present.
  std::vector<uint8_t> bytes{0xFF, 0xFF, 0, 0};
  ByteStream ms(bytes, bytes.size());
  ByteReader reader(ms);
  std::vector<int32_t> items;
  // The 4 is the size of one item: 65535 items would need 262140 bytes and 2 remain. The capacity
  // check below shows that nothing was reserved on the word of the count.
  EXPECT_THROW(
      reader.ReadList<uint16_t>(items, 4, [](ByteReader& r) { return r.ReadInt32(); }),
      InvalidDataError);
  EXPECT_TRUE(items.empty());
  EXPECT_EQ(items.capacity(), 0u);
}

TEST(ByteReaderTest, NegativeSignedListCountIsInvalidData) {
  std::vector<uint8_t> bytes{0xFF, 0xFF, 0xFF, 0xFF};
  ByteStream ms(bytes, bytes.size());
  ByteReader reader(ms);
  std::vector<uint8_t> items;
  // The four bytes are -1 as int32_t; treated as unsigned, the count would be enormous.
  EXPECT_THROW(reader.ReadList<int32_t>(items, 1, [](ByteReader& r) { return r.ReadByte(); }),
               InvalidDataError);
}

TEST(ByteReaderTest, ListItemsAreAppendedToWhatIsHeld) {
  std::vector<uint8_t> bytes{2, 7, 8};
  ByteStream ms(bytes, bytes.size());
  ByteReader reader(ms);
  std::vector<uint8_t> items{1};
  // The count byte 2 is followed by the items 7 and 8, which go behind the 1 already held.
  reader.ReadList<uint8_t>(items, 1, [](ByteReader& r) { return r.ReadByte(); });
  EXPECT_EQ(items, (std::vector<uint8_t>{1, 7, 8}));
}

TEST(ByteStreamTest, PositionAndLengthStayWithinTheBuffer) {
  std::array<uint8_t, 8> buf{};
  ByteStream ms(buf, 4);
  // The position is limited by the length, 4, and the length by the buffer, 8.
  EXPECT_THROW(ms.SetPosition(5), std::out_of_range);
  EXPECT_THROW(ms.SetLength(9), std::out_of_range);
  ms.SetPosition(4);
  // Shortening the stream to 2 pulls the position back from 4, so it never lies beyond the length.
  ms.SetLength(2);
  EXPECT_EQ(ms.Position(), 2u);
  ms.Clear();
  EXPECT_EQ(ms.Length(), 0u);
  EXPECT_EQ(ms.Position(), 0u);
}

}  // namespace
