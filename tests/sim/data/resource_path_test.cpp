/*
 * Checks how a resource name becomes a text file below the resource root. The fixture creates a
 * temporary root with one map file and installs it as the override, which TearDown clears again.
 * One test drops the override itself to show that the environment variable then decides.
 */
#include "sim/data/resource_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class ResourcePathTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("t2_resources_" + std::to_string(::getpid()) + "_" +
             testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / "Data" / "Map");
    std::ofstream(root_ / "Data" / "Map" / "map07.txt") << "H:1,5000,5000,1\n";
    Resources::SetRoot(root_);
  }
  void TearDown() override {
    Resources::SetRoot({});
    fs::remove_all(root_);
  }
  fs::path root_;
};

TEST_F(ResourcePathTest, OverrideRootWinsAndResourcesAreTextFiles) {
  EXPECT_EQ(Resources::Root(), root_);
  auto text = Resources::Read("Data/Map/map07");
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->content, "H:1,5000,5000,1\n");
  EXPECT_EQ(text->file, root_ / "Data" / "Map" / "map07.txt");
  EXPECT_FALSE(Resources::Read("Data/Map/map08").has_value());
}

TEST_F(ResourcePathTest, OnlyPlainRelativeNamesBecomeFiles) {
  for (const char* bad : {"", "/etc/passwd", "../Data/stat", "Data/../stat", "Data//stat",
                          "Data/stat/", "Data/stat.txt", "Data\\stat", "Data/ stat", "~/x"}) {
    // FileOf has to refuse these names on its own, so a caller that skips IsValidPath still gets
    // no file.
    EXPECT_FALSE(Resources::IsValidPath(bad)) << bad;
    EXPECT_FALSE(Resources::FileOf(bad).has_value()) << bad;
  }
  for (const char* good : {"Data/stat", "Data/skill_stat", "Data/Map/map01", "a-b"})
    EXPECT_TRUE(Resources::IsValidPath(good)) << good;
}

TEST_F(ResourcePathTest, WithoutOverrideTheEnvironmentNamesTheRoot) {
  // The override wins over the environment, so it has to be cleared first.
  Resources::SetRoot({});
  const char* previous = std::getenv("T2_RESOURCES");
  // The text is copied because setenv may invalidate the storage that getenv returned; afterwards
  // the old pointer serves only as a null test.
  std::string saved = previous ? previous : "";
  ::setenv("T2_RESOURCES", root_.c_str(), 1);
  // A non-fatal check lets the test go on and restore the environment even when it fails.
  EXPECT_EQ(Resources::Root(), root_);
  if (previous) {
    ::setenv("T2_RESOURCES", saved.c_str(), 1);
  } else {
    ::unsetenv("T2_RESOURCES");
  }
}

}  // namespace
