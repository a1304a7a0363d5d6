#include <gtest/gtest.h>

#include "backend/helper.h"
#include "backend/lobby_api.h"
#include "backend/start_up_api.h"

namespace {

TEST(JsonRecord, MembersUseTheirDeclaredNamesAndEnumsTheirNumbers) {
  Unit unit{zorvo::UID::G_Tiger, 0, 7, 2, 40, zorvo::SID::AP, zorvo::SID::SMOKE};
  EXPECT_EQ(nlohmann::json(unit),
            nlohmann::json::parse(
                R"({"Uid":38,"SkinId":0,"Lv":7,"Plv":2,"Point":40,"Sid1":1,"Sid2":16})"));
}

TEST(JsonRecord, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
  auto reward = Helper::Parse<RewardElement>(R"({"Item":{"Type":3},"Extra":[1,2],"IsFirst":true})");
  EXPECT_TRUE(reward.IsFirst);
  EXPECT_EQ(reward.Item, (ItemElement{ItemType::Gold, 0}));
  EXPECT_EQ(reward.Rating, -1);
  EXPECT_EQ(reward.Multiple, 1);
}

TEST(JsonRecord, NullMembersKeepDefaults) {
  auto account = Helper::Parse<Account>(R"({"Name":null,"Created":null,"Lv":3})");
  EXPECT_EQ(account.Name, "");
  EXPECT_EQ(account.Created, DateTime());
  EXPECT_EQ(account.Lv, 3);
}

TEST(JsonRecord, WronglyTypedMembersAreInvalidData) {
  EXPECT_THROW(Helper::Parse<Account>(R"({"Lv":"three"})"), InvalidDataError);
  EXPECT_THROW(Helper::Parse<Account>(R"({"Created":"never"})"), InvalidDataError);
  EXPECT_THROW(Helper::Parse<SignInAck>(R"({"User":[1]})"), InvalidDataError);
  EXPECT_THROW(Helper::Parse<Account>("[]"), InvalidDataError);
  EXPECT_THROW(Helper::Parse<Account>("not json"), InvalidDataError);
}

TEST(JsonRecord, DictionariesAreObjectsKeyedByNumberAndReadNamesToo) {
  User user;
  user.Storage[ItemType::Gold] = 500;
  user.Units[zorvo::UID::U_Sherman].Lv = 2;
  user.Stages[1003005] = 3;
  nlohmann::json j = user;
  EXPECT_EQ(j["Storage"], nlohmann::json::parse(R"({"3":500})"));
  EXPECT_EQ(j["Units"]["14"]["Lv"], 2);
  EXPECT_EQ(j["Stages"]["1003005"], 3);
  EXPECT_EQ(Helper::Parse<User>(j.dump()), user);

  auto named = Helper::Parse<User>(R"({"Storage":{"Gem":7},"Units":{"G_Tiger":{"Lv":4}}})");
  EXPECT_EQ(named.Storage.at(ItemType::Gem), 7);
  EXPECT_EQ(named.Units.at(zorvo::UID::G_Tiger).Lv, 4);
  EXPECT_THROW(Helper::Parse<User>(R"({"Storage":{"Diamonds":1}})"), InvalidDataError);
  EXPECT_THROW(Helper::Parse<User>(R"({"Stages":{"x":1}})"), InvalidDataError);
}

TEST(JsonRecord, DeserializeKeepsTheRepliesTokenForTheNextRequest) {
  Global::Reset();
  Global::User = Helper::Parse<SignInAck>(R"({"User":{"Id":"key-1","Ott":41}})").User;
  auto first = Helper::NewReq<SetNameReq>();
  EXPECT_EQ(first.Id, "key-1");
  EXPECT_EQ(first.Ott, 41);
  Helper::Deserialize<SetNameAck>(R"({"Ott":42,"IsSuccess":true})");
  EXPECT_EQ(Helper::NewReq<SetNameReq>().Ott, 42);
  EXPECT_THROW(Helper::Deserialize<SetNameAck>("{]"), InvalidDataError);
  EXPECT_EQ(Global::User.Ott, 42);
  Global::Reset();
}

}  // namespace
