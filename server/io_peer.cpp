/*
 * Turns one client's byte stream into whole messages for GameLoop and sends frames back. OnRead
 * adds bytes to _buf, and ProcessMessage takes complete frames from its front. Responses go out at
 * once through SendResponse, or gather through QueueResponse until Flush. A failed read or bad
 * message closes the peer at once, while a failed send asks the owner to close it later; Leave
 * does the teardown once.
 */
#include "server/io_peer.h"

#include <cstring>
#include <exception>

#include "core/util.h"
#include "net/config.h"
#include "net/io_pack.h"
#include "net/log.h"
#include "net/tcp_socket.h"
#include "server/peer_owner.h"
#include "server/server_impl.h"
#include "sim/game_loop.h"

IoPeer::IoPeer() : _ms(std::span<uint8_t>(_buf)), _reader(_ms) {}

// Defined here because destroying the unique_ptr needs TcpSocket to be a complete type.
IoPeer::~IoPeer() = default;

void IoPeer::Init(std::unique_ptr<TcpSocket> soc, int32_t peerKey, PeerOwner& owner) {
  _soc = std::move(soc);
  _peerKey = peerKey;
  _owner = &owner;
  _gameId.clear();
  _bufSize = 0;
  _timestamp = Util::GetTimestamp();
  Log::Debug("_peerKey:" + std::to_string(_peerKey) + " connected");
}

std::string IoPeer::Tag() const { return "_peerKey:" + std::to_string(_peerKey) + " _gameId:" + _gameId; }

std::string IoPeer::ToString() const {
  return "PeerKey: " + std::to_string(_peerKey) + ", GameId: " + _gameId + ", InGame: " + (_inGame ? "True" : "False") +
         ", Timestamp: " + std::to_string(_timestamp);
}

void IoPeer::SetInGame() {
  _inGame = true;
  // The client stays silent until its first snapshot: the idle clock starts again here,
  // whatever time its player check took.
  _timestamp = Util::GetTimestamp();
}

void IoPeer::OnRead() {
  if (Leaving()) return;
  int32_t readSize = _soc->Recv(std::span<uint8_t>(_buf), _bufSize);
  if (readSize < 0) {
    Log::Error(Tag() + " _soc.Read error: readSize:" + std::to_string(readSize));
    Close();
    return;
  }
  if (readSize == 0) {
    Log::Debug(Tag() + " disconnected");
    Close();
    return;
  }
  _timestamp = Util::GetTimestamp();
  _bufSize += readSize;
  // Handling a message may close this peer, so Leaving() is checked before each one.
  while (!Leaving() && ProcessMessage()) {
  }
}

bool IoPeer::ProcessMessage() {
  const std::optional<int32_t> body =
      IoPack::ReadBodyLength(std::span<const uint8_t>(_buf).first(static_cast<size_t>(_bufSize)));
  if (!body) return false;
  // Widened to 64 bits so that adding _bufSize cannot overflow, whatever length the header gives.
  const int64_t bodySize = *body;
  if (!IoPack::BodyLengthIn(bodySize, Config::server.min_message_size, Config::server.max_message_size) ||
      bodySize + _bufSize > BUFFER_SIZE) {
    Log::Error(Tag() + " invalid bodySize:" + std::to_string(bodySize) + " _bufSize " + std::to_string(_bufSize));
    ResetClose();
    return false;
  }
  const int32_t frameSize = static_cast<int32_t>(bodySize) + IoPack::HEADER_SIZE;
  if (_bufSize < frameSize) return false;
  try {
    _ms.SetLength(static_cast<size_t>(_bufSize));
    _ms.SetPosition(0);
    IoPack::Unpack(std::span<uint8_t>(_buf), _ms);
    GameLoop::Instance().ProcessRequest(_peerKey, _gameId, _reader);
  } catch (const std::exception& e) {
    Log::Error(Tag() + " GameLoop.ProcessRequest Exception: " + e.what());
    ServerImpl::CaptureException(e);
    ResetClose();
    return false;
  }
  // With 50 bytes held and a frame of 30, the last 20 move to the front; memmove allows the ranges
  // to overlap. A remainder no longer than a header waits for the next read.
  _bufSize -= frameSize;
  if (_bufSize > 0) std::memmove(_buf.data(), _buf.data() + frameSize, static_cast<size_t>(_bufSize));
  return _bufSize > IoPack::HEADER_SIZE;
}

void IoPeer::SendResponse(std::span<const uint8_t> frame) {
  if (Leaving()) return;
  int32_t sendSize = _soc->Send(frame);
  if (sendSize >= 0) return;
  SendFailed(sendSize, frame.size());
}

// True only for the first frame queued since the last Flush; later frames and failures give false.
bool IoPeer::QueueResponse(std::span<const uint8_t> frame) {
  if (Leaving()) return false;
  int32_t result = _soc->Queue(frame);
  if (result < 0) {
    SendFailed(result, frame.size());
    return false;
  }
  bool first = !_queued;
  _queued = true;
  return first;
}

void IoPeer::Flush() {
  if (!_queued) return;
  _queued = false;
  if (Leaving()) return;
  // Taken before the flush, which may change the count, so a failure logs the size that was
  // waiting.
  size_t size = _soc->SendBuf().Count();
  int32_t sendSize = _soc->Flush();
  if (sendSize < 0) SendFailed(sendSize, size);
}

// Close() is not called here, because Leave would run DestroyUser in the middle of the caller's
// send.
void IoPeer::SendFailed(int32_t sendSize, size_t size) {
  Log::Error(Tag() + " _soc.Send failed: sendSize:" + std::to_string(sendSize) + " size:" + std::to_string(size));
  _closePending = true;
  _owner->CloseLater(*this);
}

void IoPeer::Close() { Leave(false); }

void IoPeer::ResetClose() { Leave(true); }

void IoPeer::Leave(bool reset) {
  if (_left) return;
  // Set before the calls below, so if one of them leads back to Close, that call does nothing.
  _left = true;
  GameLoop::Instance().DestroyUser(_peerKey, _gameId);
  // The server keeps this object alive until the current handler has returned.
  _owner->RemoveClient(*this);
  if (reset) {
    _soc->Reset();
  } else {
    _soc->Close();
  }
  // Comes last because the socket must be shut before the owner is told to delete this peer.
  _owner->DeleteClient(*this);
}
