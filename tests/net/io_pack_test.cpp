/*
 * Fixes the byte layout that IoPack writes and accepts. A frame is a little-endian body length in
 * 4 bytes, a seed byte, a checksum byte and then the body, whose first byte is the message kind.
 * Pack builds it in a fixed buffer through a stream and writer, and Unpack restores the body in
 * place, checks it and leaves the stream at the kind byte. Encrypt and Decrypt seal loose bytes
 * behind a seed and a checksum only. Scrambling of frames is a process-wide switch, so both
 * fixtures turn it off after each case.
 */
#include "net/io_pack.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "net/cipher.h"
#include "net/messages/events.h"
#include "net/messages/game.h"
#include "net/messages/ping.h"

namespace {

using ioengine::MESSAGE_TYPE;

// One endpoint's fixed pack buffer with its stream and writer; scrambling restored after.
class IoPackTest : public ::testing::Test {
 protected:
  void TearDown() override { IoPack::EnableCipher(false); }

  std::vector<uint8_t> Frame(const IPacket& message, uint8_t seed = 77) {
    int32_t length = IoPack::Pack(buf_, ms_, writer_, message, seed);
    // Copies the frame out, because the next Pack overwrites buf_. Tests hold several frames at
    // the same time.
    return {buf_.begin(), buf_.begin() + length};
  }

  // Opens a received frame in a fresh receive buffer, as a receiving endpoint would.
  void Open(std::vector<uint8_t>& frame) {
    ByteStream ms(frame);
    IoPack::Unpack(frame, ms);
  }

  static ioengine::GameRequest Request() {
    return ioengine::GameRequest(MESSAGE_TYPE::GAME, 42, 9000, 1, 1, 0, 18000, 150, -1200, 3400,
                                 27000, 31000, 1);
  }

