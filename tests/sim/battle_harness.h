// Drives the match root through its real entry points: a transport that frames and records
// what each peer receives, a fake clock, a small map written for the test and a scripted
// game API server on loopback.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/util.h"
#include "data/game_server_api.h"
#include "net/config.h"
#include "net/io_http.h"
#include "net/io_loop.h"
#include "net/io_pack.h"
#include "net/log.h"
#include "net/messages.h"
#include "sim/data/resource_path.h"
#include "sim/game_logic.h"
#include "sim/game_loop.h"
#include "t2_paths.h"

namespace battle {

using ioengine::MESSAGE_TYPE;

// A scripted game API server: "get-user" answers from the player records given to it,
// "game-end" records each report and answers with a match id.
class FakeApi {
 public:
  struct Player {
    std::string userId;
    std::vector<::Unit> units;
  };

  FakeApi() {
    _server.Put("/get-user", [this](const httplib::Request& req, httplib::Response& res) { GetUser(req, res); });
    _server.Post("/game-end", [this](const httplib::Request& req, httplib::Response& res) { GameEnd(req, res); });
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~FakeApi() {
    HoldGameEnd(false);
    _server.stop();
    _thread.join();
  }
  std::string BaseUri() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }

  void AddPlayer(const std::string& userId, zorvo::UID uid, int lv, int plv, zorvo::SID sid1 = zorvo::SID::NONE,
                 zorvo::SID sid2 = zorvo::SID::NONE) {
    std::lock_guard lock(_mu);
    ::Unit unit;
    unit.Uid = uid;
    unit.Lv = lv;
    unit.Plv = plv;
    unit.Sid1 = sid1;
    unit.Sid2 = sid2;
    _players[userId].push_back(unit);
  }
  // The raw reply of the next get-user calls (status, body), instead of the records.
  void ScriptGetUser(int status, std::string body) {
    std::lock_guard lock(_mu);
    _getUserStatus = status;
    _getUserBody = std::move(body);
  }
  void ScriptGameEnd(int status, bool result) {
    std::lock_guard lock(_mu);
    _gameEndStatus = status;
    _gameEndResult = result;
  }
  // While held, game-end replies wait (up to 5 s), so a test can act before they arrive.
  void HoldGameEnd(bool hold) {
    {
      std::lock_guard lock(_mu);
      _hold = hold;
    }
    _released.notify_all();
  }
  std::vector<nlohmann::json> Reports() const {
    std::lock_guard lock(_mu);
    return _reports;
  }
  int GetUserCalls() const {
    std::lock_guard lock(_mu);
    return _getUserCalls;
  }

 private:
  void GetUser(const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(_mu);
    ++_getUserCalls;
    if (_getUserStatus != 0) {
      res.status = _getUserStatus;
      res.set_content(_getUserBody, "application/json");
      return;
    }
    auto body = nlohmann::json::parse(req.body, nullptr, false);
    std::string userId = body.is_object() ? body.value("UserId", std::string()) : std::string();
    PutUserAck ack;
    ack.Id = userId;
    for (const ::Unit& unit : _players[userId]) ack.Units[unit.Uid] = unit;
    res.set_content(nlohmann::json(ack).dump(), "application/json");
  }
  void GameEnd(const httplib::Request& req, httplib::Response& res) {
    std::unique_lock lock(_mu);
    _reports.push_back(nlohmann::json::parse(req.body, nullptr, false));
    _released.wait_for(lock, std::chrono::seconds(5), [this] { return !_hold; });
    if (_gameEndStatus != 200) {
      res.status = _gameEndStatus;
      return;
    }
    PostGameEndAck ack;
    ack.Result = _gameEndResult;
    ack.GameEnd.Id = "match-" + std::to_string(_reports.size());
    res.set_content(nlohmann::json(ack).dump(), "application/json");
  }

  httplib::Server _server;
  std::thread _thread;
  int _port = 0;
  mutable std::mutex _mu;
  std::condition_variable _released;
  bool _hold = false;
  std::map<std::string, std::vector<::Unit>> _players;
  int _getUserStatus = 0;
  std::string _getUserBody;
  int _gameEndStatus = 200;
  bool _gameEndResult = true;
  std::vector<nlohmann::json> _reports;
  int _getUserCalls = 0;
};

// One framed message as a peer received it.
struct Received {
  MESSAGE_TYPE type;
  std::vector<uint8_t> body;  // the frame's body, from its kind byte

