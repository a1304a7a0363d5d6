#pragma once
// The dedicated server's endpoint: listens, accepts peers up to the user limit, waits on all
// sockets until the next 100 ms tick, ticks the match root while peers are connected, resets
// silent peers and drives the heartbeat. Everything runs on the thread that calls Run.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/byte_stream.h"
#include "net/poller.h"
#include "net/tcp_socket.h"
#include "net/unique_int.h"
#include "server/peer_owner.h"
#include "server/peer_table.h"

class IoPeer;
class IPacket;
class StatusReporter;

class IoServer final : public PeerOwner {
 public:
  static constexpr int32_t BUFFER_SIZE = 2048;
  static constexpr int64_t TICK_MSEC = 100;

  // The endpoint made last.
  static IoServer* Instance();

  // Reads the configuration's heartbeat switch; `keys` draws the peer keys (tests).
  IoServer();
  explicit IoServer(std::unique_ptr<UniqueInt> keys);
  ~IoServer();
  IoServer(const IoServer&) = delete;
  IoServer& operator=(const IoServer&) = delete;

  // Sets the frame scrambling, listens on the configured port of `address` and starts the
  // match root with the configured games; false (logged) when the port cannot be opened.
  bool Init(const std::string& address = "0.0.0.0");
  // Loop passes until Stop; then closes every peer and destroys the games.
  void Run();
  // Only raises a flag, so it may be called from a signal handler or another thread; the
  // loop stops after its current pass.
  void Stop() { _stop.store(true, std::memory_order_relaxed); }
  bool Stopping() const { return _stop.load(std::memory_order_relaxed); }
  // Closes the listening socket.
  void Close();

  // The two halves of one pass, for Run and for tests that drive the clock: one wait on the
  // sockets (at most `timeoutMsec`), and one tick at `now`.
  void Poll(int32_t timeoutMsec);
  void Tick(int64_t now);
  // Closes every peer and destroys the games (the end of Run).
  void Shutdown();

  // Transport callbacks of the match root; an unknown key is ignored.
  void SendResponse(int32_t peerKey, IPacket& message);
  void SetGameId(int32_t peerKey, const std::string& gameId);
  void SetInGame(int32_t peerKey);

  // Peer bookkeeping, used by the peers themselves.
  std::unique_ptr<IoPeer> NewPeer(std::unique_ptr<TcpSocket> socket);
  void AddClient(std::unique_ptr<IoPeer> peer);
  void RemoveClient(IoPeer& peer) override;
  void DeleteClient(IoPeer& peer) override;
  void CloseLater(IoPeer& peer) override;

  void OnAccept();
  void CheckIdleTimeout(int64_t now);

  uint16_t Port() const { return _svrSoc.LocalPort(); }
  size_t PeerCount() const { return _peers.size(); }
  const std::vector<std::unique_ptr<IoPeer>>& Peers() const { return _peers; }
  IoPeer* FindPeer(int32_t peerKey) const;
  StatusReporter* Reporter() const { return _statusReporter.get(); }

  int64_t IdleTimeout = 5000;

 private:
  void ClosePending();
  // Sends every peer's frames that waited during the game update, one system call a peer.
  void FlushQueued();
  bool AwaitsPlayerCheck(const IoPeer& peer) const;

  static IoServer* _instance;

  std::atomic<bool> _stop{false};
  TcpSocket _svrSoc;
  Poller _poller;
  std::vector<std::unique_ptr<IoPeer>> _peers;
  PeerTable _peerByKey;
  // Peers that left during the current handler; freed once it has returned.
  std::vector<std::unique_ptr<IoPeer>> _left;
  std::vector<int32_t> _closePending;
  std::unique_ptr<UniqueInt> _uniqueInt;
  std::array<uint8_t, BUFFER_SIZE> _buf{};
  ByteStream _ms;
  ByteWriter _writer;
  int64_t _lastIdleTimeoutCheck = 0;
  std::unique_ptr<StatusReporter> _statusReporter;
  bool _shutDown = false;
  // While the games update, frames wait per peer and leave together at the end of the tick.
  bool _batching = false;
  // Peers that left meanwhile stay alive (in _left) until the tick is over.
  std::vector<IoPeer*> _queuedPeers;
};
