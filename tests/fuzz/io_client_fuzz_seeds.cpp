// Seeds of the battle client fuzz target: what a server sends in a battle (join reply, start
// reply, events, snapshots, a ping answer), framed with and without scrambling, in pieces
// that cut frames apart, for the in-process pair and for TCP.
#include <array>
#include <span>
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

GameResponse Snapshot(uint32_t seq) {
  std::vector<Unit> units;
  for (uint32_t id = 1; id <= 6; ++id) {
    std::vector<Action> actions;
    if (id % 2 == 0) actions.emplace_back(4, id + 1, 1, -1500, 2500);
    units.emplace_back(14, 0x10, 1 + id % 2, 15, 7, 31, 359, 90, id, 5, -2400, 2400, actions);
  }
  return GameResponse(MESSAGE_TYPE::GAME, 1700000000123 + seq * 100, seq, units);
}

// A battle's worth of server frames, in the order a client sees them.
std::vector<uint8_t> Battle() {
  std::vector<uint8_t> out;
  auto add = [&](const IPacket& m) {
    auto f = Frame(m);
    out.insert(out.end(), f.begin(), f.end());
  };
  add(JoinResponse(MESSAGE_TYPE::JOIN, true, 3, R"({"mission":3,"totalCount":10})"));
  add(StartResponse(MESSAGE_TYPE::START, 17, 1));
  add(UserEvent(MESSAGE_TYPE::USER_EVENT, {User(17, "Ann", {})}));
  add(MissionEvent(MESSAGE_TYPE::MISSION_EVENT, R"({"mission":3,"downCount":1})"));
  for (uint32_t seq = 1; seq <= 3; ++seq) add(Snapshot(seq));
  add(PingMessage(MESSAGE_TYPE::PING, 1700000000123));
  add(ErrorEvent(MESSAGE_TYPE::ERROR_EVENT, -3, "game-1"));
  add(GameEndEvent(MESSAGE_TYPE::GAME_END_EVENT, "game-1", R"({"gameId":"game-1"})"));
  add(GameDestroyEvent(MESSAGE_TYPE::GAME_DESTROY_EVENT, "game-1"));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return fuzz_support::Usage(argv[0]);
  fuzz_support::SeedWriter seeds(argv[1]);
  for (bool cipher : {false, true}) {
    IoPack::EnableCipher(cipher);
    const std::vector<uint8_t> battle = Battle();
    const uint8_t mode = cipher ? 1 : 0;
    for (size_t step : {256u, 100u, 7u}) seeds.Write(mode, Cut(battle, step));
    seeds.Write(mode | 2, std::span<const uint8_t>(battle));
  }
  seeds.Report();
  return 0;
}