  std::array<uint8_t, 2048> buf_{};
  // The stream refers to buf_ and the writer to the stream, so these three members have to stay in
  // this order.
  ByteStream ms_{buf_};
  ByteWriter writer_{ms_};
};

TEST_F(IoPackTest, GameRequestFrameIsSixBytesOfHeadAndItsTwentyByteBody) {
  std::vector<uint8_t> frame = Frame(Request());
  ASSERT_EQ(frame.size(), 26u);
  EXPECT_EQ((std::vector<uint8_t>(frame.begin(), frame.begin() + 4)),
            (std::vector<uint8_t>{0x14, 0, 0, 0}));
  // The seed travels in the open at byte 4, as the receiver needs it to unscramble. Byte 6 is
  // already the first byte of the body.
  EXPECT_EQ(frame[4], 77);
  EXPECT_EQ(frame[6], 5);
  EXPECT_EQ(IoPack::GetMessageType(frame), MESSAGE_TYPE::GAME);
}

TEST_F(IoPackTest, ScramblingHidesTheBodyButKeepsItsChecksumAndOpensBack) {
  std::vector<uint8_t> plain = Frame(Request(), 3);
  IoPack::EnableCipher(true);
  // Uses the same message and seed as the plain frame, so any difference comes from the
  // scrambling.
  std::vector<uint8_t> scrambled = Frame(Request(), 3);
  ASSERT_EQ(plain.size(), scrambled.size());
  EXPECT_NE(std::vector<uint8_t>(plain.begin() + 6, plain.end()),
            std::vector<uint8_t>(scrambled.begin() + 6, scrambled.end()));
  // The checksum covers the body before scrambling, so both frames carry the same one.
  EXPECT_EQ(plain[5], scrambled[5]);
  EXPECT_EQ(plain[5], IoPack::Checksum(plain, 6, 26));

  Open(scrambled);
  EXPECT_EQ(scrambled, plain);
}

TEST_F(IoPackTest, ScramblerSeedIsTheBodyLengthPlusTheSeedByte) {
  std::vector<uint8_t> plain = Frame(Request(), 200);
  IoPack::EnableCipher(true);
  std::vector<uint8_t> scrambled = Frame(Request(), 200);
  std::vector<uint8_t> body(plain.begin() + 6, plain.end());
  EXPECT_EQ(std::vector<uint8_t>(scrambled.begin() + 6, scrambled.end()), Cipher::Enc(20 + 200, body));

  // Sums beyond int32 wrap the table like any other seed, without overflowing.
  std::vector<uint8_t> bytes = body;
  // The sum 2147483647 + 254 does not fit an int32_t. Reduced modulo 255 it is 126, so the result
  // must equal that of seed 126.
  IoPack::EncryptRef(2147483647, 254, bytes, 0, 20);
  EXPECT_EQ(bytes, Cipher::Enc(static_cast<int32_t>((2147483647LL + 254) % 255), body));
  IoPack::DecryptRef(2147483647, 254, bytes, 0, 20);
  EXPECT_EQ(bytes, body);
}

TEST_F(IoPackTest, OpenedFrameLeavesTheReaderAtTheKindByteAndEndsWithTheFrame) {
  for (bool cipher : {false, true}) {
    IoPack::EnableCipher(cipher);
    std::vector<uint8_t> frame = Frame(Request());
    // A second frame behind the first in the receive buffer must stay out of reach.
    std::vector<uint8_t> next = Frame(ioengine::PingMessage(MESSAGE_TYPE::PING, 1));
    frame.insert(frame.end(), next.begin(), next.end());
    ByteStream ms(frame);
    IoPack::Unpack(frame, ms);
    EXPECT_EQ(ms.Position(), 6u);
    // The stream is cut to 6 + 20 = 26 bytes, although the buffer goes on with the next frame.
    EXPECT_EQ(ms.Length(), 26u);
    ByteReader reader(ms);
    ioengine::GameRequest decoded;
    decoded.Unpack(reader);
    EXPECT_EQ(decoded, Request()) << "cipher " << cipher;
    // The next byte exists in the buffer but belongs to the second frame, so reading it has to
    // fail.
    EXPECT_THROW(reader.ReadByte(), InvalidDataError);
  }
}

TEST_F(IoPackTest, AnySingleChangedBodyByteFailsTheChecksum) {
  for (bool cipher : {false, true}) {
    IoPack::EnableCipher(cipher);
    const std::vector<uint8_t> sent = Frame(Request());
    for (size_t i = 6; i < sent.size(); ++i) {
      std::vector<uint8_t> frame = sent;
      // In a plain body this moves the byte sum by 16 up or down, which is never a multiple of
      // 256.
      frame[i] ^= 0x10;
      EXPECT_THROW(Open(frame), InvalidDataError) << "byte " << i << " cipher " << cipher;
    }
  }
}

TEST_F(IoPackTest, ChecksumMismatchNamesStoredThenComputedSum) {
  std::vector<uint8_t> frame = Frame(ioengine::PingMessage(MESSAGE_TYPE::PING, 0));
  // Body: 15 followed by eight zero bytes, so the sum is 15.
  frame[5] = 200;
  try {
    Open(frame);
    FAIL() << "no error";
  } catch (const InvalidDataError& e) {
    EXPECT_STREQ(e.what(), "200,15");
  }
}

TEST_F(IoPackTest, RejectedFrameIsLeftUnscrambledInTheBuffer) {
  const std::vector<uint8_t> plain = Frame(Request(), 9);
  IoPack::EnableCipher(true);
  std::vector<uint8_t> frame = Frame(Request(), 9);
  // Damages the stored checksum alone, so the body can still be unscrambled correctly.
  frame[5] ^= 1;
  EXPECT_THROW(Open(frame), InvalidDataError);
  // Unpack has to unscramble before it can compare the sums, and it does not undo that on failure.
  // The same buffer must therefore not be opened a second time as if it were still scrambled.
  EXPECT_EQ(std::vector<uint8_t>(frame.begin() + 6, frame.end()),
            std::vector<uint8_t>(plain.begin() + 6, plain.end()));
}

TEST_F(IoPackTest, KindOfABufferWithoutBodyIsNone) {
  // The kind is taken from byte 6. Six bytes are a bare head, even though this one announces a
  // body of length 1.
  EXPECT_EQ(IoPack::GetMessageType(std::vector<uint8_t>{1, 0, 0, 0, 0, 0}), MESSAGE_TYPE::NONE);
  EXPECT_EQ(IoPack::GetMessageType(std::vector<uint8_t>{1, 0, 0, 0, 0, 14, 14}),
            MESSAGE_TYPE::ERROR_EVENT);
}

TEST_F(IoPackTest, BodyLengthOutsideTheBufferIsInvalidData) {
  const struct {
    const char* name;
    std::vector<uint8_t> frame;
  } cases[] = {
      {"negative", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 5}},
      {"beyond the buffer", {2, 0, 0, 0, 0, 5, 5}},
      {"head cut short", {1, 0, 0, 0, 0}},
  };
  // The cases are copied because Open takes its frame by a non-const reference. They announce a
  // length of -1, a length of 2 with one byte present, and a head of five bytes.
  for (auto c : cases) EXPECT_THROW(Open(c.frame), InvalidDataError) << c.name;
}

