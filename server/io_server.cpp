/*
 * Runs the sockets and the games on one thread: a pass waits for traffic until the next tick is
 * due, then updates the games, and each half closes failed peers and then frees those that left.
 * _peers owns the connected peers, and _peerByKey finds them by the key the games use. A leaving
 * peer moves from _peers to _left instead of being freed, because its own handler or the tick may
 * still be using it. Frames packed during a game update wait on their peers for one flush, while
 * those packed from a socket handler are sent at once.
 */
#include "server/io_server.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <exception>

#include "core/util.h"
#include "net/config.h"
#include "net/io_pack.h"
#include "net/log.h"
#include "net/packet.h"
#include "server/io_peer.h"
#include "server/server_impl.h"
#include "server/status_reporter.h"
#include "sim/game_logic.h"
#include "sim/game_loop.h"

namespace {

int64_t ThreadCpuMicros() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return int64_t{ts.tv_sec} * 1000000 + ts.tv_nsec / 1000;
}

}  // namespace

IoServer* IoServer::_instance = nullptr;

IoServer* IoServer::Instance() { return _instance; }

IoServer::IoServer() : IoServer(std::make_unique<UniqueInt>()) {}

IoServer::IoServer(std::unique_ptr<UniqueInt> keys)
    : _uniqueInt(std::move(keys)), _ms(std::span<uint8_t>(_buf)), _writer(_ms) {
  // The server's shutdown empties the game loop: a server kept in a static must find the loop
  // still there at exit, so the loop is made first and so destroyed last.
  GameLoop::Instance();
  _instance = this;
  if (Config::server.enable_status_report) _statusReporter = std::make_unique<StatusReporter>();
}

IoServer::~IoServer() {
  Shutdown();
  Close();
  if (_instance == this) _instance = nullptr;
}

bool IoServer::Init(const std::string& address) {
  IoPack::EnableCipher(Config::server.enable_cipher);
  // The range is checked before the cast, which would turn 65536 into port 0. Port 0 itself passes
  // and lets the system choose; Port() then tells which.
  if (Config::server.port < 0 || Config::server.port > 65535 ||
      !_svrSoc.Listen(static_cast<uint16_t>(Config::server.port), address)) {
    Log::Error("cannot listen on " + address + ":" + std::to_string(Config::server.port));
    return false;
  }
  _poller.Add(&_svrSoc, [this] { OnAccept(); });
  GameLoop::Instance().Init([this](int peerKey, IPacket& message) { SendResponse(peerKey, message); },
                            [this](int peerKey, const std::string& gameId) { SetGameId(peerKey, gameId); },
                            [this](int peerKey) { SetInGame(peerKey); }, &Config::gameConfigs);
  _lastIdleTimeoutCheck = Util::GetTimestamp();
  IdleTimeout = 5000;
  _shutDown = false;
  Log::Info("listening on " + address + ":" + std::to_string(Port()) + " with " +
            std::to_string(GameLoop::Instance().Games().size()) + " games");
  return true;
}

void IoServer::Run() {
  int64_t next = 0;
  while (!Stopping()) {
    int64_t now = Util::GetTimestamp();
    while (now < next && !Stopping()) {
      // The cap keeps the cast in range and lets a Stop be noticed within about one tick even if
      // no socket wakes the wait.
      Poll(static_cast<int32_t>(std::min<int64_t>(next - now, TICK_MSEC)));
      now = Util::GetTimestamp();
    }
    if (Stopping()) break;
    Tick(now);
    // Counted from this tick's start, so lateness is not made up: a tick due at 1000 that starts
    // at 1030 puts the next at 1130.
    next = now + TICK_MSEC;
  }
  Shutdown();
}

void IoServer::Poll(int32_t timeoutMsec) {
  _poller.Wait(timeoutMsec);
  ClosePending();
  _left.clear();
}

void IoServer::Tick(int64_t now) {
  if (!_peers.empty()) {
    try {
      const bool timed = Log::CheckLevel(Log::LEVEL_DEBUG);
      const auto start = std::chrono::steady_clock::now();
      const int64_t cpuStart = timed ? ThreadCpuMicros() : 0;
      _batching = true;
      GameLoop::Instance().Update(now);
      FlushQueued();
      if (timed) {
        // Read by the load benchmark (bench/server): the wall time, and the thread's own CPU
        // time, which other processes on a shared core do not inflate.
        const auto us =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
        Log::Debug("tick " + std::to_string(us) + " us, games " + std::to_string(GameLoop::Instance().Games().size()) +
                   ", peers " + std::to_string(_peers.size()) + ", cpu " + std::to_string(ThreadCpuMicros() - cpuStart) +
                   " us");
      }
    } catch (const std::exception& e) {
      // One failing tick must not take the other games down with it.
      Log::Error(std::string("GameLoop.Update Exception: ") + e.what());
      ServerImpl::CaptureException(e);
      // Sends the frames queued before the throw and ends batching; otherwise later replies from
      // socket handlers would wait for the next tick.
      FlushQueued();
    }
  }
  ClosePending();
  CheckIdleTimeout(now);
  if (_statusReporter) _statusReporter->Update();
  _left.clear();
}

void IoServer::Shutdown() {
  if (_shutDown) return;
  _shutDown = true;
  while (!_peers.empty()) _peers.back()->Close();
  _closePending.clear();
  _left.clear();
  GameLoop::Instance().Destroy();
  Log::Info("server stopped");
}

