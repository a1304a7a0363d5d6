// Seeds of the one-shot request client fuzz target: a server's game list and ping answers,
// framed with and without scrambling, whole, in pieces, and followed by a stray frame.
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return fuzz_support::Usage(argv[0]);
  fuzz_support::SeedWriter seeds(argv[1]);
  const std::string info = R"({"gameId":"game-1","mode":1,"alliesUserCount":2,"axisUserCount":0,"maxUserCount":10})";
  for (bool cipher : {false, true}) {
    IoPack::EnableCipher(cipher);
    const uint8_t mode = cipher ? 1 : 0;
    const auto games = Frame(GameInfoListResponse(MESSAGE_TYPE::GAME_INFO_LIST, true, 1,
                                                  {GameInfo("game-1", 1, 2, 10, info), GameInfo("game-2", 4, 0, 20, info)}));
    seeds.Write(mode, Cut(games, 256));
    seeds.Write(mode, Cut(games, 4));
    auto twice = games;
    twice.insert(twice.end(), games.begin(), games.end());
    seeds.Write(mode, Cut(twice, 256));
    seeds.Write(mode | 2, Cut(Frame(PingMessage(MESSAGE_TYPE::PING, 1700000000123)), 256));
  }
  seeds.Report();
  return 0;
}