  template <class T>
  T As() const {
    std::vector<uint8_t> copy = body;
    ByteStream stream(copy, copy.size());
    ByteReader reader(stream);
    T msg;
    msg.Unpack(reader);
    return msg;
  }
};

// Battle maps written for a test: 10 x 10 tiles with spawn points on the two halves.
struct TestMaps {
  static constexpr int kSmall = 90;       // spawn and bunker points for both sides, three obstacles
  static constexpr int kNoBunkers = 91;   // spawn points only
  static constexpr int kNoUpSpawn = 92;   // no spawn point for UP
  static constexpr int kOneSpawn = 93;    // a single spawn tile per side
  static constexpr int kBattle = 94;      // 50 x 50 tiles, for whole games and the benchmark
};

inline std::string SmallMap(bool bunkers, bool upSpawns, int spawnsPerSide) {
  std::string text = "H:1,1000,1000,1\n";
  text += "U:211,-450,450\nU:224,-350,450\nU:206,450,450\n";
  text += "T:0,0,3\n";
  for (int i = 0; i < spawnsPerSide; ++i) text += "D:" + std::to_string(-450 + 100 * i) + ",-450\n";
  if (upSpawns) {
    for (int i = 0; i < spawnsPerSide; ++i) text += "P:" + std::to_string(-450 + 100 * i) + ",350\n";
  }
  if (bunkers) text += "C:-450,-250\nC:-350,-250\nE:350,250\nE:450,250\n";
  return text;
}

inline std::string BattleMap() {
  std::string text = "H:1,5000,5000,1\n";
  for (int i = 0; i < 20; ++i) {
    text += "D:" + std::to_string(-1950 + 200 * i) + ",-2150\n";
    text += "D:" + std::to_string(-1950 + 200 * i) + ",-2350\n";
    text += "P:" + std::to_string(-1950 + 200 * i) + ",2150\n";
    text += "P:" + std::to_string(-1950 + 200 * i) + ",2350\n";
  }
  for (int i = 0; i < 6; ++i) {
    text += "C:" + std::to_string(-1250 + 500 * i) + ",-1850\n";
    text += "E:" + std::to_string(-1250 + 500 * i) + ",1850\n";
  }
  text += "U:211,50,50\nU:212,150,50\nU:224,-50,-50\n";
  return text;
}

// Removes the test's resource root when the test process ends.
struct TempRoot {
  std::filesystem::path dir;
  ~TempRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

// A resource root holding the shipped stat tables and the test maps.
inline void UseTestResources() {
  static TempRoot root{[] {
    std::filesystem::path source = std::getenv("T2_RESOURCES") ? std::getenv("T2_RESOURCES") : T2_SOURCE_RESOURCES;
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("t2_battle_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Data" / "Map");
    for (const char* table : {"stat.txt", "skill_stat.txt", "tank_skill.txt"}) {
      std::filesystem::copy_file(source / "Data" / table, dir / "Data" / table,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    auto write = [&](int id, const std::string& text) {
      std::ofstream(dir / "Data" / "Map" / ("map" + std::to_string(id) + ".txt")) << text;
    };
    write(TestMaps::kSmall, SmallMap(true, true, 10));
    write(TestMaps::kNoBunkers, SmallMap(false, true, 10));
    write(TestMaps::kNoUpSpawn, SmallMap(true, false, 10));
    write(TestMaps::kOneSpawn, SmallMap(true, true, 1));
    write(TestMaps::kBattle, BattleMap());
    return dir;
  }()};
  Resources::SetRoot(root.dir);
}

// The match root with a recording transport, a fake clock and a fake API server.
class Harness {
 public:
  Harness() {
    UseTestResources();
    Util::SetClock([this] { return _now + _clockLead; });
    Util::SeedRandom(7);
    Config::server = Config::Server{};
    Config::server.api_uri = _api.BaseUri();
    Log::SetEngineSink([this](int level, std::string_view line) {
      std::lock_guard lock(_logMu);
      if (level >= Log::LEVEL_ERROR) _errors.emplace_back(line);
    });
  }
  ~Harness() {
    GameLoop::Instance().Destroy();
    // Replies still under way must not reach this transport once it is gone.
    GameLoop::Instance().Init({}, {}, {}, nullptr);
    Log::SetEngineSink({});
    Util::SetClock({});
  }

  void Init(const std::vector<GameConfig>& configs) {
    GameLoop::Instance().Init([this](int peer, IPacket& msg) { Record(peer, msg); },
                              [this](int peer, const std::string& id) { _gameIds[peer] = id; },
                              [this](int peer) { _inGame[peer] = true; }, &configs);
  }

  static GameConfig Config(int mode, int map, int maxUsers, const std::string& gameData,
                           const std::string& id = "g1") {
    return GameConfig(id, mode, map, maxUsers, gameData.empty() ? std::nullopt : std::optional(gameData));
  }

  GameLogic& Game(const std::string& id = "g1") {
    GameLogic* game = GameLoop::Instance().FindGame(id);
    EXPECT_NE(game, nullptr) << id;
    return *game;
  }

  // Frames a message as a client would and hands it to the match root.
  void Send(int peer, const IPacket& msg) {
    std::vector<uint8_t> buf(2048);
    ByteStream ms(buf);
    ByteWriter writer(ms);
    IoPack::Pack(buf, ms, writer, msg);
    ByteStream in(buf, buf.size());
    IoPack::Unpack(buf, in);
    ByteReader reader(in);
    auto it = _gameIds.find(peer);
    GameLoop::Instance().ProcessRequest(peer, it != _gameIds.end() ? it->second : std::string(), reader);
  }

  void Join(int peer, const std::string& gameId = "g1") {
    Send(peer, ioengine::JoinRequest(MESSAGE_TYPE::JOIN, 1, gameId));
  }
  ioengine::StartRequest StartMsg(const std::string& userId, zorvo::UID uid, int level = 1,
                                  std::vector<int32_t> userData = {0, 0, 0}, uint8_t side = 0,
                                  const std::string& name = "Tester") {
    return ioengine::StartRequest(MESSAGE_TYPE::START, userId, static_cast<uint16_t>(uid), side, name,
                                  static_cast<uint8_t>(level), std::move(userData));
  }
  // START through the player check; waits for the check's reply to be handled.
  void Start(int peer, const ioengine::StartRequest& req) {
    size_t before = Count(peer, MESSAGE_TYPE::START) + Count(peer, MESSAGE_TYPE::ERROR_EVENT);
    Send(peer, req);
    WaitFor([&] { return Count(peer, MESSAGE_TYPE::START) + Count(peer, MESSAGE_TYPE::ERROR_EVENT) > before; });
  }

  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      _now += 100;
      GameLoop::Instance().Update(_now);
    }
  }
  // Runs the loop services at the same time until pred holds (HTTP replies arrive on
  // worker threads and are delivered by the loop).
  bool WaitFor(const std::function<bool()>& pred, int timeoutMs = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      IoLoop::Instance().Update(_now);
    }
    return true;
  }

