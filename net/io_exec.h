// Work queued from any thread and run on the loop thread in the next tick.
#pragma once

#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "core/simple_pool.h"
#include "net/io_singleton.h"

class IoExec : public IoSingleton<IoExec> {
 public:
  using Func = std::function<void(std::any)>;
  struct Item {
    Func _func;
    std::any _arg;
  };

  IoExec() = default;

  // Any thread.
  void Exec(Func func, std::any arg);
  // Loop thread: runs queued work until the queue is empty, including work that it queues.
  void Update(int64_t timestamp) override;

  size_t QueuedCount() const;

 private:
  // Re-entrant: work may queue more work from inside Update.
  mutable std::recursive_mutex _sync;
  std::deque<std::unique_ptr<Item>> _queue;
  SimplePool<Item> _pool;
};
