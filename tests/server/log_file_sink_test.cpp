/*
 * Checks on real files that LogFileSink moves full logs to numbered names, drops the oldest, and
 * reports a path it cannot open.
 */
#include "server/log_file_sink.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(LogFileSinkTest, FileRotatesBySizeKeepingCountOlderFiles) {
  const fs::path dir = fs::temp_directory_path() / ("t2-log-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "server.log").string();
  {
    // The inner scope destroys the sink before the files are read.
    LogFileSink sink(path, 20, 2);
    ASSERT_TRUE(sink.Open());
    // With line ends, 12 + 12, 12 + 11 and 11 + 10 bytes all exceed 20, so every later line
    // rotates and the first is dropped.
    for (const char* line : {"line-one-xx", "line-two-xx", "line-three", "line-four"}) sink.Write(line);
  }
  EXPECT_EQ(Read(path), "line-four\n");
  EXPECT_EQ(Read(path + ".1"), "line-three\n");
  EXPECT_EQ(Read(path + ".2"), "line-two-xx\n");
  EXPECT_FALSE(fs::exists(path + ".3"));
  fs::remove_all(dir);
}

TEST(LogFileSinkTest, UnopenableFileIsReported) {
  LogFileSink sink("/nonexistent-dir/x/server.log", 0, 0);
  EXPECT_FALSE(sink.Open());
}

}  // namespace
