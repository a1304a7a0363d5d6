// Writes the protocol fuzz target's seed corpus into the folder given: real packed messages,
// framed with and without scrambling, as bare bodies, as records and as JSON texts.
#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "net/io_pack.h"
#include "tests/fuzz/protocol_cases.h"

namespace {

using namespace ioengine;
using protocol_fuzz::DECODERS;

// Set once from the command line before the first seed goes out; Write joins it with g_count, so
// every seed in a run gets its own file name.
std::string g_dir;
int g_count = 0;

// The mode byte goes first because the fuzz target takes byte 0 as the mode and hands the rest to
// the chosen path. Numbers follow call order, so a second run into the same folder overwrites the
// same names.
void Write(uint8_t mode, const std::vector<uint8_t>& bytes) {
  std::string path = g_dir + "/seed-" + std::to_string(g_count++);
  std::ofstream out(path, std::ios::binary);
  out.put(static_cast<char>(mode));
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A decoder's path is its index in DECODERS plus PATH_FIRST_DECODER: JoinRequest sits at index 4,
// so its path is 6 and its plain mode byte 12. Inserting or reordering decoders shifts these
// numbers, and seeds written earlier then reach other decoders.
uint8_t DecoderPath(const std::string& name) {
  for (size_t i = 0; i < DECODERS.size(); ++i) {
    if (name == DECODERS[i].name) return static_cast<uint8_t>(protocol_fuzz::PATH_FIRST_DECODER + i);
  }
  // An unknown name ends the run, since any fallback path would feed the bytes to an unrelated
  // decoder.
  std::fprintf(stderr, "no decoder %s\n", name.c_str());
  std::exit(1);
}

// Packs the fields alone, with no frame header, which is the form BodyRoundTrip reads. The result
// is cut to the length written, so no zero padding from the buffer follows it.
template <class T>
std::vector<uint8_t> Body(const T& value) {
  std::array<uint8_t, 4096> buf{};
  ByteStream ms(buf);
  ByteWriter writer(ms);
  value.Pack(writer);
  return {buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(ms.Length())};
}

// Gives three seeds per message: the bare body, then a plain and a scrambled frame. CmdString must
// equal the decoder's name in DECODERS.
void Message(const IPacket& message) {
  Write(protocol_fuzz::ModeByte(DecoderPath(std::string(message.CmdString())), false),
        Body(message));
  for (bool cipher : {false, true}) {
    // The switch must agree with the mode bit written below, because the target sets it from that
    // bit before unpacking.
    IoPack::EnableCipher(cipher);
    std::array<uint8_t, 2048> buf{};
    ByteStream ms(buf);
    ByteWriter writer(ms);
    int32_t length = IoPack::Pack(buf, ms, writer, message, 17);
    Write(protocol_fuzz::ModeByte(protocol_fuzz::PATH_FRAME, cipher),
          std::vector<uint8_t>(buf.begin(), buf.begin() + length));
  }
  // The loop ends with scrambling on, and the switch outlives this call.
  IoPack::EnableCipher(false);
}

// Records get no framed seed: their decoders have kind NONE, which the frame path skips. Each
// needs two entries in DECODERS, the plain name and the one ending in .json.
template <class T>
void Record(const std::string& name, const T& record) {
  Write(protocol_fuzz::ModeByte(DecoderPath(name), false), Body(record));
  std::string json = zorvo::ToJson(record);
  Write(protocol_fuzz::ModeByte(DecoderPath(name + ".json"), false),
        std::vector<uint8_t>(json.begin(), json.end()));
}

GameResponse Snapshot() {
  std::vector<Unit> units;
  for (uint32_t id = 1; id <= 8; ++id) {
    std::vector<Action> actions;
    // Units carry id % 3 actions, so ids 1, 2 and 3 give one, two and none, covering empty and
    // filled lists.
    for (uint32_t a = 0; a < id % 3; ++a) actions.emplace_back(4, id + 1, a & 1, -1500, 2500);
    units.emplace_back(14, 0x10, 1 + id % 2, 15, 7, 31, 359, 90, id, 5, -2400, 2400, actions);
  }
  return GameResponse(MESSAGE_TYPE::GAME, 1700000000123, 42, units);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
    return 2;
  }
  g_dir = argv[1];

  const auto nation = [](int n) { return static_cast<zorvo::NATION>(n); };
  zorvo::GameMission mission;
  mission.mission = static_cast<zorvo::GAME_MISSION>(1);
  mission.totalCount = 10;
  mission.timeSec = 300;
  mission.downNations = {nation(1)};
  mission.upNations = {nation(2)};
  mission.downUnits = {{static_cast<zorvo::UID>(0), 1, 1, -1, 0.125f},
                       {static_cast<zorvo::UID>(153), 10, 1, 6, -1}};
  // Copies the list as it stands, so downUnits must be filled first.
  mission.upUnits = mission.downUnits;
  mission.downRatio = mission.upRatio = 0.5f;
  mission.life = 3;
  mission.startTimestamp = 1700000000000;
  // Taken once all fields are set; the create request and join reply below carry this text as a
  // string.
  const std::string missionJson = zorvo::ToJson(mission);
  const zorvo::UserStat score{"user-1", 7, static_cast<zorvo::SIDE>(2), 1, 2, 0, 1, 2};
  const zorvo::GameEndData end{"game-1", static_cast<zorvo::GAME_MISSION>(3), 11, 4, 10, 95, 300,
                               static_cast<zorvo::SIDE>(1), {score, score}, "reward-1"};
  const zorvo::MissionData progress{static_cast<zorvo::GAME_MISSION>(1), 3, 1, 10, 14, "Ann",
                                    1, true, 31, "Bob", 2, false};
  const zorvo::GameInfoData info{"game-1", 1, 2, 0, 2};

  Message(CreateGameRequest(MESSAGE_TYPE::CREATE_GAME, 1, 3, {"user-1", "user-2"}, missionJson));
  Message(CreateGameResponse(MESSAGE_TYPE::CREATE_GAME, true, "game-1"));
  Message(GameInfoListRequest(MESSAGE_TYPE::GAME_INFO_LIST));
  Message(GameInfoListResponse(MESSAGE_TYPE::GAME_INFO_LIST, true, 1,
                               {GameInfo("game-1", 1, 2, 10, zorvo::ToJson(info))}));
  Message(JoinRequest(MESSAGE_TYPE::JOIN, 1, "game-1"));
  Message(JoinResponse(MESSAGE_TYPE::JOIN, true, 3, missionJson));
  Message(StartRequest(MESSAGE_TYPE::START, "user-1", 14, 1, "Ann", 5, {2, 10, 11}));
  Message(StartResponse(MESSAGE_TYPE::START, 17, 1));
  Message(GameRequest(MESSAGE_TYPE::GAME, 99, 9000, 1, 1, 0, 18000, 150, -1200, 3400, 27000,
                      31000, 1));
  Message(Snapshot());
  Message(EndRequest(MESSAGE_TYPE::END));
  Message(UpdateRequest(MESSAGE_TYPE::UPDATE, {2, 10, 11}));
  Message(UpdateResponse(MESSAGE_TYPE::UPDATE, 17, {2, 10, 11}));
  Message(UserEvent(MESSAGE_TYPE::USER_EVENT, {User(17, "Ann", {}), User(18, "Bob", {1})}));
  Message(RankingEvent(MESSAGE_TYPE::RANKING_EVENT, {Ranking(17, 3), Ranking(18, 1)}));
  Message(GameEndEvent(MESSAGE_TYPE::GAME_END_EVENT, "game-1", zorvo::ToJson(end)));
  Message(GameDestroyEvent(MESSAGE_TYPE::GAME_DESTROY_EVENT, "game-1"));
  Message(MissionEvent(MESSAGE_TYPE::MISSION_EVENT, zorvo::ToJson(progress)));
  Message(UserStatEvent(MESSAGE_TYPE::USER_STAT_EVENT, zorvo::ToJson(score)));
  Message(ErrorEvent(MESSAGE_TYPE::ERROR_EVENT, -104, "create user unit error: -104"));
  Message(PingMessage(MESSAGE_TYPE::PING, 1700000000123));

  Record("GameMission", mission);
  Record("MissionData", progress);
  Record("UserStat", score);
  Record("GameEndData", end);
  Record("GameInfoData", info);

  const std::string key = "3f2a9c1e-5b7d-4e21-9a0c-6d8f1b2e3c4a";
  // The second argument comes back as the first sealed byte, which the target passes to Encrypt
  // again to compare. Sealing adds two bytes, so these 36 characters become 38, behind mode byte
  // 2.
  Write(protocol_fuzz::ModeByte(protocol_fuzz::PATH_SEAL, false),
        IoPack::Encrypt(std::vector<uint8_t>(key.begin(), key.end()), 33));

  // The total is 74: 21 messages with three seeds each, five records with two each, and one seal.
  std::printf("%d seeds in %s\n", g_count, g_dir.c_str());
  return 0;
}
