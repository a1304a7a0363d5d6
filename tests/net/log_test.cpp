/*
 * Checks which log lines pass the threshold, where they go and how they are formatted. The fixture
 * installs an engine sink that collects lines, then logs through the static Log functions and
 * reads what arrived. Formatting tests call MakeBuffer, WriteConsole and MethodName directly. The
 * thread tests install sinks of their own and must remove them before the captured locals go away.
 */
#include "net/log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// One sink call. The line is copied because the sink receives only a view of it.
struct Captured {
  int level;
  std::string line;
};

// Captures the engine's log and restores the defaults afterwards.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEngineSink([this](int level, std::string_view line) {
      lines_.push_back({level, std::string(line)});
    });
  }
  // The sink holds a pointer to this fixture and must go first. Type and threshold are static
  // state, so they are reset as well, or a raised threshold would silence later tests.
  void TearDown() override {
    Log::SetEngineSink({});
    Log::Init(Log::TYPE_ENGINE, Log::LEVEL_DEBUG);
  }
  std::vector<Captured> lines_;
};

TEST_F(LogTest, ThresholdAtErrorPassesOnlyErrors) {
  Log::Init(Log::TYPE_ENGINE, Log::LEVEL_ERROR);
  Log::Debug("d");
  Log::Info("i");
  Log::Error("e");
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_EQ(lines_[0].level, Log::LEVEL_ERROR);
  EXPECT_TRUE(lines_[0].line.ends_with(": e")) << lines_[0].line;
}

TEST_F(LogTest, LevelTextsSetTheThreshold) {
  const struct {
    const char* text;
    // Level names match only in this exact lower case: unknown text, empty text and "INFO" all
    // fall back to 0, the debug level.
    int level;
  } cases[] = {{"debug", 0}, {"info", 1}, {"error", 2}, {"verbose", 0}, {"", 0}, {"INFO", 0}};
  for (const auto& c : cases) {
    Log::Init(Log::TYPE_ENGINE, std::string_view(c.text));
    EXPECT_EQ(Log::Level(), c.level) << c.text;
    EXPECT_TRUE(Log::CheckLevel(c.level)) << c.text;
    // One below the threshold must be refused, which for the debug level means asking about -1.
    EXPECT_FALSE(Log::CheckLevel(c.level - 1)) << c.text;
  }
}

TEST_F(LogTest, ConsoleTypeWithUnknownLevelTextSelectsDebugAndConsoleWriter) {
  Log::Init(Log::TYPE_CONSOLE, std::string_view("loud"));
  EXPECT_EQ(Log::Level(), Log::LEVEL_DEBUG);
  EXPECT_EQ(Log::Type(), Log::TYPE_CONSOLE);
  auto w = Log::CurrentWriter();
  ASSERT_TRUE(w);
  // target returns null unless the stored callable has exactly this type, so the writer must hold
  // the plain function pointer and not a lambda around it.
  ASSERT_NE(w.target<void (*)(int, std::string_view)>(), nullptr);
  EXPECT_EQ(*w.target<void (*)(int, std::string_view)>(), &Log::WriteConsole);
}

TEST_F(LogTest, OtherTypeKeepsTheGivenWriterButLinesStillGoToTheEngineLog) {
  int calls = 0;
  // The given writer is stored and can be read back, but logging does not call it for this type;
  // the line still reaches the sink.
  Log::Init(7, Log::LEVEL_DEBUG, [&](int, std::string_view) { ++calls; });
  ASSERT_TRUE(Log::CurrentWriter());
  Log::Info("x");
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(lines_.size(), 1u);
}

TEST_F(LogTest, LineCarriesCallersFileLineAndMethod) {
  // Holds the line number of the Log::Info call, so the two statements must stay on neighbouring
  // lines. TestBody in the expected text is the method that the test macro generates.
  const int line = __LINE__ + 1;
  Log::Info("hello");
  ASSERT_EQ(lines_.size(), 1u);
  const std::string expected_tail =
      "|log_test.cpp|" + std::to_string(line) + "|TestBody: hello";
  EXPECT_TRUE(lines_[0].line.starts_with("I|")) << lines_[0].line;
  EXPECT_TRUE(lines_[0].line.ends_with(expected_tail)) << lines_[0].line;
}

