#pragma once
// A fixed-capacity queue, oldest first, for per-frame state buffers: pushing onto a full buffer
// drops the oldest entry, and nothing allocates after construction.
#include <array>
#include <cstddef>

template <class T, size_t N>
class RingBuffer {
 public:
  static constexpr size_t CAPACITY = N;

  size_t size() const { return _count; }
  bool empty() const { return _count == 0; }
  bool full() const { return _count == N; }
  void clear() {
    _head = 0;
    _count = 0;
  }
  // Index 0 is the oldest.
  T& operator[](size_t i) { return _items[(_head + i) % N]; }
  const T& operator[](size_t i) const { return _items[(_head + i) % N]; }
  T& front() { return (*this)[0]; }
  const T& front() const { return (*this)[0]; }
  T& back() { return (*this)[_count - 1]; }
  const T& back() const { return (*this)[_count - 1]; }

  void push_back(const T& item) {
    if (_count == N) pop_front(1);
    _items[(_head + _count) % N] = item;
    ++_count;
  }
  // Drops the `n` oldest (all of them when there are fewer).
  void pop_front(size_t n = 1) {
    if (n >= _count) {
      clear();
      return;
    }
    _head = (_head + n) % N;
    _count -= n;
  }

 private:
  std::array<T, N> _items{};
  size_t _head = 0;
  size_t _count = 0;
};
