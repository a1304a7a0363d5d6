#include "backend/player_name.h"

#include <gtest/gtest.h>

#include "api_fixture.h"
#include "backend/lobby_api.h"

namespace {

struct NameCase {
  const char* name;
  bool valid;
};

// Letters and digits of any script, 4 to 12 code points.
const NameCase kNames[] = {
    {"abc", false},            // 3 letters
    {"abcd", true},
    {"ab cd", false},          // a blank
    {"abcdefghijklm", false},  // 13 characters
    {"abcdefghijkl", true},
    {"\xED\x95\x9C\xEA\xB8\x80\xEC\x9D\xB4\xEB\xA6\x84", true},  // 4 Hangul letters, 12 bytes
    {"\xED\x95\x9C\xEA\xB8\x80\xEC\x9D\xB4\xEB\xA6\x84\xED\x95\x9C", true},  // 5 letters, 15 bytes
    {"12345", true},           // digits only
    {"abc!", false},
    {"ab\xC3", false},         // not UTF-8
};

TEST(PlayerName, LettersAndDigitsOfAnyScriptCountedInCodePoints) {
  for (const NameCase& c : kNames) EXPECT_EQ(PlayerName::IsValid(c.name), c.valid) << c.name;
  EXPECT_EQ(PlayerName::CodePoints("\xED\x95\x9C\xEA\xB8\x80"), 2u);
  EXPECT_FALSE(PlayerName::CodePoints("\xFF"));
}

TEST_F(ApiTest, SetNameFollowsTheSameRuleAsTheClient) {
  SignUpAndIn();
  auto rename = [&](const char* name) {
    SetNameReq req = Helper::NewReq<SetNameReq>();
    req.Name = name;
    Outcome out = Exchange(req);
    EXPECT_EQ(out.result, TransportResult::Success) << name;
    return Helper::Deserialize<SetNameAck>(out.text);
  };
  // Five Hangul letters are fifteen bytes: a rule by bytes would refuse them.
  const char* hangul = "\xED\x95\x9C\xEA\xB8\x80\xEC\x9D\xB4\xEB\xA6\x84\xED\x95\x9C";
  const auto first = rename(hangul);
  EXPECT_TRUE(first.IsSuccess);
  EXPECT_EQ(first.Account.Name, hangul);
  for (const NameCase& c : kNames) {
    // A request body carries only valid UTF-8.
    if (!c.valid && PlayerName::CodePoints(c.name)) {
      EXPECT_FALSE(rename(c.name).IsSuccess) << c.name;
    }
  }
}

}  // namespace
