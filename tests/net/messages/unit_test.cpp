/*
 * Pins the wire form of packed Unit and Action records. Records are built by constructor, turned
 * to bytes by Packed and compared with literal bytes, so a layout change made alike in packing and
 * unpacking still fails. Unpacked then brings some of them back to check the round trip or the
 * masking. Multi-byte values are little-endian.
 */
#include "net/messages/unit.h"

#include <gtest/gtest.h>

#include <vector>

#include "net/messages/message_test_util.h"

namespace {

using ioengine::Action;
using ioengine::Unit;
using message_test::Packed;
using message_test::Unpacked;

std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t from, size_t count) {
  return {bytes.begin() + static_cast<std::ptrdiff_t>(from),
          bytes.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

// Takes the bit fields in their order within the word, lowest first, and reorders them for the
// constructor, which wants hp, direction, turret, id.
Unit WithWord(uint32_t id, uint32_t turret, uint32_t direction, uint32_t hp) {
  return Unit(14, 0, 1, 0, 0, hp, direction, turret, id, 1, 0, 0, {});
}

TEST(UnitRecordTest, IdDirectionsAndHpShareOne32BitWord) {
  const struct {
    Unit unit;
    std::vector<uint8_t> word;
  } cases[] = {
      {WithWord(5, 90, 180, 31), {0x05, 0xB4, 0xD0, 0xFA}},
      {WithWord(511, 359, 359, 31), {0xFF, 0xCF, 0x9E, 0xFD}},
      {WithWord(0, 0, 0, 0), {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = Packed(c.unit);
    // The word starts at byte 5, after the uid (2 bytes), state with side (2) and skill charges
    // (1).
    EXPECT_EQ(Slice(bytes, 5, 4), c.word) << c.unit.id;
    EXPECT_EQ(Unpacked<Unit>(bytes), c.unit) << c.unit.id;
  }
}

TEST(UnitRecordTest, FieldsAreMaskedToTheirBitWidths) {
  // 12-bit state, 4-bit side and skill charges, 9-bit id and directions, 5-bit hp.
  Unit wide(7, 0x1ABC, 0x12, 0x1F, 0x13, 33, 512 + 3, 512 + 4, 512 + 5, 9, -3, 4, {});
  std::vector<uint8_t> bytes = Packed(wide);
  ASSERT_EQ(bytes.size(), Unit::PACKED_SIZE);
  Unit back = Unpacked<Unit>(bytes);
  EXPECT_EQ(back.state, 0xABC);
  EXPECT_EQ(back.side, 2);
  EXPECT_EQ(back.skillPer1, 0xF);
  EXPECT_EQ(back.skillPer2, 3);
  // 33 is 100001 in binary, and its low five bits leave 1.
  EXPECT_EQ(back.hp, 1u);
  EXPECT_EQ(back.direction, 3u);
  EXPECT_EQ(back.turretDirection, 4u);
  EXPECT_EQ(back.id, 5u);
  EXPECT_EQ(back.level, 9);
  EXPECT_EQ(back.x, -3);
  EXPECT_EQ(back.y, 4);
}

TEST(UnitRecordTest, LayoutOrderIsUidStateSkillsWordLevelPositionActions) {
  Unit unit(0x0102, 0x345, 6, 7, 8, 0, 0, 0, 0, 9, 0x0A0B, -2, {Action(2, 7, 1, 5, -5)});
  std::vector<uint8_t> bytes = Packed(unit);
  // State 0x345 and side 6 make 0x3456. The 1 at index 14 is the action count, and six bytes per
  // action follow it.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x02, 0x01, 0x56, 0x34, 0x78, 0, 0, 0, 0, 9, 0x0B, 0x0A,
                                         0xFE, 0xFF, 1, 0x0F, 0x08, 5, 0, 0xFB, 0xFF}));
}

TEST(UnitRecordTest, EachActionAddsSixBytes) {
  for (size_t actions : {0u, 1u, 2u, 255u}) {
    Unit unit;
    unit.actions.assign(actions, Action(4, 300, 0, 1000, -1000));
    std::vector<uint8_t> bytes = Packed(unit);
    EXPECT_EQ(bytes.size(), Unit::PACKED_SIZE + Action::PACKED_SIZE * actions) << actions;
    EXPECT_EQ(Unpacked<Unit>(bytes), unit) << actions;
  }
}

TEST(UnitRecordTest, MoreActionsThanTheCountByteCanSayAreRefused) {
  Unit unit;
  unit.actions.resize(256);
  EXPECT_THROW(Packed(unit), std::length_error);
}

TEST(ActionRecordTest, HitTargetAndKindShareOne16BitWord) {
  const struct {
    Action action;
    std::vector<uint8_t> word;
  } cases[] = {
      {Action(2, 7, 1, 0, 0), {0x0F, 0x08}},
      {Action(63, 511, 1, 0, 0), {0xFF, 0xFF}},
      // Wider values are cut to 6, 9 and 1 bits.
      {Action(64 + 1, 512 + 1, 2, 0, 0), {0x02, 0x04}},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = Packed(c.action);
    ASSERT_EQ(bytes.size(), Action::PACKED_SIZE);
    EXPECT_EQ(Slice(bytes, 0, 2), c.word) << c.action.type;
  }
  EXPECT_EQ(Unpacked<Action>(Packed(Action(2, 7, 1, -300, 32767))), Action(2, 7, 1, -300, 32767));
}

}  // namespace
