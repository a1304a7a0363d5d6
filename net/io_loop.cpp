/*
 * Walks the handlers by index and retakes the lock for each step, so a handler's Update may
 * register services itself without deadlocking on the non-recursive mutex.
 */
#include "net/io_loop.h"

#include <algorithm>

#include "core/util.h"

IoLoop& IoLoop::Instance() {
  static IoLoop loop;
  return loop;
}

void IoLoop::Add(IoHandler* handler) {
  std::lock_guard lock(_sync);
  _handlers.push_back(handler);
}

void IoLoop::Remove(IoHandler* handler) {
  std::lock_guard lock(_sync);
  const auto it = std::find(_handlers.begin(), _handlers.end(), handler);
  if (it != _handlers.end()) _handlers.erase(it);
}

void IoLoop::Update(int64_t timestamp) {
  for (size_t i = 0;; ++i) {
    IoHandler* handler;
    {
      std::lock_guard lock(_sync);
      // The size is read afresh each step, so handlers appended by callbacks are reached.
      if (i >= _handlers.size()) return;
      handler = _handlers[i];
    }
    handler->Update(timestamp);
  }
}

void IoLoop::Update() { Update(Util::GetTimestamp()); }

size_t IoLoop::Count() const {
  std::lock_guard lock(_sync);
  return _handlers.size();
}
