/*
 * Runs the game loop in the client's own process. Each due fixed step drains the socket's waiting
 * requests into the loop and then advances it, while the loop answers through the callbacks given
 * at creation, which pack packets into the same socket. The first exception stops ticking for good
 * and is reported to the client once.
 */
#include "client/battle/io_server_local.h"

#include <exception>

#include "client/battle/fps_display.h"
#include "core/util.h"
#include "net/config.h"
#include "net/io_error.h"
#include "net/io_pack.h"
#include "net/log.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"
#include "sim/game_loop.h"

void IoServerLocal::OnCreated() {
  if (!IsLocalMode) {
    // _started stays false here, so OnDestroyed leaves the shared loop and queues alone.
    t2::engine::World::Get().Destroy(&Owner());
    return;
  }
  // Made before the session's endpoint, so this end takes queue id 0.
  _svrSoc = std::make_unique<LocalSocket>();
  GameLoop::Instance().Init([this](int key, IPacket& packet) { SendResponse(key, packet); },
                            [this](int key, const std::string& gameId) { SetGameId(key, gameId); },
                            [this](int key) { SetInGame(key); }, &Config::gameConfigs);
  _bufReader.assign(BUF_READER_SIZE, 0);
  _msReader.emplace(_bufReader);
  _reader.emplace(*_msReader);
  _bufWriter.assign(BUF_WRITER_SIZE, 0);
  _msWriter.emplace(_bufWriter);
  _writer.emplace(*_msWriter);
  _started = true;
}

void IoServerLocal::OnDestroyed() {
  if (!_started) return;
  _started = false;
  // No game, timer or late HTTP reply of this battle may reach this component again.
  GameLoop::Instance().Init({}, {}, {}, nullptr);
  LocalSocket::Destroy();
  _svrSoc.reset();
}

void IoServerLocal::OnFixedStep() {
  if (_error || !_svrSoc) return;
  const int64_t now = Util::GetTimestamp();
  // _lastTimestamp starts at 0, so the first step ticks at once.
  if (now - _lastTimestamp < TICK_MS) return;
  try {
    Tick(now);
  } catch (const std::exception& e) {
    // Set before reporting, so ticking stops even if the report cannot be sent.
    _error = true;
    Log::Error(std::string("in-process server stopped: ") + e.what());
    _errorEvent = ioengine::ErrorEvent(ioengine::MESSAGE_TYPE::ERROR_EVENT, IoError::INTERNAL_SERVER_ERROR, e.what());
    try {
      SendResponse(_peerKey, _errorEvent);
    } catch (const std::exception& sendFailure) {
      Log::Error(std::string("in-process server error event not sent: ") + sendFailure.what());
    }
  }
}

void IoServerLocal::Tick(int64_t now) {
  if (FPSDisplay* fps = FPSDisplay::Instance()) fps->UpdateFPS(FPSDisplay::SERVER_TICK_KEY);
  ++_ticks;
  while (_svrSoc->PollRecv()) {
    const int32_t n = _svrSoc->Recv(_bufReader, 0);
    if (n <= 0) throw std::runtime_error("in-process frame does not fit: " + std::to_string(n));
    IoPack::Unpack(std::span<uint8_t>(_bufReader).first(static_cast<size_t>(n)), *_msReader);
    GameLoop::Instance().ProcessRequest(_peerKey, _gameId, *_reader);
  }
  // Requests are handled first, so this update already sees them.
  GameLoop::Instance().Update(now);
  // Counts from the actual tick, with no catching up: one that comes at 130 ms makes the next due
  // at 230.
  _lastTimestamp = now;
}

// The key is ignored, as this server has a single peer.
void IoServerLocal::SendResponse(int, IPacket& packet) {
  if (!_svrSoc) return;
  const int32_t size = IoPack::Pack(_bufWriter, *_msWriter, *_writer, packet);
  _svrSoc->Send(std::span<const uint8_t>(_bufWriter).first(static_cast<size_t>(size)));
}

void IoServerLocal::SetGameId(int, const std::string& gameId) { _gameId = gameId; }
