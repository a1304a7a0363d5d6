/*
 * Runs queued work in the order it arrived. Each item is emptied and pooled before its function
 * runs, so work that calls Exec can reuse it.
 */
#include "net/io_exec.h"

void IoExec::Exec(Func func, std::any arg) {
  std::lock_guard lock(_sync);
  std::unique_ptr<Item> item = _pool.Acquire();
  item->_func = std::move(func);
  item->_arg = std::move(arg);
  _queue.push_back(std::move(item));
}

void IoExec::Update(int64_t) {
  std::lock_guard lock(_sync);
  while (!_queue.empty()) {
    std::unique_ptr<Item> item = std::move(_queue.front());
    _queue.pop_front();
    Func func = std::move(item->_func);
    std::any arg = std::move(item->_arg);
    item->_func = nullptr;
    item->_arg.reset();
    _pool.Release(std::move(item));
    // The lock is still held here, so an Exec from another thread waits.
    func(std::move(arg));
  }
}

size_t IoExec::QueuedCount() const {
  std::lock_guard lock(_sync);
  return _queue.size();
}
