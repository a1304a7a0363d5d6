#pragma once
// The in-process game server of single-player: creates the match root with the configured game,
// holds the server end of the in-process socket pair and ticks the match root at most every
// 100 ms from the engine's fixed step. Leaving the scene tears the match root and queues down.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/scene_singleton.h"
#include "net/byte_stream.h"
#include "net/local_socket.h"
#include "net/messages/events.h"

class IPacket;

class IoServerLocal : public SceneSingleton<IoServerLocal> {
 public:
  static constexpr int32_t BUF_READER_SIZE = 8192;
  static constexpr int32_t BUF_WRITER_SIZE = 2048;
  static constexpr int64_t TICK_MS = 100;

  // The single-player switch; kept across scenes until the lobby sets it again.
  static inline bool IsLocalMode = false;

  void SendResponse(int peerKey, IPacket& packet);
  void SetGameId(int peerKey, const std::string& gameId);
  void SetInGame(int) {}

  bool Failed() const { return _error; }
  const std::string& GameId() const { return _gameId; }
  int64_t Ticks() const { return _ticks; }
  // The in-process queue id of the server end (0 while it runs).
  int32_t SocketId() const { return _svrSoc ? _svrSoc->Id() : -1; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return std::make_unique<IoServerLocal>(); }

 protected:
  void OnCreated() override;
  void OnFixedStep() override;
  void OnDestroyed() override;

 private:
  void Tick(int64_t now);

  std::unique_ptr<LocalSocket> _svrSoc;
  int64_t _lastTimestamp = 0;
  std::vector<uint8_t> _bufReader;
  std::optional<ByteStream> _msReader;
  std::optional<ByteReader> _reader;
  std::vector<uint8_t> _bufWriter;
  std::optional<ByteStream> _msWriter;
  std::optional<ByteWriter> _writer;
  int _peerKey = 1;
  std::string _gameId;
  bool _error = false;
  bool _started = false;
  int64_t _ticks = 0;
  ioengine::ErrorEvent _errorEvent;
};
