/*
 * Checks that reading a mission event into an existing record ends as the general reader does,
 * with the same record or the same error text. General and InPlace turn one text into an Outcome
 * each, and ExpectSameOutcome compares the two. One record is passed from text to text, so a value
 * that a read fails to reset can show up in a later comparison. The first test walks a table of
 * chosen texts and also asks TryReadJson whether the general reader was needed; the second damages
 * valid events at random.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "net/byte_stream.h"
#include "net/zorvo/json_text.h"
#include "net/zorvo/mission_data.h"

namespace zorvo {
namespace {

// What reading a mission event ends in: the record, or the error's text.
struct Outcome {
  bool ok = false;
  MissionData data;
  std::string error;
};

// Only InvalidDataError becomes an outcome. Any other exception escapes and fails the running
// test, so it can't pass for an ordinary refusal.
Outcome General(const std::string& text) {
  Outcome o;
  try {
    o.data = FromJson<MissionData>(text);
    o.ok = true;
  } catch (const InvalidDataError& e) {
    o.error = e.what();
  }
  return o;
}

// Into a record kept from an earlier event, as the battle view reads them.
Outcome InPlace(const std::string& text, MissionData& kept) {
  Outcome o;
  try {
    ReadJson(text, kept);
    // Copied after ReadJson has returned, so a refused text leaves the outcome's data at its
    // defaults, whatever the read did to kept.
    o.data = kept;
    o.ok = true;
  } catch (const InvalidDataError& e) {
    o.error = e.what();
  }
  return o;
}

// Returns void because ASSERT_EQ needs that. A failed assertion leaves only this function, so a
// calling loop that should stop has to look at HasFatalFailure itself.
void ExpectSameOutcome(const std::string& text, MissionData& kept) {
  const Outcome general = General(text);
  const Outcome inPlace = InPlace(text, kept);
  ASSERT_EQ(inPlace.ok, general.ok) << text << "\n" << general.error << inPlace.error;
  if (general.ok) EXPECT_EQ(inPlace.data, general.data) << text;
  else EXPECT_EQ(inPlace.error, general.error) << text;
}

// The counts and uids are 9 and both flags are true, so a member that a text leaves out is noticed
// if it isn't put back to its default: after {"downCount":3} an upCount still at 9 would differ
// from the general reader's record.
MissionData LeftOver() {
  return MissionData{GAME_MISSION::DEFENSE_BUNKER, 9, 9, 9, 9, "an earlier attacker's long name", 1, true, 9,
                     "an earlier victim's long name", 2, true};
}

// Deep(2) gives "[[]]". The table below expects 40 levels to be read in place and 100 to be handed
// to the general reader.
std::string Deep(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

TEST(JsonReaderTest, MissionEventsReadInPlaceAsTheGeneralReaderReadsThem) {
  std::string written;
  WriteJson(MissionData{GAME_MISSION::KILL_TANK, -3, 1, -1, 65535, "Ann <b>", 2, true, 31, "", 1, false}, written);
  const struct {
    std::string text;
    bool inPlace;  // read without the general reader
  } cases[] = {
      {written, true},
      {ToJson(MissionData{GAME_MISSION::KILL_ENEMY, 4, 5, 6, 7, "\xc3\xa9t\xc3\xa9 \xe6\x88\xa6 \xf0\x9f\x98\x80", 1,
                          false, 8, "quote\" back\\slash", 2, true}),
       true},
      // Escapes, a surrogate pair and an escaped nul; an escaped member name.
      {R"({"attackerName":"q\"b\\s\/ \b\f\n\r\t \u00e9\u6226\ud83d\ude00 \u0000 \u00E9","\u0064eadUid":12})", true},
      // Missing, null and unknown members; the defaults stay.
      {"{}", true},
      {R"({"downCount":3})", true},
      {R"({"mission":null,"attackerName":null,"deadIsUser":null,"upCount":null})", true},
      {R"({"extra":{"a":[1,-2,{"b":null},[],{}],"c":"x\u00e9","d":true},"upCount":2,"e":[[["deep"]]]})", true},
      {R"({"a very long member name that no field has, longer than any kept name":1,"upCount":2})", true},
      {" \n\t\r{ \"upCount\" : 2 , \"deadSide\":1 }\r\n", true},
      // The last of a repeated name wins, a null one too.
      {R"({"upCount":1,"upCount":2})", true},
      {R"({"attackerName":"a","attackerName":null})", true},
      {R"({"downCount":-0,"deadUid":65535,"attackerSide":255,"totalCount":-2147483648,"upCount":2147483647})", true},
      {Deep(40).insert(0, R"({"x":)") + "}", true},
      // What the general reader refuses or must decide.
      {"", false},
      {"{not json", false},
      {"null", false},
      {"[]", false},
      {"42", false},
      {R"("text")", false},
      {"\xEF\xBB\xBF{\"upCount\":2}", false},
      {R"({"upCount":1,})", false},
      {R"({"upCount":1} x)", false},
      {R"({"upCount":1}{})", false},
      {R"({"upCount":01})", false},
      {R"({"upCount" 1})", false},
      {R"({upCount:1})", false},
      {R"({"upCount":1)", false},
      {R"({"deadUid":65536})", false},
      {R"({"attackerSide":-1})", false},
      {R"({"mission":300})", false},
      {R"({"downCount":2147483648})", false},
      {R"({"downCount":123456789012345678901})", false},
      {R"({"downCount":1.0})", false},
      {R"({"downCount":1e2})", false},
      {R"({"downCount":"3"})", false},
      {R"({"downCount":true})", false},
      {R"({"attackerIsUser":1})", false},
      {R"({"attackerIsUser":"true"})", false},
      {R"({"attackerName":5})", false},
      {R"({"attackerName":["a"]})", false},
      {R"({"x":1e400,"upCount":2})", false},
      {R"({"x":0.5,"upCount":2})", false},
      {R"({"x":tru})", false},
      {R"({"x":nul})", false},
      {R"({"x":[1,]})", false},
      {R"({"x":{"a":1,}})", false},
      {R"({"x":{"a"}})", false},
      {R"({"x":[})", false},
      {R"({"attackerName":"\ud800"})", false},
      {R"({"attackerName":"\udc00\ud800"})", false},
      {R"({"attackerName":"\ud800\u0041"})", false},
      {R"({"attackerName":"\x41"})", false},
      {R"({"attackerName":"\u00g0"})", false},
      {"{\"attackerName\":\"\xc0\x80\"}", false},
      {"{\"attackerName\":\"\xed\xa0\x80\"}", false},
      {"{\"attackerName\":\"\xf4\x90\x80\x80\"}", false},
      {"{\"attackerName\":\"cut \xe6\x88\"}", false},
      {"{\"attackerName\":\"tab\there\"}", false},
      {std::string("{\"attackerName\":\"nul\0\"}", 22), false},
      {"{\"attackerName\":\"open", false},
      {Deep(100).insert(0, R"({"x":)") + "}", false},
  };
  // Shared by all cases, so each read starts from whatever the previous text left, a refused one
  // included.
  MissionData kept = LeftOver();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ExpectSameOutcome(c.text, kept);
    // A fresh record keeps this check apart from the chain in kept. A false result says only that
    // the short way gave up; what the text ends in has been compared on the line above.
    MissionData scratch = LeftOver();
    EXPECT_EQ(TryReadJson(c.text, scratch), c.inPlace);
  }
}

TEST(JsonReaderTest, MutatedEventsNeverReadDifferentlyInPlace) {
  // A fixed seed makes each run try the same texts, so a failing one can be produced again.
  std::mt19937 random(11);
  std::vector<std::string> bases = {
      ToJson(MissionData{GAME_MISSION::KILL_BUNKER, 1, 22, 333, 4444, "Ann\"\\ \xc3\xa9", 1, true, 65535,
                         "\xf0\x9f\x98\x80x", 2, false}),
      R"({"x":{"a":[1,-2,null,true,false,"s\u00e9\ud83d\ude00"]},"upCount":-7,"deadName":"\n\t"})",
  };
  const std::string pool = std::string("{}[]\":,\\/-+.eE0189ntfu \t\x01\x7f", 26) + "\x80\xbf\xc2\xe0\xed\xf0\xf4\xff";
  MissionData kept = LeftOver();
  int readInPlace = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string text = bases[random() % bases.size()];
    const int edits = 1 + static_cast<int>(random() % 3);
    // Erasing or cutting can leave nothing, and the emptiness test then ends the edits before
    // random() % 0 is reached.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const size_t at = random() % text.size();
      const char c = pool[random() % pool.size()];
      switch (random() % 4) {
        case 0: text[at] = c; break;
        case 1: text.insert(text.begin() + static_cast<long>(at), c); break;
        case 2: text.erase(at, 1); break;
        default: text.resize(at); break;
      }
    }
    MissionData scratch;
    readInPlace += TryReadJson(text, scratch) ? 1 : 0;
    ExpectSameOutcome(text, kept);
    // Stops at the first text that one reader accepts and the other refuses; differing records or
    // messages are non-fatal and let the loop go on.
    if (HasFatalFailure()) return;
  }
  // The property means something only if many mutations still read in place.
  EXPECT_GT(readInPlace, 1000);
}

}  // namespace
}  // namespace zorvo