TEST_F(IoPackTest, BodyThatDoesNotFitThePackBufferProducesNoFrame) {
  // A text body of 1 + 4 + n bytes: 2042 bytes fit a 2048-byte buffer, 2043 do not.
  ioengine::MissionEvent fits(MESSAGE_TYPE::MISSION_EVENT, std::string(2037, 'x'));
  // 6 + 1 + 4 + 2037 = 2048 fills the buffer to the last byte. One character more raises an error
  // instead of yielding a shortened frame.
  EXPECT_EQ(IoPack::Pack(buf_, ms_, writer_, fits), 2048);
  ioengine::MissionEvent tooLong(MESSAGE_TYPE::MISSION_EVENT, std::string(2038, 'x'));
  EXPECT_THROW(IoPack::Pack(buf_, ms_, writer_, tooLong), StreamFullError);
}

TEST_F(IoPackTest, PackRefusesAStreamOverAnotherBuffer) {
  std::array<uint8_t, 64> other{};
  // The writer would fill buf_ while the head went into the other array, so the mismatch is
  // refused up front.
  EXPECT_THROW(IoPack::Pack(other, ms_, writer_, Request()), std::invalid_argument);
}

TEST(IoPackHeadTest, BodyLengthIsReadOnlyOnceTheWholeHeadIsThere) {
  struct Case {
    std::vector<uint8_t> bytes;
    std::optional<int32_t> length;
  };
  const Case cases[] = {
      {{}, std::nullopt},
      {{20, 0, 0, 0, 7}, std::nullopt},
      {{20, 0, 0, 0, 7, 9}, 20},
      {{0x34, 0x12, 0, 0, 0, 0, 5}, 0x1234},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0, 0}, -1},
      {{0, 0, 0, 0x80, 0, 0}, INT32_MIN},
  };
  // Five bytes contain the whole length field, yet no length is given until the sixth arrives.
  // Negative lengths are returned as read; judging them is left to BodyLengthIn.
  for (const Case& c : cases) EXPECT_EQ(IoPack::ReadBodyLength(c.bytes), c.length) << c.bytes.size();
  // Both limits are inclusive, so 2048 passes and 0 does not.
  EXPECT_TRUE(IoPack::BodyLengthIn(2048, 1, 2048));
  EXPECT_FALSE(IoPack::BodyLengthIn(0, 1, 2048));
  EXPECT_FALSE(IoPack::BodyLengthIn(INT32_MIN, 1, 2048));
}

TEST(IoPackChecksumTest, IsTheByteSumModulo256) {
  std::vector<uint8_t> ones(256, 1);
  EXPECT_EQ(IoPack::Checksum(ones, 0, 255), 255);
  // 256 ones add up to 256, which wraps to 0.
  EXPECT_EQ(IoPack::Checksum(ones, 0, 256), 0);
  EXPECT_EQ(IoPack::Checksum(ones, 10, 10), 0);
  // A start behind the end counts as an empty range, while an end beyond the data throws.
  EXPECT_EQ(IoPack::Checksum(ones, 20, 10), 0);
  EXPECT_THROW(IoPack::Checksum(ones, 0, 257), std::out_of_range);
}

