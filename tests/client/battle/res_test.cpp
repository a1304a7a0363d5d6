// The registry: loading once, the folder rule for unit templates, lookups that log, pictures.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "client/battle/res.h"
#include "client/battle/str.h"
#include "client/client_driver.h"
#include "platform/engine/object.h"
#include "platform/engine/resources.h"

using t2::engine::Object;
using zorvo::UID;

namespace {

// Exercises the registry behind Res by looking things up right after a load, so each test starts
// from a filled registry. Templates are found by unit kind or by name, sprites by name, unit kind
// or nation. A lookup has three outcomes that the tests keep apart: a usable value, nothing plus
// one log line for a key that was not entered, and nothing without a log line for a key entered
// without a resource. The last two tests compare a world reset, after which lookups still work,
// with a process reset, which needs a new Load.
class ResTest : public t2::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    Res::Load();
  }
};

TEST_F(ResTest, SecondLoadChangesNothing) {
  Object* sherman = Res::GetTemplate(UID::U_Sherman);
  Object* hit = Res::GetTemplate(Str::GunHit);
  const t2::engine::Sprite ap = Res::GetSprite("AP");
  // Counted after the lookups above, so a line they might log is already included and the final
  // comparison covers just the second Load and the repeated lookups.
  const size_t lines = t2::engine::EngineLog::Lines().size();
  Res::Load();
  // Pointers are compared, not names: a second load that built fresh templates under the same
  // names would fail here.
  EXPECT_EQ(Res::GetTemplate(UID::U_Sherman), sherman);
  EXPECT_EQ(Res::GetTemplate(Str::GunHit), hit);
  EXPECT_EQ(Res::GetSprite("AP"), ap);
  EXPECT_EQ(t2::engine::EngineLog::Lines().size(), lines);
}

TEST_F(ResTest, UnitKindsWithoutTemplateAreLoggedByNameAndGiveNothing) {
  for (UID uid : {UID::U_Calliope, UID::G_Sturmtiger, UID::G_Panzerwerfer, UID::NONE}) {
    const std::string line = "invalid prefab uid:" + std::string(zorvo::Name(uid));
    EXPECT_EQ(Res::GetTemplate(uid), nullptr) << line;
    EXPECT_EQ(Logged(line), 1u) << line;
  }
}

