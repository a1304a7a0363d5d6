/*
 * Compares two ways of writing a record as JSON: WriteJson into a caller's string, and ToJson,
 * whose result serves as the reference. The same names, valid and broken, go through both, and the
 * bytes must agree. A reused string must also have its old text replaced and, for the same record,
 * keep its buffer.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "net/zorvo/json_text.h"
#include "net/zorvo/mission_data.h"
#include "net/zorvo/user_stat.h"

namespace zorvo {
namespace {

MissionData Kill(const std::string& attacker, const std::string& dead) {
  return MissionData{GAME_MISSION::KILL_TANK, -3, 1, -1, 65535, attacker, 2, true, 31, dead, 1, false};
}

// The value -2147483647 - 1 is the lowest 32-bit integer spelled with int literals; with
// 2147483647 it covers both ends of the range.
UserStat Score(const std::string& user) { return UserStat{user, -7, SIDE::UP, 1, 2147483647, 0, -2147483647 - 1, 5}; }

// Names as players type them, and byte sequences a broken or hostile client may send.
const std::vector<std::string> kNames = {
    "",
    "Ann",
    "quote\" back\\slash /",
    std::string("\x00\x01\x07\x08\x09\x0a\x0b\x0c\x0d\x1f\x20\x7f", 12),
    "\xc3\xa9t\xc3\xa9 \xe6\x88\xa6\xe8\xbb\x8a \xf0\x9f\x98\x80",  // 2-, 3- and 4-byte characters
    "\x80 lone continuation",
    "\xc0\x80 overlong nul",
    "\xc1\xbf overlong",
    "\xe0\x80\x80 overlong three",
    "\xed\xa0\x80 surrogate",
    "\xf0\x80\x80\x80 overlong four",
    "\xf4\x90\x80\x80 past the last code point",
    "\xf5\x80 \xff\xfe",
    "cut at the end \xe6\x88",
    "\xf0\x9f\x98",
    "\xc3",
    "\xe6\x88x broken by ascii",
    "\xe6\xc3\xa9 broken by a lead",
    "\xf0\x9f\x98\xc3\xa9\xe6",
};

TEST(JsonWriterTest, RecordsWrittenInPlaceMatchTheGeneralJsonTextByteForByte) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string& name = kNames[i];
    // Text already in the string must vanish; a writer that appended would fail the first
    // comparison.
    std::string out = "left over from before";
    // The second name is taken from the other end of the list, so both name fields see each entry:
    // i = 0 pairs the empty name with the last one.
    WriteJson(Kill(name, kNames[kNames.size() - 1 - i]), out);
    EXPECT_EQ(out, ToJson(Kill(name, kNames[kNames.size() - 1 - i])));
    WriteJson(Score(name), out);
    EXPECT_EQ(out, ToJson(Score(name)));
  }
}

TEST(JsonWriterTest, RandomByteNamesMatchTheGeneralJsonText) {
  std::mt19937 random(5);
  // Bytes drawn mostly from the ranges where UTF-8 rules bite.
  const std::vector<uint8_t> pool = {0x00, 0x1f, '"', '\\', 'a', 0x7f, 0x80, 0x8f, 0x90, 0x9f, 0xa0, 0xbf,
                                     0xc0, 0xc2, 0xdf, 0xe0, 0xe1, 0xed, 0xef, 0xf0, 0xf3, 0xf4, 0xf5, 0xff};
  std::string out;
  for (int round = 0; round < 3000; ++round) {
    // Lengths run from 0 to 8, so a name can be empty or end within a multi-byte character.
    std::string name(random() % 9, '\0');
    for (char& c : name) c = static_cast<char>(pool[random() % pool.size()]);
    WriteJson(Score(name), out);
    ASSERT_EQ(out, ToJson(Score(name))) << "round " << round;
  }
}

TEST(JsonWriterTest, AStringReusedForTheSameRecordKeepsItsRoom) {
  std::string out;
  WriteJson(Kill("Attacker", "Victim"), out);
  // Both address and capacity are noted, since a new buffer could have the same capacity at
  // another address.
  const char* data = out.data();
  const size_t capacity = out.capacity();
  for (int i = 0; i < 3; ++i) WriteJson(Kill("Attacker", "Victim"), out);
  EXPECT_EQ(out.data(), data);
  EXPECT_EQ(out.capacity(), capacity);
}

}  // namespace
}  // namespace zorvo
