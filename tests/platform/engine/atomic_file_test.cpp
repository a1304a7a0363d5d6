// Whole-file replacement: all or nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/atomic_file.h"
#include "platform/temp_dir.h"

namespace t2::engine {
namespace {

// Binary mode keeps the bytes as they are on disk. A file that can't be opened reads as an empty
// string here, so it fails the comparison instead of throwing.
std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(AtomicFileTest, ReplacesTheWholeFileAndLeavesNoTemporary) {
  test::TempDir dir;
  const auto file = dir.Path() / "map04.txt";
  std::string why;
  ASSERT_TRUE(AtomicFile::Write(file, "H:1,5000,5000,1\n", 0644, why)) << why;
  // The second text is shorter and asks for another mode, so leftover bytes of the first or a kept
  // 0644 would show below.
  ASSERT_TRUE(AtomicFile::Write(file, "second\n", 0600, why)) << why;
  EXPECT_EQ(Read(file), "second\n");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++entries;
  EXPECT_EQ(entries, 1u);
}

TEST(AtomicFileTest, AFailedWriteKeepsTheOldFileAndSaysWhy) {
  test::TempDir dir;
  const auto file = dir.Path() / "keep.txt";
  std::string why;
  ASSERT_TRUE(AtomicFile::Write(file, "old", 0644, why));
  // A folder in the file's place: the rename fails.
  const auto blocked = dir.Path() / "blocked";
  std::filesystem::create_directories(blocked / "inside");
  EXPECT_FALSE(AtomicFile::Write(blocked, "new", 0644, why));
  EXPECT_NE(why.find("blocked"), std::string::npos);
  // Here the parent folder doesn't exist, a different cause from the blocked rename.
  EXPECT_FALSE(AtomicFile::Write(dir.Path() / "missing" / "x.txt", "new", 0644, why));
  EXPECT_NE(why.find("missing"), std::string::npos);
  EXPECT_EQ(Read(file), "old");
  // An extra entry would mean that a failed write left its temporary behind.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++entries;
  EXPECT_EQ(entries, 2u);  // keep.txt and blocked/
}

}  // namespace
}  // namespace t2::engine
