#pragma once
// One headless protocol client that plays like a player over TCP: JOIN, START, game
// requests at 20 per second with changing sticks and attacks, pings, and a clean END.

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "net/io_client.h"
#include "net/messages.h"

struct BotOptions {
  std::string host = "127.0.0.1";
  int32_t port = 0;
  std::string gameId;
  std::string userId;
  uint16_t uid = 0;
  uint8_t side = 1;
  uint8_t level = 1;
  int32_t promotion = 0;
  uint32_t seed = 1;
};

class Bot {
 public:
  enum class Phase { Joining, Starting, Playing, Ending, Done, Failed };

  static constexpr int64_t PING_INTERVAL = 1000;
  static constexpr int64_t END_GRACE = 2000;

  explicit Bot(BotOptions options);
  Bot(const Bot&) = delete;
  Bot& operator=(const Bot&) = delete;

  void Start();
  // One 50 ms step at `now`: reads what arrived, then sends.
  void Step(int64_t now);
  // Sends END at the next step and closes once the game has answered or after END_GRACE.
  void RequestEnd();
  // Between steps, while a ping is out: reads what has arrived, so that the echo is timed
  // when it comes rather than at the next step.
  void AwaitEcho();
  bool PingInFlight() const { return _pingSentUs != 0 && !Finished(); }

  Phase GetPhase() const { return _phase; }
  bool Finished() const { return _phase == Phase::Done || _phase == Phase::Failed; }
  const std::string& Error() const { return _error; }
  uint64_t Snapshots() const { return _snapshots; }
  size_t UnitsSeen() const { return _unitsSeen; }
  // Round-trip times of the answered pings, in microseconds: from sending to reading the echo.
  const std::vector<int64_t>& RoundTrips() const { return _rtts; }
  bool GotResult() const { return _gotResult; }
  const std::string& ResultData() const { return _resultData; }
  uint16_t UnitId() const { return _unitId; }

 private:
  std::span<IPacket* const> OnRequest();
  void OnResponse(ByteReader& reader);
  void Fail(const std::string& text);
  void FillInput();
  // Reads (and with send, then sends) through the client; false once finished by a failure.
  bool Pump(bool send);

  BotOptions _options;
  IoClient _client;
  Phase _phase = Phase::Joining;
  std::mt19937 _rng;
  int64_t _now = 0;
  int64_t _lastPing = 0;
  int64_t _pingSentUs = 0;  // steady clock of the ping out, 0 when none
  int64_t _endAt = 0;
  bool _endRequested = false;
  bool _endSent = false;
  bool _gotResult = false;
  std::string _resultData;
  std::string _error;
  uint64_t _snapshots = 0;
  size_t _unitsSeen = 0;
  uint16_t _unitId = 0;
  std::vector<int64_t> _rtts;
  uint32_t _seq = 0;

  std::vector<IPacket*> _outgoing;
  ioengine::JoinRequest _join;
  ioengine::StartRequest _start;
  ioengine::GameRequest _game;
  ioengine::PingMessage _ping;
  ioengine::EndRequest _end;
  ioengine::GameResponse _snapshot;  // reused for every snapshot received
  bool _joinSent = false;
};
