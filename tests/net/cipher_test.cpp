/*
 * Checks the table-driven byte scrambling against plain reference versions and fixed results.
 * EncRef swaps the bytes of a range in an order the table gives and then XORs them with table
 * bytes; DecRef has to undo both. The references follow the steps one byte at a time, so that the
 * faster library forms can be compared with them over many seeds, lengths and offsets. Files
 * already sealed depend on this exact output, so the table and one known result are pinned.
 */
#include "net/cipher.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "net/crc32.h"

namespace {

std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> bytes(n);
  // Gives 3, 10, 17 and so on; as 7 is odd, 256 neighbouring bytes are all different, and a
  // misplaced byte shows.
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  return bytes;
}

TEST(CipherTest, TableIsTheFixedOneThatStoredFilesWereSealedWith) {
  const auto& table = Cipher::Table();
  EXPECT_EQ(table[0], 239);
  EXPECT_EQ(table[1], 120);
  EXPECT_EQ(table[254], 64);
  std::string_view bytes(reinterpret_cast<const char*>(table.data()), table.size());
  // The checksum covers the whole table, so a change in an entry not compared above is noticed
  // too.
  EXPECT_EQ(Crc32(bytes), 0xCF94211Du);
}

TEST(CipherTest, SeedsWrapAroundTheTable) {
  // The table has 255 entries: seed 1000 reads entry 235, as 1000 - 3 * 255 = 235.
  for (int32_t s : {0, 1, 254, 1000}) {
    EXPECT_EQ(Cipher::Get(s), Cipher::Get(s + 255)) << s;
    EXPECT_EQ(Cipher::GetInt(s), Cipher::Get(s)) << s;
  }
  EXPECT_EQ(Cipher::Get(255), Cipher::Table()[0]);
}

// The scrambling steps written out plainly over T(s) = Get(s), for comparison.
std::vector<uint8_t> ReferenceScramble(int32_t s, std::vector<uint8_t> b) {
  const auto n = static_cast<int32_t>(b.size());
  // Order matters: each swap works on what the earlier ones left. The table value is reduced
  // modulo n to stay in the range.
  for (int32_t i = 0; i < n; ++i) std::swap(b[i], b[Cipher::Get(s + i) % n]);
  // The XOR pass starts over at seed s and does not go on from where the swaps ended.
  for (int32_t i = 0; i < n; ++i) b[i] ^= Cipher::Get(s + i);
  return b;
}

TEST(CipherTest, ScramblingIsTheTableDrivenShuffleThenXor) {
  // Takes each length up to 260, past the point where the 255-entry table repeats, then goes on in
  // steps of 37.
  for (int32_t n = 1; n <= 600; n += (n < 260 ? 1 : 37)) {
    for (int32_t seed : {0, 254, 255, 2048 + 254}) {
      std::vector<uint8_t> bytes = Pattern(static_cast<size_t>(n));
      const std::vector<uint8_t> expected = ReferenceScramble(seed, bytes);
      Cipher::EncRef(seed, bytes, 0, n);
      ASSERT_EQ(bytes, expected) << "n=" << n << " seed=" << seed;
    }
  }
  std::vector<uint8_t> known = Pattern(20);
  Cipher::EncRef(57, known, 0, 20);
  // Fixed bytes catch a change that the reference would follow, since it reads the same table.
  EXPECT_EQ(known, (std::vector<uint8_t>{253, 190, 63, 213, 87, 19, 109, 21, 35, 194, 69, 227,
                                         183, 73, 15, 247, 68, 166, 78, 100}));
}

TEST(CipherTest, RangesLongerThanAFrameScrambleAsTheReferenceDoes) {
  for (int32_t n : {2047, 2048, 2049, 2303, 4100}) {
    for (int32_t seed : {0, 200, 254}) {
      // The three extra bytes in front show that the seed counts from the start of the range and
      // not of the array.
      std::vector<uint8_t> bytes = Pattern(static_cast<size_t>(n) + 3);
      std::vector<uint8_t> expected(bytes.begin() + 3, bytes.end());
      expected = ReferenceScramble(seed, expected);
      Cipher::EncRef(seed, bytes, 3, n);
      ASSERT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin() + 3)) << "n=" << n << " seed=" << seed;
    }
  }
}

// The shuffle and its inverse as the plain swap per byte, for comparison with the fast forms
// (seeds not negative; the table repeats every 255 seeds).
void ReferenceShuffle(int32_t s, uint8_t* b, int32_t n) {
  // Reducing the seed first keeps s + i from overflowing: 2147483647 becomes 127. With n 0 the
  // loop does not run, so there is no division by zero.
  for (int32_t i = 0; i < n; ++i) std::swap(b[i], b[Cipher::Get(s % 255 + i) % n]);
}
void ReferenceUnshuffle(int32_t s, uint8_t* b, int32_t n) {
  // A swap undoes itself, so the same swaps from the last to the first restore the order.
  for (int32_t i = n; i-- > 0;) std::swap(b[i], b[Cipher::Get(s % 255 + i) % n]);
}