void IoServer::Close() {
  _poller.Remove(&_svrSoc);
  _svrSoc.Close();
}

void IoServer::OnAccept() {
  while (true) {
    std::unique_ptr<TcpSocket> soc = _svrSoc.Accept();
    if (!soc) return;
    if (static_cast<int64_t>(_peers.size()) >= Config::server.max_user_count) {
      Log::Error("immediate close by game full: _peers.Count:" + std::to_string(_peers.size()) +
                 " config.max_user_count:" + std::to_string(Config::server.max_user_count));
      soc->Reset();
      return;
    }
    AddClient(NewPeer(std::move(soc)));
  }
}

std::unique_ptr<IoPeer> IoServer::NewPeer(std::unique_ptr<TcpSocket> socket) {
  auto peer = std::make_unique<IoPeer>();
  peer->Init(std::move(socket), _uniqueInt->Acquire(), *this);
  return peer;
}

void IoServer::AddClient(std::unique_ptr<IoPeer> peer) {
  IoPeer* raw = peer.get();
  // The handler may keep a raw pointer: moving the unique_ptr leaves the peer where it is, and
  // RemoveClient unregisters the socket before the peer can be freed.
  _poller.Add(&raw->Soc(), [raw] { raw->OnRead(); });
  _peerByKey.Set(raw->PeerKey(), raw);
  _peers.push_back(std::move(peer));
}

void IoServer::RemoveClient(IoPeer& peer) {
  _poller.Remove(&peer.Soc());
  auto it = std::find_if(_peers.begin(), _peers.end(), [&](const auto& p) { return p.get() == &peer; });
  if (it == _peers.end()) return;
  _left.push_back(std::move(*it));
  _peers.erase(it);
}

void IoServer::DeleteClient(IoPeer& peer) {
  _peerByKey.Erase(peer.PeerKey());
  _uniqueInt->Release(peer.PeerKey());
}

// Keeps the key and not a pointer, because the peer may leave and be freed before the list is
// worked through.
void IoServer::CloseLater(IoPeer& peer) { _closePending.push_back(peer.PeerKey()); }

void IoServer::ClosePending() {
  // Closing tells the match root, which may send to others and queue more closes.
  while (!_closePending.empty()) {
    int32_t key = _closePending.back();
    _closePending.pop_back();
    // The key may be gone by now or belong to a newer peer, so the peer found must itself be
    // waiting to be closed.
    if (IoPeer* peer = FindPeer(key); peer != nullptr && peer->ClosePending()) peer->Close();
  }
}

IoPeer* IoServer::FindPeer(int32_t peerKey) const { return _peerByKey.Find(peerKey); }

void IoServer::SendResponse(int32_t peerKey, IPacket& message) {
  int32_t size = 0;
  try {
    size = IoPack::Pack(std::span<uint8_t>(_buf), _ms, _writer, message);
  } catch (const StreamFullError& e) {
    Log::Error("message does not fit the send buffer: " + std::string(message.CmdString()) + " " + e.what());
    return;
  }
  IoPeer* peer = FindPeer(peerKey);
  if (peer == nullptr) return;
  // The frame lies in the shared _buf, which the next Pack overwrites, so the peer must send or
  // copy the bytes before its call returns.
  std::span<const uint8_t> frame(_buf.data(), static_cast<size_t>(size));
  if (!_batching) {
    peer->SendResponse(frame);
  } else if (peer->QueueResponse(frame)) {
    // Only a peer's first waiting frame gets here, so the peer is listed and flushed once per
    // tick.
    _queuedPeers.push_back(peer);
  }
}

void IoServer::FlushQueued() {
  _batching = false;
  // A failed flush only marks its peer for closing, so the list stays as it is meanwhile.
  for (IoPeer* peer : _queuedPeers) peer->Flush();
  _queuedPeers.clear();
}

void IoServer::SetGameId(int32_t peerKey, const std::string& gameId) {
  if (IoPeer* peer = FindPeer(peerKey)) peer->SetGameId(gameId);
}

void IoServer::SetInGame(int32_t peerKey) {
  if (IoPeer* peer = FindPeer(peerKey)) peer->SetInGame();
}

bool IoServer::AwaitsPlayerCheck(const IoPeer& peer) const {
  if (peer.InGame() || peer.GameId().empty()) return false;
  const GameLogic* game = GameLoop::Instance().FindGame(peer.GameId());
  return game != nullptr && game->StartCheckPending(peer.PeerKey());
}

void IoServer::CheckIdleTimeout(int64_t now) {
  // Checks are more than IdleTimeout apart, so a peer may stay silent for up to about twice that:
  // last heard at 200, it passes a check at 5100 and is reset by the one after 10100.
  if (now - _lastIdleTimeoutCheck <= IdleTimeout) return;
  _lastIdleTimeoutCheck = now;
  // Closing takes a peer out of _peers and may take others with it, so the walk goes backwards and
  // checks the index again.
  for (size_t i = _peers.size(); i-- > 0;) {
    if (i >= _peers.size()) continue;
    IoPeer& peer = *_peers[i];
    if (peer.Timestamp() + IdleTimeout >= now || peer.Leaving()) continue;
    // The client sends nothing until its unit exists: a player check in flight is not silence.
    if (AwaitsPlayerCheck(peer)) continue;
    Log::Error("disconnect by idle timeout: " + peer.ToString() + " / IdleTimeout: " + std::to_string(IdleTimeout) +
               " / Timestamp: " + std::to_string(now));
    peer.ResetClose();
  }
}
