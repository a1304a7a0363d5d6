// Numbers in API replies that do not fit their member are refused, never converted with
// undefined results; numbers that fit, up to the member's limits, are kept.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "backend/helper.h"
#include "backend/start_up_api.h"
#include "data/game_server_api.h"

namespace {

struct Refused {
  const char* what;
  std::string text;
};

// The base class hands one Refused at a time to the test body. The "what" label becomes part of
// the test's name, so two labels must still differ once their blanks have turned into underscores.
class ReplyNumberOutOfRange : public testing::TestWithParam<Refused> {};

// The unfitting number must end the whole parse with InvalidDataError, even when it sits several
// records deep. No half-filled SignInAck is returned.
TEST_P(ReplyNumberOutOfRange, IsInvalidData) {
  EXPECT_THROW(Helper::Parse<SignInAck>(GetParam().text), InvalidDataError) << GetParam().text;
}

// Several values lie one step past a limit: 2147483648 is int32's largest value plus one, and
// 18446744073709551616 is 2 to the power 64. Others miss by more, such as 300 for an int8, which
// ends at 127.
INSTANTIATE_TEST_SUITE_P(
    Members, ReplyNumberOutOfRange,
    testing::Values(Refused{"huge float for int32", R"({"Ott":2.0e36})"},
                    Refused{"fraction for int32", R"({"Ott":1.5})"},
                    Refused{"above int32", R"({"Ott":2147483648})"},
                    Refused{"below int32", R"({"Ott":-2147483649})"},
                    Refused{"above uint64", R"({"Ott":18446744073709551616})"},
                    Refused{"nested record", R"({"User":{"Daily":{"Token":{"Iid":1e30}}}})"},
                    Refused{"enum above its width", R"({"User":{"CurrentUid":70000}})"},
                    Refused{"negative for unsigned enum", R"({"User":{"CurrentUid":-1}})"},
                    Refused{"dictionary value", R"({"User":{"Storage":{"3":9.9e99}}})"},
                    Refused{"int8 dictionary value", R"({"User":{"Stages":{"1001001":300}}})"},
                    Refused{"boolean for a number", R"({"Ott":true})"}),
    [](const testing::TestParamInfo<Refused>& info) {
      // GoogleTest takes just letters, digits and underscores here, so "fraction for int32"
      // becomes "fraction_for_int32".
      std::string name = info.param.what;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// These are the outermost values that still fit, so a check that is one too strict fails here.
TEST(ReplyNumberInRange, NumbersAtTheLimitsOfTheirMembersAreKept) {
  auto low = Helper::Parse<SignInAck>(R"({"Ott":-2147483648,"User":{"Stages":{"1":-128}}})");
  EXPECT_EQ(low.Ott, -2147483648);
  EXPECT_EQ(low.User.Stages.at(1), -128);
  auto high = Helper::Parse<SignInAck>(R"({"Ott":2147483647,"User":{"CurrentUid":65535}})");
  EXPECT_EQ(high.Ott, 2147483647);
  EXPECT_EQ(static_cast<int>(high.User.CurrentUid), 65535);
}

// The same reply is parsed twice with a different level. Since 5 is kept, the refusal of 1e10
// comes from the number and not from the shape of the reply.
TEST(ReplyNumberInRange, GameServerReplyWithAnUnfittingUnitLevelIsRefused) {
  EXPECT_THROW(Helper::Parse<PutUserAck>(R"({"Id":"u","Units":{"14":{"Lv":1e10}}})"),
               InvalidDataError);
  auto ack = Helper::Parse<PutUserAck>(R"({"Id":"u","Units":{"14":{"Lv":5}}})");
  EXPECT_EQ(ack.Units.at(static_cast<zorvo::UID>(14)).Lv, 5);
}

}  // namespace
