/*
 * Covers loading by path: templates built by registered functions, and texts, sprites and clips
 * that come from registrations or from files in a temporary folder. The registry is shared by the
 * whole process, so the fixture clears it before and after each test and points it at its own
 * folder. Templates belong to the current world and are built again after a reset.
 */
#include "platform/engine/resources.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/engine_log.h"
#include "platform/engine_fixture.h"

namespace t2::engine {
namespace {

class Marker : public Component {
 public:
  // Set by a template's builder to show that its copies carry over field values.
  int value = 0;
  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }
};

class ResourcesTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Resources::Clear();
    Resources::SetFolder(folder_.Path());
  }
  void TearDown() override {
    // Registered builders may refer to a test's local variables, so none may stay behind for the
    // next test.
    Resources::Clear();
    EngineTest::TearDown();
  }
  void Write(const std::string& rel, const std::string& text) {
    const auto path = folder_.Path() / rel;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // test loads it.
    std::ofstream(path) << text;
  }
  test::TempDir folder_;
};

TEST_F(ResourcesTest, ATemplateIsBuiltOnceAndOutsideEveryScene) {
  int builds = 0;
  Resources::RegisterTemplate("Prefabs/Units/U_Test", [&](Object& root) {
    ++builds;
    root.Add<Marker>().value = 7;
    World::Get().CreateObject("FirePoint", &root);
  });
  Object* t = Resources::LoadTemplate("Prefabs/Units/U_Test");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Name(), "U_Test");
  EXPECT_TRUE(t->IsTemplate());
  EXPECT_FALSE(t->ActiveInHierarchy());
  EXPECT_EQ(Resources::LoadTemplate("Prefabs/Units/U_Test"), t);
  // Two loads have run the builder once; the second returned the same object.
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(World().FindRoot("U_Test"), nullptr);
  // Even a search that includes inactive objects doesn't reach templates.
  EXPECT_EQ(World().FindComponent<Marker>(true), nullptr);
  // The copy is an ordinary object with the template's components and children, and the template
  // stays unchanged for further copies.
  Object& copy = World().Instantiate(*t);
  EXPECT_EQ(copy.Get<Marker>()->value, 7);
  EXPECT_NE(copy.Find("FirePoint"), nullptr);
  EXPECT_EQ(Resources::LoadTemplate("Prefabs/Units/U_None"), nullptr);
  World::Reset();  // a new world builds it again
  EXPECT_NE(Resources::LoadTemplate("Prefabs/Units/U_Test"), nullptr);
  EXPECT_EQ(builds, 2);
}

TEST_F(ResourcesTest, TextsComeFromRegistrationsOrFilesWithOrWithoutTheirExtension) {
  Write("Data/Map/map01.txt", "map text");
  Write("Data/lang.json", "{}");
  Resources::RegisterText("Data/inline", "in code");
  // An expected text, or nullopt where loading must report that nothing was found.
  struct Case {
    const char* path;
    std::optional<std::string> text;
  };
  const std::vector<Case> cases = {
      {"Data/Map/map01", "map text"}, {"Data/Map/map01.txt", "map text"}, {"Data/lang", "{}"},
      {"Data/inline", "in code"},     {"Data/missing", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Resources::LoadText(c.path), c.text) << c.path;
}

TEST_F(ResourcesTest, PathsThatWouldLeaveTheResourceFolderAreRefused) {
  Write("secret.txt", "no");
  std::filesystem::create_directories(folder_.Path() / "res");
  // The resource folder is now one level below secret.txt, so "../secret" would name an existing
  // file. An empty result then comes from the refusal and not from a missing file.
  Resources::SetFolder(folder_.Path() / "res");
  for (const char* bad : {"../secret", "/etc/passwd", "Data/../../secret", "Data//x", "Data\\x", ""}) {
    EXPECT_FALSE(Resources::LoadText(bad)) << bad;
    // Checked separately because LoadText also returns nothing for an acceptable path without a
    // file.
    EXPECT_FALSE(Resources::IsSafePath(bad)) << bad;
  }
  EXPECT_TRUE(Resources::IsSafePath("Data/Map/map01"));
}

TEST_F(ResourcesTest, SpritesAndClipsAreNamedByTheirLastPathPart) {
  Resources::RegisterSprite("Textures/Skills/Bomb1");
  // An empty file is enough: the sprite is found by its path and named after it.
  Write("Textures/Icons/Gem.png", "");
  EXPECT_EQ(Resources::LoadSprite("Textures/Skills/Bomb1").name, "Bomb1");
  EXPECT_EQ(Resources::LoadSprite("Textures/Icons/Gem").name, "Gem");
  EXPECT_FALSE(Resources::LoadSprite("Textures/None").IsValid());
  Resources::RegisterClip("Sounds/Bgm", 30);
  EXPECT_DOUBLE_EQ(Resources::LoadClip("Sounds/Bgm").length, 30);
}

}  // namespace
}  // namespace t2::engine