TEST_F(ResTest, EveryUnitKindOfTheFolderRuleHasItsTemplate) {
  const struct {
    UID uid;
    const char* folder;
  } cases[] = {
      {UID::U_M1, "UnitSoldiers/"},      {UID::G_PANZERSHRECK, "UnitSoldiers/"}, {UID::U_Greyhound, "Units/"},
      {UID::U_GMC, "Units/"},            {UID::G_Puma, "Units/"},                {UID::G_Ferdinand, "Units/"},
      {UID::G_Wespe, "Units/"},          {UID::G_Hummel, "Units/"},              {UID::MGBunker, "UnitBunkers/"},
      {UID::RepairTent, "UnitBunkers/"}, {UID::Barricade01, "Obstacles/"},       {UID::Grass, "Obstacles/"},
      {UID::BunkerPoint, "MapTool/"},    {UID::UpSpawnPoint, "MapTool/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Res::UnitFolder(c.uid), c.folder) << zorvo::Name(c.uid);
    Object* t = Res::GetTemplate(c.uid);
    // Stops the test here, because the next checks dereference the template.
    ASSERT_NE(t, nullptr) << zorvo::Name(c.uid);
    EXPECT_EQ(t->Name(), zorvo::Name(c.uid));
    EXPECT_TRUE(t->IsTemplate());
  }
  int withTemplate = 0;
  // An empty folder marks a kind that has no template, so this counts the kinds the folder rule
  // covers: 8 + 22 + 4 + 25 + 6 = 65.
  for (UID uid : zorvo::AllUids()) withTemplate += Res::UnitFolder(uid).empty() ? 0 : 1;
  for (UID uid : zorvo::AllUids()) {
    if (!Res::UnitFolder(uid).empty()) {
      EXPECT_NE(Res::GetTemplate(uid), nullptr) << zorvo::Name(uid);
    }
  }
  // 8 squads, 22 vehicles, 4 bunkers, 25 obstacles, 6 markers.
  EXPECT_EQ(withTemplate, 65);
  // Holds because the loop above skips kinds without a folder; looking one of those up would log a
  // line.
  EXPECT_EQ(Logged("invalid prefab uid:"), 0u);
}

TEST_F(ResTest, AllFortyEightNamedTemplatesAreThereUnderTheirOwnNames) {
  std::set<std::string> names;
  for (const Str::Entry& e : Str::LoadOrder()) {
    // A name listed twice is stored once, so the 48 below counts distinct names, not entries.
    names.insert(*e.name);
    Object* t = Res::GetTemplate(*e.name);
    ASSERT_NE(t, nullptr) << *e.name;
    EXPECT_EQ(t->Name(), *e.name);
  }
  EXPECT_EQ(names.size(), 48u);
  // The key is the string's value, which can differ from the constant's identifier and may contain
  // spaces.
  EXPECT_EQ(Str::GunDebris, "WFXMR_BImpact Dirt");
  EXPECT_EQ(Str::BigExplosion, "MyExplosion_08_Big2");
  EXPECT_EQ(Logged(">>>>> error"), 0u);
}

TEST_F(ResTest, UnknownNamesAreLoggedAndGiveNothing) {
  EXPECT_EQ(Res::GetTemplate("NoSuchEffect"), nullptr);
  EXPECT_EQ(Logged(">>>>> error _etcPrefabs.TryGetValue NoSuchEffect"), 1u);
  EXPECT_FALSE(Res::GetSprite("NoSuchIcon").IsValid());
  EXPECT_EQ(Logged(">>>>> error _etcSprites.TryGetValue NoSuchIcon"), 1u);
  // A kind with a template can still lack a sprite, and a miss by unit kind is worded differently
  // from a miss by name.
  EXPECT_FALSE(Res::GetSprite(UID::U_Sherman).IsValid());
  EXPECT_EQ(Logged("invalid sprite uid:U_Sherman"), 1u);
}

TEST_F(ResTest, APathTheResourcesLackIsEnteredEmptyAndGivesNothingQuietly) {
  // The load finds no resource but still enters the name. The lookups below therefore hit an empty
  // entry and stay quiet, unlike the unknown names in the test before.
  Res::LoadTemplate("NotMadeYet", "Effects/");
  Res::LoadSprite("NotDrawnYet", "Textures/Skill/");
  EXPECT_EQ(Res::GetTemplate("NotMadeYet"), nullptr);
  EXPECT_FALSE(Res::GetSprite("NotDrawnYet").IsValid());
  EXPECT_EQ(Logged(">>>>> error"), 0u);
}

TEST_F(ResTest, SkillIconsAreKeyedBySkillNameNoneIncluded) {
  // Starts at 0, so the "none" skill needs an icon too; MAX is only the bound and has none, as the
  // last check shows.
  for (int sid = 0; sid < static_cast<int>(zorvo::SID::MAX); ++sid) {
    const std::string name(zorvo::Name(static_cast<zorvo::SID>(sid)));
    const t2::engine::Sprite s = Res::GetSprite(name);
    EXPECT_TRUE(s.IsValid()) << name;
    EXPECT_EQ(s.path, "Textures/Skill/" + name);
  }
  EXPECT_FALSE(Res::GetSprite("MAX").IsValid());
}

TEST_F(ResTest, FlagPictureFollowsTheNationWithTheUsFlagForEveryOther) {
  const struct {
    UID uid;
    const char* path;
  } cases[] = {
      {UID::G_Tiger, "Textures/Nation/GermanFlag"},
      {UID::U_Sherman, "Textures/Nation/USFlag"},
      {UID::MGBunker, "Textures/Nation/USFlag"},           // nation N
      {static_cast<UID>(999), "Textures/Nation/USFlag"},  // no nation prefix at all
  };
  for (const auto& c : cases) {
    // The US flag is a fallback, not a miss, so even a value outside the named kinds gives a valid
    // sprite.
    const t2::engine::Sprite s = Res::GetFlagSprite(c.uid);
    EXPECT_TRUE(s.IsValid());
    EXPECT_EQ(s.path, c.path);
  }
}

TEST_F(ResTest, TemplatesAreFoundAgainAfterTheWorldIsRebuilt) {
  ASSERT_NE(Res::GetTemplate(UID::U_Sherman), nullptr);
  t2::engine::World::Reset();
  // No Load in between: the lookup alone must give a live template. Its address is not compared
  // with the earlier one, since the reset may have replaced the object.
  Object* again = Res::GetTemplate(UID::U_Sherman);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Name(), "U_Sherman");
  EXPECT_NE(Res::GetTemplate(Str::AirBomb), nullptr);
}

TEST_F(ResTest, AProcessResetEmptiesTheRegistryUntilTheNextLoad) {
  t2::engine::Platform::ResetProcess();
  EXPECT_FALSE(Res::Loaded());
  // Lookups do not load on demand after a process reset; they give null until Load is called
  // again.
  EXPECT_EQ(Res::GetTemplate(Str::GunHit), nullptr);
  Res::Load();
  EXPECT_NE(Res::GetTemplate(Str::GunHit), nullptr);
}

}  // namespace
