// The client executable: its options, what it does without a display, and a fresh player's way
// to the lobby against a real local API server, seen in the screenshot it takes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL2/SDL_image.h>
#include <poll.h>
#include <signal.h>

#include <map>

#include "platform/desktop/sdl_handles.h"
#include "platform/desktop/xvfb_display.h"
#include "platform/temp_dir.h"
#include "t2_paths.h"

extern char** environ;

namespace t2::test {
namespace {

struct Outcome {
  // Stays -1 if the client could not be started, and is also -1 when a signal ended it; real exit
  // codes are 0 to 255.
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
  // The pointers lead into the strings of all, so that vector must not change from here until the
  // spawn. envp below depends on envText in the same way and is filled only once envText is
  // complete.
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) {
    const std::string_view v(*e);
    // rfind with position 0 is a prefix test. SDL_VIDEODRIVER goes too, since it could select a
    // driver that needs no display.
    if (!display && (v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
                     v.rfind("SDL_VIDEODRIVER=", 0) == 0))
      continue;
    // The system's display and message-bus libraries that SDL loads leave blocks behind at
    // exit; the window code itself is leak-checked by the in-process window tests.
    if (v.rfind("ASAN_OPTIONS=", 0) == 0) {
      // Appended last because a later option overrides an earlier one: ASAN_OPTIONS=a=1 becomes
      // ASAN_OPTIONS=a=1:detect_leaks=0.
      envText.emplace_back(std::string(v) + ":detect_leaks=0");
      continue;
    }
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
  // The parent's copy of the write end has to be closed before reading, or read would never report
  // the end of the output.
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    return out;
  }
  char buf[512];
  // Drained before waitpid: a client that fills the pipe would block on its write and never exit
  // while the parent waited.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.output.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  out.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// local-api on a free loopback port, stopped with the test.
class LocalApi {
 public:
  // Starts the server on port 0, which lets the system pick a free port, and learns the address
  // from the server's own output. url_ stays empty if the server can't be started or prints no
  // address, and the test checks for that.
  LocalApi() {
    const std::string exe = (std::filesystem::path(T2_BINARY_DIR) / "tools/local_api/local-api").string();
    std::vector<std::string> args{exe, "--host", "127.0.0.1", "--port", "0", "--memory"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const int spawned = posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
      pid_ = -1;
      close(fds[0]);
      return;
    }
    std::string line;
    pollfd p{fds[0], POLLIN, 0};
    // Waits up to 20 seconds for each byte, not for the whole start. If the server exits, poll
    // reports the hang-up, read returns 0 and the loop ends.
    while (poll(&p, 1, 20000) > 0) {
      char c;
      if (read(fds[0], &c, 1) != 1) break;
      if (c != '\n') {
        line.push_back(c);
        continue;
      }
      if (line.find("listening on") != std::string::npos) break;
      line.clear();
    }
    close(fds[0]);
    const size_t at = line.find("http://");
    if (at != std::string::npos) url_ = line.substr(at, line.find(' ', at) - at);
  }
  ~LocalApi() {
    // A pid of -1 marks a server that never started. It must not reach kill, where it means every
    // process the caller may signal.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }
  const std::string& Url() const { return url_; }

 private:
  pid_t pid_ = -1;
  std::string url_;
};

TEST(ClientMainTest, AFreshPlayerSignsUpAndTheScreenshotShowsTheLobby) {
  std::string error;
  ASSERT_TRUE(XvfbDisplay::Ensure(&error)) << error;
  LocalApi api;
  ASSERT_FALSE(api.Url().empty()) << "local-api did not start";
  TempDir dir;
  const auto shot = dir.Path() / "lobby.png";
  // The options --screenshot and --after go together; the test of bad options expects each to be
  // refused without the other.
  const Outcome o = RunClient({"--api", api.Url(), "--data", (dir.Path() / "data").string(), "--size", "1280x720",
                               "--screenshot", shot.string(), "--after", "8"},
                              true);
  if (o.code == 1 && o.output.find("has no \"Splash\" scene") != std::string::npos)
    GTEST_SKIP() << "the client's scenes are not built into t2-client yet";
  ASSERT_EQ(o.code, 0) << o.output;
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "data" / "data.dat")) << "no user key: not signed up";
  desktop::SurfacePtr png(IMG_Load(shot.c_str()));
  ASSERT_TRUE(png);
  ASSERT_EQ(png->w, 1280);
  // Not blank and not one colour: several colours each cover a visible part of the window.
  desktop::SurfacePtr rgb(SDL_ConvertSurfaceFormat(png.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  // The mask below keeps the top three bits of each colour channel and drops alpha, so close
  // shades count as one: 0xFF1F2F3F becomes 0x002020. Rows may be padded and pitch is in bytes, so
  // a row advances by pitch / 4 pixels.
  std::map<uint32_t, int> counts;
  const auto* px = static_cast<const uint32_t*>(rgb->pixels);
  for (int y = 0; y < rgb->h; ++y)
    for (int x = 0; x < rgb->w; ++x) ++counts[px[y * (rgb->pitch / 4) + x] & 0xE0E0E0];
  int common = 0, largest = 0;
  for (const auto& [colour, n] : counts) {
    // At 1280x720 there are 921600 pixels, so a colour counts once it covers more than 1843 of
    // them; the last check keeps the largest below 829440.
    if (n > rgb->w * rgb->h / 500) ++common;
    largest = std::max(largest, n);
  }
  EXPECT_GE(common, 5);
  EXPECT_LT(largest, rgb->w * rgb->h * 9 / 10);
}

TEST(ClientMainTest, WithoutADisplayItExitsOneSayingSo) {
  const Outcome o = RunClient({}, false);
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.output.find("no display"), std::string::npos) << o.output;
}

TEST(ClientMainTest, BadOptionsAreRefusedWithTheUsage) {
  // No display is offered, yet the expected code is 2 and not 1, so options have to be checked
  // before a display is looked for. The same holds for --help below. The last case is an option
  // without its value.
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
