#include "net/poller.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "net/log.h"

bool Poller::Add(TcpSocket* soc, CALLBACK callback) {
  if (soc == nullptr || _handlerMap.contains(soc)) return false;
  const uint64_t serial = _nextSerial++;
  _handlerMap.emplace(soc, serial);
  _socList.push_back({soc, serial, std::make_shared<CALLBACK>(std::move(callback))});
  return true;
}

void Poller::Remove(TcpSocket* soc) {
  if (_handlerMap.erase(soc) == 0) return;
  const auto it = std::find_if(_socList.begin(), _socList.end(), [soc](const Entry& e) { return e.soc == soc; });
  if (it != _socList.end()) _socList.erase(it);
}

void Poller::Wait(int32_t timeoutMsec) {
  // poll(2) rather than select(2): descriptors above FD_SETSIZE are safe.
  _fdSet.clear();
  for (const Entry& e : _socList) _fdSet.push_back({e.soc->Soc(), POLLIN, 0});
  const int rc = poll(_fdSet.data(), _fdSet.size(), timeoutMsec < 0 ? -1 : timeoutMsec);
  if (rc < 0) {
    if (errno != EINTR) Log::Error(std::string("Poller.Wait error: ") + std::strerror(errno));
    return;
  }
  if (rc == 0) return;
  _ready.clear();
  for (size_t i = 0; i < _fdSet.size(); ++i) {
    if ((_fdSet[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) _ready.push_back(_socList[i]);
  }
  // Handlers may add or remove sockets (and re-enter nothing else), so walk a copy.
  std::vector<Entry> ready;
  ready.swap(_ready);
  for (const Entry& e : ready) {
    const auto it = _handlerMap.find(e.soc);
    if (it == _handlerMap.end() || it->second != e.serial) continue;
    if (*e.handler) (*e.handler)();
  }
  ready.clear();
  _ready.swap(ready);
}