// "yyyy-MM-dd HH:mm:ss"
bool IsLocalTimeText(std::string_view t) {
  if (t.size() != 19) return false;
  for (size_t i = 0; i < t.size(); ++i) {
    // Builds the expected character for each position, with '#' standing for a digit. Only the
    // shape is checked, so a month of 99 would pass.
    const char want = i == 4 || i == 7 ? '-' : i == 10 ? ' ' : i == 13 || i == 16 ? ':' : '#';
    // The cast matters because isdigit is undefined for negative values, which a plain char can
    // hold.
    if (want == '#' ? !std::isdigit(static_cast<unsigned char>(t[i])) : t[i] != want) return false;
  }
  return true;
}

TEST(LogFormat, MakeBufferHasPrefixLocalTimeBareFileLineAndMethod) {
  const struct {
    int level;
    const char* text;
    const char* path;
    int line;
    const char* method;
    const char* head;  // before the time
    const char* tail;  // after it
  } cases[] = {
      {Log::LEVEL_ERROR, "boom", "/a/b/c/server.cpp", 42, "Run", "E|", "|server.cpp|42|Run: boom"},
      {Log::LEVEL_DEBUG, "", "x.cpp", 1, "F", "D|", "|x.cpp|1|F: "},
      {Log::LEVEL_INFO, "t", R"(C:\src\net\a.cpp)", 3, "G", "I|", "|a.cpp|3|G: t"},
  };
  for (const auto& c : cases) {
    const std::string s = Log::MakeBuffer(c.level, c.text, c.path, c.line, c.method);
    ASSERT_GT(s.size(), 2u + 19u) << s;
    EXPECT_TRUE(s.starts_with(c.head)) << s;
    EXPECT_TRUE(IsLocalTimeText(std::string_view(s).substr(2, 19))) << s;
    // The prefix takes 2 characters and the time 19, so the tail starts at index 21.
    EXPECT_EQ(s.substr(21), c.tail) << s;
  }
}

TEST(LogFormat, WriteConsolePutsTheLineOnStandardOutput) {
  ::testing::internal::CaptureStdout();
  Log::WriteConsole(Log::LEVEL_INFO, "I|line");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "I|line\n");
}

// The signatures put spaces, "::" and parentheses in awkward places: inside template arguments, in
// the return type and after the parameter list. A lambda is reported under the function that
// encloses it.
TEST(LogFormat, MethodNameIsTheBareName) {
  const struct {
    const char* signature;
    const char* name;
  } cases[] = {
      {"void t2::Foo::Run(int)", "Run"},
      {"int main()", "main"},
      {"void Bar()", "Bar"},
      {"std::map<int, std::vector<a::b>> ns::Cls<x::y>::Get(const std::string&) const", "Get"},
      {"t2::Foo::Run()::<lambda()>", "Run"},
  };
  for (const auto& c : cases) EXPECT_EQ(Log::MethodName(c.signature), c.name) << c.signature;
}

TEST(LogThreads, SinkSeesWholeLinesOneAtATimeFromManyThreads) {
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  std::mutex m;
  int count = 0;
  Log::SetEngineSink([&](int, std::string_view line) {
    // fetch_add returns the count before this call, so anything but 0 means another thread is
    // inside the sink at the same time.
    if (inside.fetch_add(1) != 0) overlapped = true;
    if (!line.ends_with(": msg")) overlapped = true;
    {
      // The test's own lock keeps count correct even if sink calls do overlap, so that such a
      // failure shows in overlapped alone.
      std::lock_guard lock(m);
      ++count;
    }
    inside.fetch_sub(1);
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 200; ++i) Log::Info("msg");
    });
  // Joined before the sink is removed, so that all 8 * 200 = 1600 lines are delivered.
  for (auto& t : threads) t.join();
  Log::SetEngineSink({});
  EXPECT_FALSE(overlapped);
  EXPECT_EQ(count, 1600);
}

TEST(LogThreads, SinkMayLogFromInsideItself) {
  int depth = 0;
  std::vector<std::string> got;
  Log::SetEngineSink([&](int, std::string_view line) {
    got.emplace_back(line);
    // Only the outermost call logs again, which ends the recursion after two lines. Holding a
    // non-recursive lock around the sink call would deadlock here.
    if (depth++ == 0) Log::Info("nested");
  });
  Log::Info("outer");
  Log::SetEngineSink({});
  ASSERT_EQ(got.size(), 2u);
}

}  // namespace
