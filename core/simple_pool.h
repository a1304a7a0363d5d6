#pragma once
// Stacks of reusable objects: SimplePool locks nothing (its owner keeps it on one thread or
// locks around it); SimpleSyncPool holds its own lock for each whole operation.
#include <memory>
#include <mutex>

#include "core/idle_stack.h"

template <typename T>
class SimplePool {
 public:
  // The last released object, or a new one when the pool is empty.
  std::unique_ptr<T> Acquire() { return _pool.Pop(); }
  // Throws std::logic_error for an object that is already idle in this pool.
  void Release(std::unique_ptr<T> item) { _pool.Push(std::move(item)); }
  void Clear() { _pool.Clear(); }
  int Count() const { return _pool.Count(); }

 private:
  t2::IdleStack<T> _pool;
};

template <typename T>
class SimpleSyncPool {
 public:
  std::unique_ptr<T> Acquire() {
    std::lock_guard lock(_sync);
    return _pool.Pop();
  }
  void Release(std::unique_ptr<T> item) {
    std::lock_guard lock(_sync);
    _pool.Push(std::move(item));
  }
  void Clear() {
    std::lock_guard lock(_sync);
    _pool.Clear();
  }
  int Count() const {
    std::lock_guard lock(_sync);
    return _pool.Count();
  }

 private:
  mutable std::mutex _sync;
  t2::IdleStack<T> _pool;
};
