/*
 * Checks the flag helpers of Bit and its two word types: the static forms return a new word, Add,
 * Remove and Assign on an object change the stored one, and BitUshort cuts its word to 16 bits.
 */
#include "net/bit.h"

#include <gtest/gtest.h>

namespace {

TEST(BitTest, StaticOperations) {
  EXPECT_EQ(Bit::Add(4, 8), 12);
  EXPECT_EQ(Bit::Remove(12, 4), 8);
  EXPECT_EQ(Bit::Remove(12, 1), 12);
  EXPECT_TRUE(Bit::Contains(8, 4 | 8));  // any one of the asked bits is enough
  EXPECT_FALSE(Bit::Contains(2, 4 | 8));
  EXPECT_FALSE(Bit::Contains(0, 0));
}

template <class Word>
class FlagWordTest : public testing::Test {};
using FlagWords = testing::Types<BitInt, BitUshort>;
TYPED_TEST_SUITE(FlagWordTest, FlagWords);

TYPED_TEST(FlagWordTest, PlusLeavesTheStoredWordAlone) {
  TypeParam w(4);
  EXPECT_EQ(w.Plus(8), 12);
  EXPECT_EQ(w.Value(), 4);
}

TYPED_TEST(FlagWordTest, AddRemoveContainsAssign) {
  TypeParam w(0);
  w.Add(8);
  w.Add(4);
  EXPECT_TRUE(w.Contains(8 | 1));
  w.Remove(8);
  EXPECT_EQ(w.Value(), 4);
  EXPECT_FALSE(w.Contains(8));
  w.Assign(2);
  EXPECT_EQ(w.Value(), 2);
}

TEST(BitUshortTest, KeepsOnlyTheLow16Bits) {
  BitUshort w(0x12345);
  EXPECT_EQ(w.Value(), 0x2345);
  w.Assign(-1);
  EXPECT_EQ(w.Value(), 0xFFFF);
  // Bit 16 lies outside the word, so only bit 0 is cleared.
  w.Remove(0x10000 | 1);
  EXPECT_EQ(w.Value(), 0xFFFE);
  // 0x18008 loses bit 16 and leaves 0x8008.
  EXPECT_EQ(BitUshort(0).Plus(0x18008), 0x8008);
  EXPECT_FALSE(BitUshort(0xFFFF).Contains(0x10000));
}

}  // namespace
