/*
 * Plays one scripted client through a game. Each Step pumps the client, which calls back into
 * OnRequest for the packets to send and OnResponse for each message read. Answers move the phase
 * from Joining through Starting to Playing, OnRequest moves it on to Ending, and Done and Failed
 * are final. The outgoing list holds pointers to packet members, so a packet must stay unchanged
 * until it is sent. Start has to run before the first Step, because it installs the callbacks.
 */
#include "tools/bots/bot.h"

#include <chrono>
#include <exception>

#include "core/util.h"
#include "net/byte_stream.h"
#include "net/message_type.h"

using ioengine::MESSAGE_TYPE;

namespace {

// Steady time in microseconds, independent of the millisecond `now` given to Step, so round trips
// are measured finer than the 50 ms step.
int64_t SteadyMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// The generator is seeded from the member, because the parameter has been moved from; _options is
// declared before _rng and is therefore ready. Equal seeds give equal play.
Bot::Bot(BotOptions options) : _options(std::move(options)), _rng(_options.seed) {}

void Bot::Start() {
  // The callbacks capture this, which holds because a Bot cannot be copied. The second one is the
  // only place where the outgoing list is emptied.
  _client.Init(
      _options.host, _options.port, [this] { return OnRequest(); }, [this] { _outgoing.clear(); },
      [this](std::span<const uint8_t>, ByteReader& reader) { OnResponse(reader); });
}

void Bot::Fail(const std::string& text) {
  // The first outcome stands: a late error neither replaces an earlier one nor turns Done into
  // Failed.
  if (Finished()) return;
  _error = text;
  _phase = Phase::Failed;
}

void Bot::RequestEnd() {
  if (Finished()) return;
  _endRequested = true;
  // The game has ended by itself and given its result: there is nothing left to end.
  if (_gotResult) _phase = Phase::Done;
}

void Bot::Step(int64_t now) {
  if (Finished()) return;
  // Set before pumping, since OnRequest stamps and schedules pings with it.
  _now = now;
  // The deadline is fixed once, at the first step after the request: with now = 5000 the bot stops
  // waiting at 7000. Running out of time counts as Done, not as a failure.
  if (_endRequested && _endAt == 0) _endAt = now + END_GRACE;
  if (!Pump(true)) return;
  if (_endAt != 0 && now >= _endAt && !Finished()) _phase = Phase::Done;
  // Closed here, never from inside the client's own read.
  if (Finished()) _client.Close();
}

void Bot::AwaitEcho() {
  if (!PingInFlight()) return;
  // An echo that has not come within a ping interval is not waited for any more.
  if (SteadyMicros() - _pingSentUs > PING_INTERVAL * 1000) {
    // Zero means no ping is out, so an echo that still arrives later is ignored by OnResponse and
    // adds no round trip.
    _pingSentUs = 0;
    return;
  }
  // Reading may deliver any message, including the end of the game or an error, so the bot can
  // finish here too.
  if (Pump(false) && Finished()) _client.Close();
}

bool Bot::Pump(bool send) {
  try {
    // While the connection is still being made neither condition holds, and the step sends and
    // reads nothing.
    if (send && (_client.ConnectFailed() || _client.Connected())) _client.Update();
    if (!send) _client.Receive();
  } catch (const std::exception& e) {
    // A close after the game has ended, or while leaving, is the normal goodbye.
    if (_gotResult || _endRequested) {
      _phase = Phase::Done;
      _client.Close();
    } else {
      Fail(e.what());
    }
    return false;
  }
  return true;
}

std::span<IPacket* const> Bot::OnRequest() {
  if (!_joinSent) {
    _join = ioengine::JoinRequest(MESSAGE_TYPE::JOIN, 1, _options.gameId);
    // Queued on the first call whatever the phase; _joinSent keeps it from being sent twice.
    _outgoing.push_back(&_join);
    _joinSent = true;
  }
  if (_phase == Phase::Playing) {
    // END takes the place of this step's input, and the Ending phase then stops further inputs and
    // pings.
    if (_endRequested && !_endSent) {
      _end = ioengine::EndRequest(MESSAGE_TYPE::END);
      _outgoing.push_back(&_end);
      _endSent = true;
      _phase = Phase::Ending;
    } else {
      FillInput();
      _outgoing.push_back(&_game);
      // _lastPing starts at 0, so the first ping goes out with the first input if now is already
      // 1000 or more.
      if (_now - _lastPing >= PING_INTERVAL) {
        _ping = ioengine::PingMessage(MESSAGE_TYPE::PING, _now);
        _outgoing.push_back(&_ping);
        _lastPing = _now;
        // The client frames and sends the list as soon as this returns.
        _pingSentUs = SteadyMicros();
      }
    }
  } else if (_phase == Phase::Starting || _phase == Phase::Joining) {
    // No game has started for this bot, so it finishes at once without sending END.
    if (_endRequested) _phase = Phase::Done;
  }
  return _outgoing;
}

void Bot::FillInput() {
  // A new stick direction about every two seconds, a shot about every second.
  if (_seq % 40 == 0) _game.moveDirection = static_cast<uint16_t>(_rng() % 36000);
  const bool fire = _rng() % 20 == 0;
  _game.type = MESSAGE_TYPE::GAME;
  _game.seq = ++_seq;
  _game.moveDown = 1;
  _game.attackId = fire ? 1 : 0;
  _game.attackDown = fire ? 1 : 0;
  _game.attackDirection = static_cast<uint16_t>(_rng() % 36000);
  // Modulo 101 gives 0 to 100, both included.
  _game.attackMagnitude = static_cast<uint8_t>(_rng() % 101);
  _game.clientPrediction = 0;
}

void Bot::OnResponse(ByteReader& reader) {
  ByteStream& stream = reader.Stream();
  // Peeks at the type byte without moving the position, so that Unpack still reads the message
  // from its start.
  auto type = static_cast<MESSAGE_TYPE>(stream.Buffer()[stream.Position()]);
  switch (type) {
    case MESSAGE_TYPE::JOIN: {
      ioengine::JoinResponse res;
      res.Unpack(reader);
      if (!res.result) return Fail("JOIN refused");
      _start = ioengine::StartRequest(MESSAGE_TYPE::START, _options.userId, _options.uid, _options.side, _options.userId,
                                      _options.level, {_options.promotion});
      // Only queued here; it leaves with the next list OnRequest returns, which adds nothing of
      // its own while Starting.
      _outgoing.push_back(&_start);
      _phase = Phase::Starting;
      break;
    }
    case MESSAGE_TYPE::START: {
      ioengine::StartResponse res;
      res.Unpack(reader);
      _unitId = res.id;
      break;
    }
    case MESSAGE_TYPE::GAME: {
      // The same object receives each snapshot, so the previous one is cleared out first.
      _snapshot.Clear();
      _snapshot.Unpack(reader);
      ++_snapshots;
      _unitsSeen = _snapshot.units.size();
      // Inputs start with the first snapshot, as a player's client does.
      if (_phase == Phase::Starting) _phase = Phase::Playing;
      break;
    }
    case MESSAGE_TYPE::PING: {
      ioengine::PingMessage res;
      res.Unpack(reader);
      // Accepts only the echo of the latest ping. If the ping of 2000 was given up and that of
      // 3000 is out, a late echo carrying 2000 does not match.
      if (_pingSentUs != 0 && res.timestamp == _ping.timestamp) {
        _rtts.push_back(SteadyMicros() - _pingSentUs);
        _pingSentUs = 0;
      }
      break;
    }
    case MESSAGE_TYPE::GAME_END_EVENT: {
      ioengine::GameEndEvent res;
      res.Unpack(reader);
      // From here on a closed connection counts as a normal end in Pump.
      _gotResult = true;
      _resultData = res.endData;
      // Without an END of its own the bot stays in its phase until RequestEnd is called or the
      // connection closes.
      if (_endSent) _phase = Phase::Done;
      break;
    }
    case MESSAGE_TYPE::ERROR_EVENT: {
      ioengine::ErrorEvent res;
      res.Unpack(reader);
      Fail("error event " + std::to_string(res.errorCode) + ": " + res.errorMessage);
      break;
    }
    default:
      break;
  }
}
