// Waits for readability on many TCP sockets at once (the dedicated server's only wait) and
// calls each ready socket's handler in registration order.
#pragma once

#include <sys/epoll.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "net/tcp_socket.h"

class Poller {
 public:
  using CALLBACK = std::function<void()>;

  Poller();
  ~Poller();
  Poller(const Poller&) = delete;
  Poller& operator=(const Poller&) = delete;

  // A socket is registered at most once: a second Add is ignored and answers false, as is a
  // closed socket. The socket is not owned and keeps its descriptor while registered; remove
  // it before closing or destroying it.
  bool Add(TcpSocket* soc, CALLBACK callback);
  // An absent socket is ignored.
  void Remove(TcpSocket* soc);

  // Waits up to `timeoutMsec` (negative: without limit) for a readable socket (or a waiting
  // connection on a listening one), then calls the ready sockets' handlers in registration
  // order. A handler may add and remove sockets: one removed before its turn is skipped, and
  // one added meanwhile waits for the next wait.
  void Wait(int32_t timeoutMsec);

  size_t Count() const { return _slotBySoc.size(); }
  bool Contains(const TcpSocket* soc) const { return _slotBySoc.contains(soc); }

 private:
  struct Slot {
    TcpSocket* soc = nullptr;  // null while free
    uint32_t generation = 0;   // tells a reused slot from the one the kernel reported
    uint64_t serial = 0;       // registration order
    // Kept where it is while it runs, even if the slot list grows meanwhile.
    std::unique_ptr<CALLBACK> handler;
  };
  struct Ready {
    uint64_t serial;
    uint32_t slot;
    uint32_t generation;
  };

  int _epfd = -1;
  std::vector<Slot> _slots;
  std::vector<uint32_t> _freeSlots;
  std::unordered_map<const TcpSocket*, uint32_t> _slotBySoc;
  uint64_t _nextSerial = 0;
  // Scratch for one wait; room for every registered socket, so one wait reports them all.
  std::vector<epoll_event> _events;
  std::vector<Ready> _ready;
  // Handlers removed while running stay alive until the wait is over.
  std::vector<std::unique_ptr<CALLBACK>> _retired;
  bool _dispatching = false;
};
