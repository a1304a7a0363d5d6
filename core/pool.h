#pragma once
// Registry of one stack of reusable objects per element type. Objects made every tick are
// handed out and returned here instead of being allocated again.
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

#include "core/idle_stack.h"

namespace t2 {

class IPool {
 public:
  virtual ~IPool() = default;
  virtual void Clear() = 0;
  virtual int Count() const = 0;
};

template <typename T>
class PoolImpl : public IPool {
 public:
  // The most recently released object, or a new one when none is idle.
  std::unique_ptr<T> Acquire() { return _pool.Pop(); }
  // Throws std::logic_error for an object that is already idle in this pool.
  void Release(std::unique_ptr<T> obj) { _pool.Push(std::move(obj)); }
  void Clear() override { _pool.Clear(); }
  int Count() const override { return _pool.Count(); }

 private:
  IdleStack<T> _pool;
};

class Pool {
 public:
  Pool() = default;

  template <typename T>
  std::unique_ptr<T> Acquire() {
    auto& slot = _poolMap[std::type_index(typeid(T))];
    if (!slot) slot = std::make_unique<PoolImpl<T>>();
    return static_cast<PoolImpl<T>&>(*slot).Acquire();
  }

  // The type's pool must have been made by an earlier Acquire; otherwise std::out_of_range.
  template <typename T>
  void Release(std::unique_ptr<T> rhs) {
    auto it = _poolMap.find(std::type_index(typeid(T)));
    if (it == _poolMap.end()) throw std::out_of_range("no pool registered for this type");
    static_cast<PoolImpl<T>&>(*it->second).Release(std::move(rhs));
  }

  // Idle objects of the type, 0 when its pool is not registered.
  template <typename T>
  int Count() const {
    auto it = _poolMap.find(std::type_index(typeid(T)));
    return it == _poolMap.end() ? 0 : it->second->Count();
  }

  // Empties every pool; the pools stay registered.
  void Clear();

  static Pool& Instance();

 private:
  std::unordered_map<std::type_index, std::unique_ptr<IPool>> _poolMap;
};

}  // namespace t2