TEST(CipherTest, ShuffleAndUnshuffleMatchThePlainSwapsForRandomKeysAndLengths) {
  // The fixed seed repeats the same sequence, so a failure can be reproduced.
  std::mt19937 random(20261226);
  // Many lengths sit next to multiples of 255, where the table repeats, and of 256, where a byte
  // value runs out.
  std::vector<int32_t> lengths = {0,   1,   2,   3,   127, 254,  255,  256,  257,  258,  300,
                                  509, 510, 511, 512, 513, 766,  767,  1155, 2047, 2048, 2049,
                                  2303, 2304, 4099, 70001};
  for (int extra = 0; extra < 40; ++extra) lengths.push_back(std::uniform_int_distribution<int32_t>(1, 5000)(random));
  for (int32_t n : lengths) {
    std::vector<int32_t> seeds = {0, 1, 254, 255, 2147483647};
    for (int extra = 0; extra < 6; ++extra) seeds.push_back(std::uniform_int_distribution<int32_t>(0, 2147483647)(random));
    for (int32_t seed : seeds) {
      // Moves the start of the range by 0 to 7 bytes and leaves five behind it. Whole arrays are
      // compared, so a write outside the range shows as well.
      const auto offset = static_cast<int32_t>(random() % 8);
      std::vector<uint8_t> bytes(static_cast<size_t>(n + offset + 5));
      for (auto& byte : bytes) byte = static_cast<uint8_t>(random());
      for (auto step : {std::pair{&Cipher::Shuffle, &ReferenceShuffle}, std::pair{&Cipher::Unshuffle, &ReferenceUnshuffle}}) {
        std::vector<uint8_t> expected = bytes;
        step.second(seed, expected.data() + offset, n);
        std::vector<uint8_t> actual = bytes;
        step.first(seed, actual, offset, n);
        ASSERT_EQ(actual, expected) << "n=" << n << " seed=" << seed << " offset=" << offset
                                    << (step.first == &Cipher::Shuffle ? " shuffle" : " unshuffle");
      }
    }
  }
}

TEST(CipherTest, UnshuffleUndoesShuffleForEveryLength) {
  for (size_t n : {1u, 2u, 254u, 255u, 256u, 2048u}) {
    for (int32_t seed : {0, 17, 254, 2302}) {
      const std::vector<uint8_t> plain = Pattern(n);
      std::vector<uint8_t> bytes = plain;
      Cipher::Shuffle(seed, bytes, 0, static_cast<int32_t>(n));
      Cipher::Unshuffle(seed, bytes, 0, static_cast<int32_t>(n));
      EXPECT_EQ(bytes, plain) << "n=" << n << " seed=" << seed;
    }
  }
}

TEST(CipherTest, ScramblingChangesOnlyItsRangeAndUnscramblesBack) {
  const std::vector<uint8_t> plain = Pattern(300);
  std::vector<uint8_t> bytes = plain;
  // The range covers indexes 6 to 255, so the bytes from 256 on must stay as they were.
  Cipher::EncRef(123, bytes, 6, 250);
  EXPECT_NE(bytes, plain);
  EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + 6, bytes.begin()));
  EXPECT_TRUE(std::equal(plain.begin() + 256, plain.end(), bytes.begin() + 256));
  Cipher::DecRef(123, bytes, 6, 250);
  EXPECT_EQ(bytes, plain);
}

TEST(CipherTest, CopyingFormsLeaveTheInputAlone) {
  const std::vector<uint8_t> plain = Pattern(40);
  std::vector<uint8_t> scrambled = Cipher::Enc(9, plain);
  EXPECT_NE(scrambled, plain);
  EXPECT_EQ(Cipher::Dec(9, scrambled), plain);
  // A different seed does not open it.
  EXPECT_NE(Cipher::Dec(10, scrambled), plain);
}

TEST(CipherTest, EmptyRangeChangesNothing) {
  std::vector<uint8_t> bytes = Pattern(4);
  // An offset equal to the array size is valid as long as the length is 0.
  Cipher::EncRef(5, bytes, 4, 0);
  Cipher::DecRef(5, bytes, 0, 0);
  EXPECT_EQ(bytes, Pattern(4));
}

TEST(CipherTest, RangeBeyondTheArrayIsRefusedAndChangesNothing) {
  const struct {
    int32_t offset;
    int32_t length;
  } cases[] = {{0, 11}, {5, 6}, {10, 1}, {-1, 2}, {2, -1}, {2147483647, 2}};
  // The last case would overflow int32_t if offset and length were simply added, and it still has
  // to be refused.
  for (const auto& c : cases) {
    for (auto step : {&Cipher::Shuffle, &Cipher::Xor, &Cipher::Unshuffle, &Cipher::EncRef,
                      &Cipher::DecRef}) {
      std::vector<uint8_t> bytes = Pattern(10);
      try {
        step(3, bytes, c.offset, c.length);
        ADD_FAILURE() << "no error for " << c.offset << "," << c.length;
      } catch (const std::out_of_range& e) {
        EXPECT_EQ(std::string(e.what()), "offset:" + std::to_string(c.offset) +
                                             ", length:" + std::to_string(c.length) +
                                             ", bytes.Length:10");
      }
      // The range is checked before the first byte is touched, so a refused call leaves no
      // half-scrambled data.
      EXPECT_EQ(bytes, Pattern(10));
    }
  }
}

}  // namespace
