#pragma once
// One TCP connection of the dedicated server: cuts the byte stream into frames, checks each
// frame's size, hands whole frames to the match root and closes or resets on errors.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "net/byte_stream.h"

class PeerOwner;
class TcpSocket;

class IoPeer {
 public:
  static constexpr int32_t BUFFER_SIZE = 4096;

  IoPeer();
  ~IoPeer();
  IoPeer(const IoPeer&) = delete;
  IoPeer& operator=(const IoPeer&) = delete;

  void Init(std::unique_ptr<TcpSocket> soc, int32_t peerKey, PeerOwner& owner);

  // The poller's handler of this peer's socket.
  void OnRead();
  // Handles the frame at the start of the buffer; true while another may follow.
  bool ProcessMessage();
  // A failed send closes the peer after the current handler or tick, never in the middle of
  // one: the game may be walking its peers.
  void SendResponse(std::span<const uint8_t> frame);
  // The same, but the frame waits in the socket's pending bytes until Flush, so that all the
  // frames of one tick leave in one system call. True when this is the first frame waiting.
  bool QueueResponse(std::span<const uint8_t> frame);
  void Flush();

  void Close();
  void ResetClose();

  int32_t PeerKey() const { return _peerKey; }
  const std::string& GameId() const { return _gameId; }
  void SetGameId(const std::string& gameId) { _gameId = gameId; }
  bool InGame() const { return _inGame; }
  void SetInGame();
  TcpSocket& Soc() { return *_soc; }
  int64_t Timestamp() const { return _timestamp; }
  // Closed, or waiting to be closed after a failed send.
  bool Leaving() const { return _left || _closePending; }
  bool ClosePending() const { return _closePending && !_left; }

  std::string ToString() const;

 private:
  void Leave(bool reset);
  void SendFailed(int32_t sendSize, size_t size);
  std::string Tag() const;

  std::unique_ptr<TcpSocket> _soc;
  int32_t _peerKey = -1;
  std::string _gameId;
  PeerOwner* _owner = nullptr;
  std::array<uint8_t, BUFFER_SIZE> _buf{};
  int32_t _bufSize = 0;
  ByteStream _ms;
  ByteReader _reader;
  bool _inGame = false;
  int64_t _timestamp = 0;
  bool _closePending = false;
  bool _left = false;
  bool _queued = false;  // frames wait for Flush
};
