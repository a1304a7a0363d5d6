// Waits for readability on many TCP sockets at once (the dedicated server's only wait) and
// calls each ready socket's handler in registration order.
#pragma once

#include <cstdint>
#include <poll.h>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "net/tcp_socket.h"

class Poller {
 public:
  using CALLBACK = std::function<void()>;

  // A socket is registered at most once: a second Add is ignored and answers false.
  // The socket is not owned; remove it before destroying it.
  bool Add(TcpSocket* soc, CALLBACK callback);
  // An absent socket is ignored.
  void Remove(TcpSocket* soc);

  // Waits up to `timeoutMsec` (negative: without limit) for a readable socket (or a waiting
  // connection on a listening one), then calls the ready sockets' handlers in registration
  // order. A handler may remove sockets: one removed before its turn is skipped.
  void Wait(int32_t timeoutMsec);

  size_t Count() const { return _socList.size(); }
  bool Contains(const TcpSocket* soc) const { return _handlerMap.contains(soc); }

 private:
  struct Entry {
    TcpSocket* soc;
    uint64_t serial;  // tells a re-added socket from the one that was ready
    std::shared_ptr<CALLBACK> handler;
  };
  std::unordered_map<const TcpSocket*, uint64_t> _handlerMap;  // socket -> serial
  std::vector<Entry> _socList;
  uint64_t _nextSerial = 0;
  // Scratch for one wait.
  std::vector<Entry> _ready;
  std::vector<pollfd> _fdSet;
};
