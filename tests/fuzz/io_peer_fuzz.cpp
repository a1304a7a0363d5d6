// Arbitrary bytes from a remote party into the dedicated server: one connection sends them in
// pieces while the server polls and ticks, with live games behind it. A malformed frame closes
// only its own connection: the peer list empties once the client leaves, the games keep
// running, and a fresh connection is still answered.
//
// Input: a mode byte (bit 0 scrambling), then pieces of a length byte and that many bytes.
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/util.h"
#include "net/config.h"
#include "net/io_pack.h"
#include "net/messages.h"
#include "server/io_server.h"
#include "sim/data/game_impl.h"
#include "sim/data/resource_path.h"
#include "sim/game_loop.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

int64_t g_now = 1'700'000'000'000;
IoServer* g_server = nullptr;
size_t g_inputs = 0;
size_t g_baseFds = 0;

int Connect() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(g_server->Port());
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    fuzz_support::Broken("the server takes no connection");
  }
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return fd;
}

void Pass() {
  g_server->Poll(0);
  g_now += IoServer::TICK_MSEC;
  g_server->Tick(g_now);
}

size_t OpenFds() {
  size_t n = 0;
  if (DIR* d = ::opendir("/proc/self/fd")) {
    while (::readdir(d) != nullptr) ++n;
    ::closedir(d);
  }
  return n;
}

// A well-formed client is still served: a ping comes back.
void CheckStillAnswers() {
  const int fd = Connect();
  std::array<uint8_t, 64> buf{};
  ByteStream ms(buf);
  ByteWriter writer(ms);
  const int32_t n = IoPack::Pack(buf, ms, writer, ioengine::PingMessage(ioengine::MESSAGE_TYPE::PING, 42));
  if (::send(fd, buf.data(), static_cast<size_t>(n), MSG_NOSIGNAL) != n) fuzz_support::Broken("a ping cannot be sent");
  size_t got = 0;
  for (int i = 0; i < 200 && got < static_cast<size_t>(n); ++i) {
    g_server->Poll(5);
    const ssize_t r = ::recv(fd, buf.data() + got, buf.size() - got, MSG_DONTWAIT);
    if (r > 0) got += static_cast<size_t>(r);
  }
  if (got == static_cast<size_t>(n)) {
    ByteStream in(buf, got);
    IoPack::Unpack(std::span<uint8_t>(buf).first(got), in);
  }
  if (got != static_cast<size_t>(n) || IoPack::GetMessageType(buf) != ioengine::MESSAGE_TYPE::PING) {
    fuzz_support::Broken();
  }
  ::close(fd);
  for (int i = 0; i < 200 && g_server->PeerCount() != 0; ++i) g_server->Poll(5);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::QuietLog();
  Util::SetClock([] { return g_now; });
  Util::SeedRandom(7);
  Config::server = Config::Server{};
  Config::server.port = 0;
  Config::server.min_message_size = 1;
  Config::server.max_message_size = 2042;
  Config::server.max_user_count = 8;
  // A game API server that refuses at once: the player check fails without waiting.
  Config::server.api_uri = "http://127.0.0.1:9/";
  Config::gameConfigs = {GameConfig(std::string("game-1"), 1, 1, 8, std::nullopt),
                         GameConfig(std::string("game-4"), 4, 2, 8, std::nullopt),
                         GameConfig(std::string("game-3"), 3, 3, 4, std::nullopt)};
  Resources::SetRoot(fuzz_support::SourceResources());
  GameImpl::LoadTables();
  static IoServer server;
  g_server = &server;
  if (!server.Init("127.0.0.1")) fuzz_support::Broken();
  if (GameLoop::Instance().Games().size() != Config::gameConfigs.size()) fuzz_support::Broken();
  g_baseFds = OpenFds();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  IoPack::EnableCipher((data[0] & 1) != 0);
  std::span<const uint8_t> input(data + 1, size - 1);
  const int fd = Connect();
  Pass();
  while (!input.empty()) {
    const size_t n = std::min<size_t>(input[0] + 1u, input.size() - 1);
    if (::send(fd, input.data() + 1, n, MSG_NOSIGNAL | MSG_DONTWAIT) < 0) break;  // reset by the server
    input = input.subspan(1 + n);
    Pass();
  }
  Pass();
  ::close(fd);
  for (int i = 0; i < 1000 && g_server->PeerCount() != 0; ++i) g_server->Poll(i < 10 ? 0 : 1);
  if (g_server->PeerCount() != 0) fuzz_support::Broken("a peer outlived its connection");
  // Games end by their own rules as the clock runs on; the next input gets them back.
  for (const GameConfig& game : Config::gameConfigs) {
    if (GameLoop::Instance().FindGame(*game.gameId) == nullptr) {
      GameLoop::Instance().CreateGameLogic(game.gameId, game.gameMode, game.mapId, game.maxUserCount, std::nullopt, "");
    }
  }
  if (++g_inputs % 512 == 0) {
    CheckStillAnswers();
    // No descriptor is left behind by the connections that came and went.
    if (OpenFds() > g_baseFds + 8) fuzz_support::Broken("descriptors left behind");
  }
  return 0;
}
