/*
 * Moves each job through three stages: Exec fills a pooled item and posts it, DoWork runs the
 * function on a worker and queues the item, and Update empties the queue. Results therefore arrive
 * in the order jobs finish, not the order they were submitted. One lock guards the pool and the
 * queue, but the job itself runs outside it.
 */
#include "net/io_async_exec.h"

#include <exception>
#include <string>

#include "net/log.h"

IoAsyncExec::IoAsyncExec() : _workers(4) {}

void IoAsyncExec::Exec(Func func, std::any arg, Callback callback) {
  std::unique_ptr<Item> item;
  {
    std::lock_guard lock(_sync);
    item = _pool.Acquire();
  }
  item->_func = std::move(func);
  item->_arg = std::move(arg);
  item->_callback = std::move(callback);
  _workers.Post([this, item = std::move(item)]() mutable { DoWork(std::move(item)); });
}

void IoAsyncExec::DoWork(std::unique_ptr<Item> item) {
  try {
    item->_ret = item->_func(std::move(item->_arg));
  } catch (const std::exception& e) {
    Log::Error(std::string("IoAsyncExec.DoWork error: ") + e.what());
    item->_ret = std::current_exception();
  } catch (...) {
    Log::Error("IoAsyncExec.DoWork error: unknown failure");
    item->_ret = std::current_exception();
  }
  std::lock_guard lock(_sync);
  _queue.push_back(std::move(item));
}

void IoAsyncExec::Update(int64_t) {
  std::lock_guard lock(_sync);
  while (!_queue.empty()) {
    std::unique_ptr<Item> item = std::move(_queue.front());
    _queue.pop_front();
    // Callback and result leave the item before it is cleared and pooled, so a callback that calls
    // Exec may get this same item again.
    Callback callback = std::move(item->_callback);
    std::any ret = std::move(item->_ret);
    *item = Item{};
    _pool.Release(std::move(item));
    callback(std::move(ret));
  }
}

size_t IoAsyncExec::FinishedCount() const {
  std::lock_guard lock(_sync);
  return _queue.size();
}
