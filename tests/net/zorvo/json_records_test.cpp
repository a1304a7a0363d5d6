/*
 * Pins down the JSON text and the packed byte form of the game records. Small builders make sample
 * records, and the tests either compare exact text and bytes or send a record out and back and
 * compare it with the original. The JSON tests also fix what is tolerated and what must throw
 * InvalidDataError. The byte tests cover field widths, list counts and what unpacking does to a
 * list that already holds entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/messages/message_test_util.h"
#include "net/zorvo/game_end_data.h"
#include "net/zorvo/game_info_data.h"
#include "net/zorvo/game_mission.h"
#include "net/zorvo/json_text.h"
#include "net/zorvo/mission_data.h"
#include "net/zorvo/user_stat.h"

namespace zorvo {
namespace {

using message_test::Packed;
using message_test::Unpacked;

// Built from plain numbers, so the digits expected in the texts below follow from these lines:
// KILL_TANK is written as 1 and UP as 2.
constexpr auto KILL_TANK = static_cast<GAME_MISSION>(1);
constexpr auto KILL_ENEMY = static_cast<GAME_MISSION>(3);
constexpr auto DOWN = static_cast<SIDE>(1);
constexpr auto UP = static_cast<SIDE>(2);
constexpr auto U = static_cast<NATION>(1);
constexpr auto G = static_cast<NATION>(2);

// The five scores count up from 1, so two swapped fields change the expected text.
UserStat Score(const std::string& user, int32_t id) {
  return UserStat{user, id, UP, 1, 2, 3, 4, 5};
}

GameMission Mission() {
  GameMission m;
  m.mission = KILL_TANK;
  m.totalCount = -1;
  m.timeSec = 300;
  m.downNations = {U};
  m.upNations = {G, U};
  // Ratios such as 0.5, -1 and 0.125 are exact in binary, so their decimal text is short and
  // certain.
  m.downUnits = {GameMissionUnit{static_cast<UID>(0), 0, 1, -1, 0.5f},
                 GameMissionUnit{static_cast<UID>(153), 10, 2, 6, -1}};
  m.upUnits = {GameMissionUnit{static_cast<UID>(14), 3, 1, -1, 0.125f}};
  m.downRatio = 0.5f;
  m.upRatio = 0.5f;
  m.life = 3;
  // Larger than 32 bits can hold, so a narrowed timestamp would not survive the trip.
  m.startTimestamp = 1700000000123;
  return m;
}

GameEndData EndData() {
  return GameEndData{"game-1", KILL_ENEMY, 11, 4, 10, 95, 300, DOWN,
                     {Score("a", 1), Score("b", 2)}, "reward-7"};
}

MissionData Progress() {
  return MissionData{KILL_TANK, 3, 1, 10, 14, "Ann", 1, true, 31, "Bob", 2, false};
}

// Compares whole strings, so a renamed, reordered or added member fails here. A whole-valued ratio
// still carries a fraction: -1 is written as -1.0.
TEST(JsonRecordsTest, MembersAreWrittenUnderTheirNamesInDeclaredOrderWithEnumsAsNumbers) {
  EXPECT_EQ(ToJson(Score("u-1", 7)),
            R"({"userId":"u-1","id":7,"side":2,"killSoldier":1,"killTank":2,"killBunker":3,)"
            R"("death":4,"life":5})");
  EXPECT_EQ(ToJson(GameInfoData{"g", 1, 2, 0, 2}),
            R"({"gameId":"g","alliesUserCount":1,"alliesTotalUserCount":2,"axisUserCount":0,)"
            R"("axisTotalUserCount":2})");
  EXPECT_EQ(ToJson(Progress()),
            R"({"mission":1,"downCount":3,"upCount":1,"totalCount":10,"attackerUid":14,)"
            R"("attackerName":"Ann","attackerSide":1,"attackerIsUser":true,"deadUid":31,)"
            R"("deadName":"Bob","deadSide":2,"deadIsUser":false})");
  EXPECT_EQ(ToJson(Mission()),
            R"({"mission":1,"totalCount":-1,"timeSec":300,"downNations":[1],"upNations":[2,1],)"
            R"("downUnits":[{"uid":0,"tier":0,"level":1,"count":-1,"ratio":0.5},)"
            R"({"uid":153,"tier":10,"level":2,"count":6,"ratio":-1.0}],)"
            R"("upUnits":[{"uid":14,"tier":3,"level":1,"count":-1,"ratio":0.125}],)"
            R"("downRatio":0.5,"upRatio":0.5,"life":3,"startTimestamp":1700000000123})");
}

TEST(JsonRecordsTest, FloatsAreWrittenWithTheFewestDigitsThatReadBackTheSame) {
  GameMission m;
  // As a double, 0.1f is about 0.10000000149, so text made by widening it would be longer than
  // 0.1. The comma in the searched text rules out such extra digits.
  m.downRatio = 0.1f;
  m.upRatio = 1.0f / 3.0f;
  std::string text = ToJson(m);
  EXPECT_NE(text.find(R"("downRatio":0.1,)"), std::string::npos) << text;
  GameMission back = FromJson<GameMission>(text);
  EXPECT_EQ(back.downRatio, 0.1f);
  EXPECT_EQ(back.upRatio, 1.0f / 3.0f);
}

TEST(JsonRecordsTest, EveryRecordReadsBackFromItsText) {
  EXPECT_EQ(FromJson<GameMission>(ToJson(Mission())), Mission());
  EXPECT_EQ(FromJson<GameEndData>(ToJson(EndData())), EndData());
  EXPECT_EQ(FromJson<MissionData>(ToJson(Progress())), Progress());
  EXPECT_EQ(FromJson<UserStat>(ToJson(Score("x", 3))), Score("x", 3));
  EXPECT_EQ(FromJson<GameInfoData>(ToJson(GameInfoData{"g", 1, 2, 3, 4})),
            (GameInfoData{"g", 1, 2, 3, 4}));
}

TEST(JsonRecordsTest, MissingOrNullMembersKeepTheirDefaultsAndUnknownOnesAreIgnored) {
  GameMission m = FromJson<GameMission>(R"({"timeSec":60,"upNations":null,"extra":[1,2]})");
  EXPECT_EQ(m.timeSec, 60);
  EXPECT_EQ(m.totalCount, 0);
  EXPECT_TRUE(m.upNations.empty());
  // A bare null counts as a record with everything missing, while the empty text and other values
  // that are not objects are refused in the next test.
  EXPECT_EQ(FromJson<UserStat>("null"), UserStat{});
  EXPECT_EQ(FromJson<UserStat>(R"({"death":2})").death, 2);
}

TEST(JsonRecordsTest, TextThatIsNotSuchARecordIsInvalidData) {
  const char* notRecords[] = {"", "{", "[1]", "7", "\"text\""};
  for (const char* text : notRecords) {
    EXPECT_THROW(FromJson<GameEndData>(text), InvalidDataError) << text;
    EXPECT_THROW(FromJson<UserStat>(text), InvalidDataError) << text;
  }
  // Wrong types at several depths: a plain member, a list element, an object in place of the list,
  // and a member inside a listed record. One bad value refuses the whole text.
  const char* wrongMembers[] = {R"({"downCount":"seven"})", R"({"userStats":[5]})",
                                R"({"userStats":{"a":1}})", R"({"userStats":[{"life":[]}]})"};
  for (const char* text : wrongMembers) {
    EXPECT_THROW(FromJson<GameEndData>(text), InvalidDataError) << text;
  }
}

TEST(JsonRecordsTest, NumbersThatDoNotFitTheirFieldAreInvalidData) {
  // Some values lie just past a limit, such as 2147483648 for a signed 32-bit id. Casting would
  // hide them: 256 in a byte becomes 0 and -1 becomes 255. Fractions and booleans are not
  // converted either.
  const char* scores[] = {R"({"id":1e20})", R"({"id":1.5})", R"({"id":2147483648})",
                          R"({"id":-2147483649})", R"({"side":256})", R"({"side":-1})",
                          R"({"userId":5})", R"({"death":true})"};
  for (const char* text : scores) EXPECT_THROW(FromJson<UserStat>(text), InvalidDataError) << text;
  // 1e300 exceeds a float, 300 a byte, and 1e19 a signed 64-bit integer, whose largest value is
  // about 9.22e18.
  const char* missions[] = {R"({"downUnits":[{"ratio":1e300}]})", R"({"downNations":[300]})",
                            R"({"downNations":[1.0e40]})", R"({"startTimestamp":1e19})"};
  for (const char* text : missions) {
    EXPECT_THROW(FromJson<GameMission>(text), InvalidDataError) << text;
  }
  EXPECT_EQ(FromJson<UserStat>(R"({"id":-2147483648,"side":2})").id, -2147483648);
  EXPECT_EQ(FromJson<GameMission>(R"({"upRatio":2})").upRatio, 2.0f);
}

TEST(JsonRecordsTest, BrokenUtf8InAPlayersNameIsReplacedNotFatal) {
  MissionData data = Progress();
  // 0xFF can't occur in UTF-8. It comes out as the three bytes of U+FFFD, and the closing quote in
  // the searched text shows that nothing else follows.
  data.attackerName = "A\xFF";
  std::string text = ToJson(data);
  EXPECT_NE(text.find("\"attackerName\":\"A\xEF\xBF\xBD\""), std::string::npos) << text;
}

TEST(RecordByteFormTest, EveryRecordPacksAndUnpacksItsFieldsInOrder) {
  EXPECT_EQ(Unpacked<GameMission>(Packed(Mission())), Mission());
  EXPECT_EQ(Unpacked<GameEndData>(Packed(EndData())), EndData());
  EXPECT_EQ(Unpacked<MissionData>(Packed(Progress())), Progress());
  EXPECT_EQ(Unpacked<GameInfoData>(Packed(GameInfoData{"g", 1, 2, 3, 4})),
            (GameInfoData{"g", 1, 2, 3, 4}));
  // The unit kind keeps its 16 bits.
  std::vector<uint8_t> unit = Packed(GameMissionUnit{static_cast<UID>(65533), 1, 2, 3, 0.25f});
  // Two bytes for the uid and sixteen for the four other fields. 65533 is 0xFFFD, and the low byte
  // comes first.
  EXPECT_EQ(unit.size(), 18u);
  EXPECT_EQ(unit[0], 0xFD);
  EXPECT_EQ(unit[1], 0xFF);
  std::vector<uint8_t> score = Packed(Score("ab", 9));
  EXPECT_EQ(score.size(), UserStat::MIN_PACKED_SIZE + 2);
}

// The entry held before stays first and the two packed ones follow, giving 3. Code that reuses a
// record for unpacking has to empty its lists first if it wants only the new entries.
TEST(RecordByteFormTest, UnpackAppendsToHeldLists) {
  GameEndData held;
  held.userStats = {Score("old", 1)};
  message_test::UnpackInto(Packed(EndData()), held);
  ASSERT_EQ(held.userStats.size(), 3u);
  EXPECT_EQ(held.userStats[0].userId, "old");
}

TEST(RecordByteFormTest, NegativeOrOversizedListCountIsInvalidData) {
  std::vector<uint8_t> bytes = Packed(Mission());
  // downNations' count follows mission (1 byte), totalCount and timeSec (4 each).
  const std::vector<std::vector<uint8_t>> counts = {{0xFF, 0xFF, 0xFF, 0xFF},
                                                    {0xFF, 0xFF, 0xFF, 0x7F}};
  for (const auto& count : counts) {
    std::vector<uint8_t> bad = bytes;
    // Overwrites the count in place and leaves the other bytes as packed. With the low byte first,
    // the two patterns are -1 and 2147483647.
    std::copy(count.begin(), count.end(), bad.begin() + 9);
    GameMission m;
    EXPECT_THROW(message_test::UnpackInto(bad, m), InvalidDataError);
    // The count has to be refused before room is reserved for it; otherwise a few bytes of input
    // could demand gigabytes.
    EXPECT_LT(m.downNations.capacity(), 16u);
  }
}

}  // namespace
}  // namespace zorvo