  std::vector<Received> Of(int peer, MESSAGE_TYPE type) const {
    std::vector<Received> out;
    auto it = _received.find(peer);
    if (it == _received.end()) return out;
    for (const Received& r : it->second) {
      if (r.type == type) out.push_back(r);
    }
    return out;
  }
  template <class T>
  std::vector<T> All(int peer, MESSAGE_TYPE type) const {
    std::vector<T> out;
    for (const Received& r : Of(peer, type)) out.push_back(r.As<T>());
    return out;
  }
  template <class T>
  T Last(int peer, MESSAGE_TYPE type) const {
    auto all = Of(peer, type);
    EXPECT_FALSE(all.empty()) << "no message of kind " << static_cast<int>(type) << " for peer " << peer;
    return all.empty() ? T{} : all.back().As<T>();
  }
  size_t Count(int peer, MESSAGE_TYPE type) const { return Of(peer, type).size(); }
  void ClearReceived() { _received.clear(); }
  bool LoggedError(std::string_view part) {
    std::lock_guard lock(_logMu);
    for (const auto& line : _errors) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> Errors() {
    std::lock_guard lock(_logMu);
    return _errors;
  }

  // The wall clock runs this far ahead of the tick's time stamp, as on a busy server where a
  // tick's work takes time after the tick began.
  void SetClockLead(int64_t ms) { _clockLead = ms; }

  FakeApi& Api() { return _api; }
  int64_t Now() const { return _now; }
  const std::map<int, std::string>& GameIds() const { return _gameIds; }
  bool InGame(int peer) const { return _inGame.count(peer) != 0; }

 private:
  void Record(int peer, IPacket& msg) {
    // Framed into the dedicated server's 2048-byte send buffer: a message that does not fit fails here.
    std::vector<uint8_t> buf(2048);
    ByteStream ms(buf);
    ByteWriter writer(ms);
    int32_t size = IoPack::Pack(buf, ms, writer, msg);
    std::vector<uint8_t> frame(buf.begin(), buf.begin() + size);
    ByteStream in(frame, frame.size());
    IoPack::Unpack(frame, in);
    Received r;
    r.type = static_cast<MESSAGE_TYPE>(frame[IoPack::HEADER_SIZE]);
    r.body.assign(frame.begin() + IoPack::HEADER_SIZE, frame.end());
    _received[peer].push_back(std::move(r));
  }

  FakeApi _api;
  int64_t _now = 1'800'000'000'000;
  int64_t _clockLead = 0;
  std::map<int, std::vector<Received>> _received;
  std::map<int, std::string> _gameIds;
  std::map<int, bool> _inGame;
  std::mutex _logMu;
  std::vector<std::string> _errors;
};

}  // namespace battle
