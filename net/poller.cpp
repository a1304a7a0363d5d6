#include "net/poller.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "net/log.h"

namespace {

uint64_t EventKey(uint32_t slot, uint32_t generation) { return (uint64_t{generation} << 32) | slot; }

void LogErrno(const char* what) { Log::Error(std::string(what) + std::strerror(errno)); }

}  // namespace

Poller::Poller() : _epfd(epoll_create1(EPOLL_CLOEXEC)) {
  if (_epfd < 0) LogErrno("Poller epoll_create1 error: ");
}

Poller::~Poller() {
  if (_epfd >= 0) ::close(_epfd);
}

bool Poller::Add(TcpSocket* soc, CALLBACK callback) {
  if (soc == nullptr || _epfd < 0 || _slotBySoc.contains(soc)) return false;
  const int fd = soc->Soc();
  if (fd < 0) return false;
  uint32_t index;
  if (!_freeSlots.empty()) {
    index = _freeSlots.back();
    _freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(_slots.size());
    _slots.emplace_back();
  }
  Slot& slot = _slots[index];
  epoll_event ev{};
  ev.events = EPOLLIN;  // level-triggered, as poll(2): a handler need not drain its socket
  ev.data.u64 = EventKey(index, slot.generation);
  if (epoll_ctl(_epfd, EPOLL_CTL_ADD, fd, &ev) != 0) {
    LogErrno("Poller.Add error: ");
    _freeSlots.push_back(index);
    return false;
  }
  slot.soc = soc;
  slot.serial = _nextSerial++;
  slot.handler = std::make_unique<CALLBACK>(std::move(callback));
  _slotBySoc.emplace(soc, index);
  return true;
}

void Poller::Remove(TcpSocket* soc) {
  const auto it = _slotBySoc.find(soc);
  if (it == _slotBySoc.end()) return;
  const uint32_t index = it->second;
  _slotBySoc.erase(it);
  Slot& slot = _slots[index];
  // A descriptor already closed left the epoll set with its last reference; its number may
  // belong to another socket by now, so only a live one is taken out.
  if (const int fd = soc->Soc(); fd >= 0 && epoll_ctl(_epfd, EPOLL_CTL_DEL, fd, nullptr) != 0 && errno != ENOENT &&
                                 errno != EBADF) {
    LogErrno("Poller.Remove error: ");
  }
  slot.soc = nullptr;
  ++slot.generation;  // events of this wait still naming the slot are stale now
  if (_dispatching) {
    _retired.push_back(std::move(slot.handler));  // may be the handler running now
  } else {
    slot.handler.reset();
  }
  _freeSlots.push_back(index);
}

void Poller::Wait(int32_t timeoutMsec) {
  const int timeout = timeoutMsec < 0 ? -1 : timeoutMsec;
  if (_epfd < 0) {
    poll(nullptr, 0, timeout);  // keeps the caller's pace without a set to wait on
    return;
  }
  if (_events.size() < std::max<size_t>(_slotBySoc.size(), 16)) _events.resize(std::max<size_t>(_slotBySoc.size(), 16));
  const int rc = epoll_wait(_epfd, _events.data(), static_cast<int>(_events.size()), timeout);
  if (rc < 0) {
    if (errno != EINTR) LogErrno("Poller.Wait error: ");
    return;
  }
  if (rc == 0) return;
  _ready.clear();
  for (int i = 0; i < rc; ++i) {
    const uint64_t key = _events[static_cast<size_t>(i)].data.u64;
    const auto index = static_cast<uint32_t>(key);
    const auto generation = static_cast<uint32_t>(key >> 32);
    if (index >= _slots.size() || _slots[index].generation != generation || _slots[index].soc == nullptr) continue;
    _ready.push_back({_slots[index].serial, index, generation});
  }
  std::sort(_ready.begin(), _ready.end(), [](const Ready& a, const Ready& b) { return a.serial < b.serial; });
  // Handlers add and remove sockets (and re-enter nothing else): each entry is checked again
  // just before its turn, and the slot list is indexed afresh since it may have grown.
  _dispatching = true;
  for (const Ready& r : _ready) {
    const Slot& slot = _slots[r.slot];
    if (slot.soc == nullptr || slot.generation != r.generation || slot.soc->Soc() < 0) continue;
    CALLBACK& handler = *slot.handler;
    if (handler) handler();
  }
  _dispatching = false;
  _retired.clear();
}