TEST(IoPackChecksumTest, MatchesAPlainByteSumAtEveryAlignmentAndLength) {
  std::vector<uint8_t> bytes(2200);
  // A fixed start value gives the same bytes in every run, so a failure can be repeated.
  uint32_t x = 12345;
  for (auto& b : bytes) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  for (int32_t start = 0; start < 40; ++start) {
    // Walks through all lengths below 300 and then in steps of 61, which limits the running time.
    // The farthest end is 39 + 2069 = 2108, inside the 2200 bytes.
    for (int32_t length = 0; length <= 2100; length += (length < 300 ? 1 : 61)) {
      uint32_t plain = 0;
      for (int32_t i = start; i < start + length; ++i) plain += bytes[static_cast<size_t>(i)];
      ASSERT_EQ(IoPack::Checksum(bytes, start, start + length), static_cast<uint8_t>(plain))
          << start << "+" << length;
    }
  }
  std::vector<uint8_t> high(2048, 255);
  // The largest sum for this length is 255 * 2048 = 522240, a multiple of 256, so the expected
  // checksum is 0.
  EXPECT_EQ(IoPack::Checksum(high, 0, 2048), static_cast<uint8_t>(255u * 2048u));
}

TEST(IoPackSeedTest, SeedBytesStayBelow255) {
  bool seen_high = false;
  for (int i = 0; i < 20000; ++i) {
    uint8_t seed = IoPack::GetSeed();
    ASSERT_LE(seed, 254);
    seen_high = seen_high || seed == 254;
  }
  // Shows that 254, the top of the range, is really reached. With evenly spread seeds, 20000 draws
  // make a miss practically impossible.
  EXPECT_TRUE(seen_high);
}

class IoPackSealTest : public ::testing::Test {
 protected:
  void TearDown() override { IoPack::EnableCipher(false); }
};

TEST_F(IoPackSealTest, EmptyArraySealsToSeedAndZeroSum) {
  std::vector<uint8_t> blob = IoPack::Encrypt(std::vector<uint8_t>{}, 9);
  // With no data, the blob is just the given seed and a sum of 0.
  EXPECT_EQ(blob, (std::vector<uint8_t>{9, 0}));
  EXPECT_TRUE(IoPack::Decrypt(blob).empty());
}

TEST_F(IoPackSealTest, SealOpensBackForEverySeedWithScramblingOnOrOff) {
  const std::string key = "3f2a9c1e-user-key";
  const std::vector<uint8_t> plain(key.begin(), key.end());
  for (bool cipher : {false, true}) {
    IoPack::EnableCipher(cipher);
    // Goes through all 255 seeds that GetSeed may return.
    for (int seed = 0; seed <= 254; ++seed) {
      std::vector<uint8_t> blob = IoPack::Encrypt(plain, static_cast<uint8_t>(seed));
      ASSERT_EQ(blob.size(), plain.size() + 2);
      EXPECT_EQ(blob[0], seed);
      // Always scrambled, whatever the frame switch says.
      EXPECT_NE(std::vector<uint8_t>(blob.begin() + 2, blob.end()), plain) << seed;
      EXPECT_EQ(IoPack::Decrypt(blob), plain) << seed;
    }
  }
  // Without a seed argument Encrypt picks one itself; Decrypt reads it from the blob.
  EXPECT_EQ(IoPack::Decrypt(IoPack::Encrypt(plain)), plain);
}

TEST_F(IoPackSealTest, DamagedOrShortBlobIsInvalidData) {
  const std::vector<uint8_t> plain{1, 2, 3, 4};
  std::vector<uint8_t> blob = IoPack::Encrypt(plain, 1);
  std::vector<uint8_t> damaged = blob;
  // Index 3 is the second data byte, since the seed and the sum take the first two places.
  damaged[3] ^= 1;
  EXPECT_THROW(IoPack::Decrypt(damaged), InvalidDataError);
  std::vector<uint8_t> wrongSum = blob;
  wrongSum[1] = 0;
  try {
    IoPack::Decrypt(wrongSum);
    ADD_FAILURE() << "no error";
  } catch (const InvalidDataError& e) {
    // The stored sum was set to 0, while the data adds up to 1 + 2 + 3 + 4 = 10.
    EXPECT_STREQ(e.what(), "0,10");
  }
  // Fewer than two bytes cannot hold both seed and sum.
  EXPECT_THROW(IoPack::Decrypt(std::vector<uint8_t>{5}), InvalidDataError);
  EXPECT_THROW(IoPack::Decrypt(std::vector<uint8_t>{}), InvalidDataError);
}

}  // namespace
