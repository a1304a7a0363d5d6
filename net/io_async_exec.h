// Work run on a worker thread whose result is handed to its callback on the loop thread.
#pragma once

#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "core/simple_pool.h"
#include "net/io_singleton.h"
#include "net/worker_pool.h"

class IoAsyncExec : public IoSingleton<IoAsyncExec> {
 public:
  using Func = std::function<std::any(std::any)>;
  // A function that throws hands its callback the std::exception_ptr as the result.
  using Callback = std::function<void(std::any)>;
  struct Item {
    Func _func;
    std::any _arg;
    Callback _callback;
    std::any _ret;
  };

  IoAsyncExec();

  void Exec(Func func, std::any arg, Callback callback);
  // Loop thread: hands every finished result to its callback.
  void Update(int64_t timestamp) override;

  size_t FinishedCount() const;

 private:
  void DoWork(std::unique_ptr<Item> item);

  mutable std::recursive_mutex _sync;
  std::deque<std::unique_ptr<Item>> _queue;
  SimplePool<Item> _pool;
  WorkerPool _workers;  // last: joined before the queue goes
};
