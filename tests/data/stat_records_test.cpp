/*
 * Pins the byte layout of the stat records and the lookup of their enums by name or number.
 * Records are packed into a buffer, the stream is rewound, and they are unpacked in the same
 * order, since the tests read them back to back. Unpack adds to lists the target already holds, so
 * tests that compare whole records start from fresh objects. A count that does not fit the
 * remaining bytes must throw and leave the target's list as it was.
 */
#include "data/stat_records.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace zorvo {
namespace {

// A stream over a caller-owned buffer, written then rewound for reading.
struct Bytes {
  // Members are built in this order and each one uses an earlier one, so buf must stay first and
  // stream must come before writer and reader.
  std::array<uint8_t, 4096> buf{};
  ByteStream stream{buf};
  ByteWriter writer{stream};
  ByteReader reader{stream};

  void Rewind() { stream.SetPosition(0); }
  // Copies only the first Length() bytes, so the unused zeros of the 4096-byte buffer do not reach
  // the comparisons.
  std::vector<uint8_t> Written() const {
    return {buf.begin(), buf.begin() + static_cast<long>(stream.Length())};
  }
};

Stat SampleStat() {
  return Stat(UID::G_Tiger, UNIT_TYPE::M, NATION::G, 2000, 250, 180, 90, 15, 300, 1,
              ATTACK_TYPE::TURRET_CANNON, 1500, 100, 850, 3000, 420, 260, 0,
              PROJECTILE_TYPE::CannonProjectile, 5000, 1, 5, true, true, false, 65536);
}

// Offsets add up as 2 + 1 + 1 = 4 bytes, seven 32-bit values up to 32, the attack type, seven more
// from 33 up to 61, the projectile, three values from 62 up to 74, three flags, then the last
// value at 77 to 80: 81 bytes in all. Adding or moving a field shifts the indexes below.
TEST(StatRecordsTest, StatPacksFieldsInDeclaredOrderAtTheirWidths) {
  Bytes b;
  SampleStat().Pack(b.writer);
  std::vector<uint8_t> out = b.Written();
  ASSERT_EQ(out.size(), Stat::PACKED_SIZE);
  EXPECT_EQ(out[0], 38);  // uid, little-endian 16 bits
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 1);  // unitType M
  EXPECT_EQ(out[3], 2);  // nation G
  // 2000 is 0x07D0, so the low byte 0xD0 comes first and 0x07 second.
  EXPECT_EQ(out[4], 2000 & 0xFF);
  EXPECT_EQ(out[5], 2000 >> 8);
  EXPECT_EQ(out[32], 4);  // attackType follows the seven 32-bit values
  EXPECT_EQ(out[61], 3);  // projectile follows seven more
  EXPECT_EQ(out[74], 1);  // reverse
  EXPECT_EQ(out[75], 1);  // isPhysics
  EXPECT_EQ(out[76], 0);  // isObstacle
  EXPECT_EQ(out[79], 1);  // 65536 = 00 00 01 00
}

TEST(StatRecordsTest, RecordsSurviveARoundTrip) {
  Bytes b;
  Stats stats({SampleStat(), Stat()});
  // The negative values show that the sign survives packing.
  SkillStats skills({SkillStat(SID::HE, SKILL_TYPE::MAIN, -1, 0, -1, 15000, -2, -1, 150, 0)});
  TankSkills tanks({TankSkill(UID::U_Sherman, {SID::AP, SID::SMOKE}), TankSkill()});
  stats.Pack(b.writer);
  skills.Pack(b.writer);
  tanks.Pack(b.writer);
  b.Rewind();

  Stats stats2;
  SkillStats skills2;
  TankSkills tanks2;
  stats2.Unpack(b.reader);
  skills2.Unpack(b.reader);
  tanks2.Unpack(b.reader);
  EXPECT_EQ(stats2.stats, stats.stats);
  EXPECT_EQ(skills2.skillStats, skills.skillStats);
  EXPECT_EQ(tanks2.tankSkills, tanks.tankSkills);
  // Nothing may be left over: a record that read too few bytes would show up here even if its own
  // fields matched.
  EXPECT_EQ(b.stream.Remaining(), 0u);
}

TEST(StatRecordsTest, EmptyTankSkillIsItsUidAndAZeroCount) {
  Bytes b;
  TankSkill(UID::U_M1, {}).Pack(b.writer);
  // The uid 1 takes two bytes and the count 0 takes four, six in all.
  EXPECT_EQ(b.Written(), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0}));
  b.Rewind();
  TankSkill read;
  read.Unpack(b.reader);
  EXPECT_EQ(read.uid, UID::U_M1);
  EXPECT_TRUE(read.sids.empty());
}

