#pragma once
// The idle list shared by the object pools: owns idle objects, hands out the most recently
// returned one, and refuses an object that is already idle so no object gets two owners.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace t2 {

// How many times any idle list took from the heap (a fresh object, or more room to hold idle
// ones): what a pool costs while it reaches the most objects it has had out at once.
inline std::atomic<uint64_t> g_poolGrowths{0};
inline uint64_t PoolGrowthCount() { return g_poolGrowths.load(std::memory_order_relaxed); }

template <typename T>
class IdleStack {
 public:
  std::unique_ptr<T> Pop() {
    if (_items.empty()) {
      g_poolGrowths.fetch_add(1, std::memory_order_relaxed);
      return std::make_unique<T>();
    }
    std::unique_ptr<T> top = std::move(_items.back());
    _items.pop_back();
    return top;
  }

  void Push(std::unique_ptr<T> obj) {
    if (!obj) throw std::invalid_argument("released an empty object handle");
    const T* raw = obj.get();
    bool idle = std::any_of(_items.begin(), _items.end(),
                            [raw](const std::unique_ptr<T>& item) { return item.get() == raw; });
    if (idle) {
      // The pool already owns this object; dropping the second handle without deleting
      // keeps the object alive for its one rightful owner.
      (void)obj.release();
      throw std::logic_error("object released to its pool twice");
    }
    if (_items.size() == _items.capacity()) g_poolGrowths.fetch_add(1, std::memory_order_relaxed);
    _items.push_back(std::move(obj));
  }

  void Clear() { _items.clear(); }
  int Count() const { return static_cast<int>(_items.size()); }

 private:
  std::vector<std::unique_ptr<T>> _items;
};

}  // namespace t2
