// Seeds of the dedicated server's peer fuzz target: what battle clients and the lobby send
// (game list, join, start, inputs, skill data, pings, end), framed with and without
// scrambling, whole and cut into pieces across frame boundaries.
#include <array>
#include <string>
#include <vector>

#include "net/io_pack.h"
#include "net/messages.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/seed_frames.h"

namespace {

using namespace ioengine;
using seed_frames::Cut;
using seed_frames::Frame;

std::vector<uint8_t> Session(const std::string& gameId) {
  std::vector<uint8_t> out;
  auto add = [&](const IPacket& m) {
    auto f = Frame(m);
    out.insert(out.end(), f.begin(), f.end());
  };
  add(GameInfoListRequest(MESSAGE_TYPE::GAME_INFO_LIST));
  add(JoinRequest(MESSAGE_TYPE::JOIN, 1, gameId));
  add(StartRequest(MESSAGE_TYPE::START, "bot1", 14, 1, "Ann", 1, {0, 0, 0}));
  for (uint32_t seq = 1; seq <= 3; ++seq) {
    add(GameRequest(MESSAGE_TYPE::GAME, seq, 9000, 1, 1, 0, 18000, 150, -1200, 3400, 27000, 31000, 1));
  }
  add(UpdateRequest(MESSAGE_TYPE::UPDATE, {0, 1, 2}));
  add(PingMessage(MESSAGE_TYPE::PING, 1700000000123));
  add(EndRequest(MESSAGE_TYPE::END));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return fuzz_support::Usage(argv[0]);
  fuzz_support::SeedWriter seeds(argv[1]);
  for (bool cipher : {false, true}) {
    IoPack::EnableCipher(cipher);
    const uint8_t mode = cipher ? 1 : 0;
    for (const char* game : {"game-1", "game-4", "game-3", "no-such-game"}) seeds.Write(mode, Cut(Session(game), 256));
    seeds.Write(mode, Cut(Session("game-1"), 5));
    seeds.Write(mode, Cut(Frame(CreateGameRequest(MESSAGE_TYPE::CREATE_GAME, 1, 1, {"a", "b"}, "")), 256));
  }
  seeds.Report();
  return 0;
}