TEST(StatRecordsTest, UnpackAppendsToTheListsAlreadyHeld) {
  Bytes b;
  TankSkill(UID::U_M1, {SID::MINE}).Pack(b.writer);
  Stats({SampleStat()}).Pack(b.writer);
  b.Rewind();
  TankSkill tank(UID::NONE, {SID::AP});
  tank.Unpack(b.reader);
  // AP was there before the call and MINE came from the stream; a caller that wants a replacement
  // must start with an empty record.
  EXPECT_EQ(tank.sids, (std::vector<SID>{SID::AP, SID::MINE}));
  Stats stats({Stat()});
  stats.Unpack(b.reader);
  ASSERT_EQ(stats.stats.size(), 2u);
  EXPECT_EQ(stats.stats[1], SampleStat());
}

// Counts that the remaining bytes cannot hold are refused before any allocation.
TEST(StatRecordsTest, CountsBeyondTheBytesLeftAreInvalidData) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // Counts are signed little-endian: the first case reads as 2147483647 and the second as -1. The
  // last has only two of the four count bytes.
  const std::vector<Case> cases = {
      {"huge stat count", {0xFF, 0xFF, 0xFF, 0x7F}},
      {"negative count", {0xFF, 0xFF, 0xFF, 0xFF}},
      {"one stat announced, half a row present", {1, 0, 0, 0, 38, 0, 1, 2}},
      {"truncated count", {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> buf = c.bytes;
    // The explicit length marks the bytes as already present, so the reader stops exactly at the
    // end of the case.
    ByteStream stream(buf, buf.size());
    ByteReader reader(stream);
    Stats stats({SampleStat()});
    EXPECT_THROW(stats.Unpack(reader), InvalidDataError);
    EXPECT_EQ(stats.stats.size(), 1u);  // nothing half-decoded is kept
  }
}

TEST(StatRecordsTest, TankSkillCountBeyondTheBytesLeftIsInvalidData) {
  // Uid 14 in two bytes, count 3 in four, then skill ids 1 and 16 at one byte each.
  std::vector<uint8_t> buf = {14, 0, 3, 0, 0, 0, 1, 16};  // three skills announced, two present
  ByteStream stream(buf, buf.size());
  ByteReader reader(stream);
  TankSkill tank;
  EXPECT_THROW(tank.Unpack(reader), InvalidDataError);
}

TEST(StatEnumsTest, NamesAndNumbersParseBothWays) {
  EXPECT_EQ(ParseEnum<UID>("Tree02"), UID::Tree02);
  EXPECT_EQ(ParseEnum<UID>("206"), UID::Tree01);
  EXPECT_EQ(ParseEnum<UID>("65535"), UID::UpSpawnPoint);
  EXPECT_EQ(ParseEnum<SID>("ROCKETBARRAGE"), SID::ROCKETBARRAGE);
  EXPECT_EQ(ParseEnum<ATTACK_TYPE>("SKILL_MINE"), ATTACK_TYPE::SKILL_MINE);
  EXPECT_EQ(Name(UID::G_StugIII), "G_StugIII");
  EXPECT_EQ(Name(static_cast<UID>(5)), "");
  // Names match exactly, including case and spaces. A number must be plain decimal and belong to a
  // declared value: "206" is Tree01, but "5" names nothing.
  for (const char* bad : {"tree02", "Tree02 ", "", "5", "-1", "65536", "0x10"})
    EXPECT_FALSE(ParseEnum<UID>(bad).has_value()) << bad;
  EXPECT_FALSE(ParseEnum<ATTACK_TYPE>("13").has_value());
}

TEST(StatEnumsTest, AllUidsRunInIncreasingOrderAndRoundTripByName) {
  auto uids = AllUids();
  // The count is fixed here on purpose to the declared uids, so adding or removing one means
  // updating it.
  ASSERT_EQ(uids.size(), 69u);
  for (size_t i = 0; i < uids.size(); ++i) {
    if (i > 0) {
      // Strictly less, so a duplicate fails as well as a wrong order.
      EXPECT_LT(static_cast<int>(uids[i - 1]), static_cast<int>(uids[i]));
    }
    EXPECT_EQ(ParseEnum<UID>(Name(uids[i])), uids[i]);
  }
}

}  // namespace
}  // namespace zorvo
