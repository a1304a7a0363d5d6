// The client executable's start: its options, and what it does without a display.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "t2_paths.h"

extern char** environ;

namespace t2::test {
namespace {

struct Outcome {
  int code = -1;
  std::string output;  // stdout and stderr together
};

// Runs t2-client with `args`; `display` false takes DISPLAY and WAYLAND_DISPLAY out of its
// environment.
Outcome RunClient(const std::vector<std::string>& args, bool display) {
  const std::filesystem::path exe = std::filesystem::path(T2_BINARY_DIR) / "apps/t2-client";
  std::vector<std::string> all{exe.string()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) {
    const std::string_view v(*e);
    if (!display && (v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
                     v.rfind("SDL_VIDEODRIVER=", 0) == 0))
      continue;
    envText.emplace_back(v);
  }
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t pid = 0;
  Outcome out;
  const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    return out;
  }
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.output.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  out.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

TEST(ClientMainTest, WithoutADisplayItExitsOneSayingSo) {
  const Outcome o = RunClient({}, false);
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.output.find("no display"), std::string::npos) << o.output;
}

TEST(ClientMainTest, BadOptionsAreRefusedWithTheUsage) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--size", "12"}, {"--size", "800x"}, {"--after", "3"}, {"--screenshot", "x.png"},
        {"--api", "ftp://host/"}, {"--after", "-1", "--screenshot", "a.png"}, {"--bogus", "1"}, {"--data"}}) {
    const Outcome o = RunClient(args, false);
    EXPECT_EQ(o.code, 2) << args[0];
    EXPECT_NE(o.output.find("usage: t2-client"), std::string::npos) << o.output;
  }
  const Outcome help = RunClient({"--help"}, false);
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.output.find("usage: t2-client"), std::string::npos);
}

}  // namespace
}  // namespace t2::test
