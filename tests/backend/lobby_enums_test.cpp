#include "backend/lobby_enums.h"

#include <gtest/gtest.h>

#include "backend/api_enums.h"
#include "net/zorvo/game_enums.h"

namespace {

TEST(LobbyEnums, FactoryTypeIsTheNameBeforeTheUnderscore) {
  struct Case {
    FID fid;
    FactoryType type;
  } cases[] = {{FID::TrainingCamp_10, FactoryType::TrainingCamp},
               {FID::GoldMine_3, FactoryType::GoldMine},
               {FID::GoldMine_10, FactoryType::GoldMine},
               {FID::Headquarter, FactoryType::Headquarter},
               {FID::None, FactoryType::None},
               {static_cast<FID>(200), FactoryType::None}};
  for (const auto& c : cases) EXPECT_EQ(FIDExtensions::FactoryType(c.fid), c.type) << int(c.fid);
}

TEST(LobbyEnums, TierColours) {
  EXPECT_EQ(TierExtensions::GetColor(Tier::Rare), (Rgba{1, 0.92156863f, 0.015686275f, 1}));
  EXPECT_EQ(TierExtensions::GetColor(Tier::Epic), (Rgba{1, 0.49019608f, 0, 1}));
  EXPECT_EQ(TierExtensions::GetColor(Tier::Common), Rgba{});
  EXPECT_EQ(TierExtensions::GetColor(Tier::None), Rgba{});
}

TEST(LobbyEnums, NamesAndNumbersReadBackToTheMember) {
  EXPECT_EQ(Name(FID::TrainingCamp_1), "TrainingCamp_1");
  EXPECT_EQ(static_cast<int>(FID::TrainingCamp_10), 21);
  EXPECT_EQ(static_cast<int>(FID::GoldMine_10), 11);
  EXPECT_EQ(zorvo::ParseEnum<ItemType>("Box1"), ItemType::Box1);
  EXPECT_EQ(zorvo::ParseEnum<ItemType>("16"), ItemType::Box1);
  EXPECT_EQ(zorvo::ParseEnum<ItemType>("17"), std::nullopt);
  EXPECT_EQ(zorvo::ParseEnum<ItemType>("gem"), std::nullopt);
  EXPECT_EQ(zorvo::ParseEnum<RewardSource>("Gacha"), RewardSource::Gacha);
  EXPECT_EQ(zorvo::ParseEnum<Category>("1"), std::nullopt);
  EXPECT_EQ(zorvo::ParseEnum<AccountBinding>("AlreadyExist"), AccountBinding::AlreadyExist);
  EXPECT_EQ(zorvo::ParseEnum<zorvo::GAME_MODE>("IO_MULTI"), zorvo::GAME_MODE::IO_MULTI);
  EXPECT_EQ(Name(zorvo::SIDE::UP), "UP");
  EXPECT_EQ(Name(Platform::iOS), "iOS");
}

}  // namespace
