/*
 * Keeps the waiting ids in a ring buffer and, beside it, one flag per id, so that a repeated
 * release is found without searching the ring.
 */
#include "core/id_pool.h"

#include <stdexcept>
#include <utility>

void IdPool::Init(int32_t maxId) {
  // One growth up front makes room for the whole batch, so the releases below need none.
  if (maxId > 0 && _count + static_cast<size_t>(maxId) > _ring.size()) Grow(_count + static_cast<size_t>(maxId));
  for (int32_t id = 1; id <= maxId; ++id) Release(id);
}

int32_t IdPool::Acquire() {
  if (_count == 0) return -1;
  int32_t id = _ring[_head];
  _head = (_head + 1) % _ring.size();
  --_count;
  MarkFree(id, false);
  return id;
}

void IdPool::Release(int32_t id) {
  if (id < 1) throw std::invalid_argument("id below 1 released");
  // Both checks come before any change, so a rejected id leaves the pool as it was.
  if (IsFree(id)) throw std::logic_error("id released twice");
  MarkFree(id, true);
  if (_count == _ring.size()) Grow(_ring.empty() ? 16 : _ring.size() * 2);
  _ring[(_head + _count) % _ring.size()] = id;
  ++_count;
}

void IdPool::Grow(size_t room) {
  std::vector<int32_t> ring(room);
  // Copies oldest first, which is why _head can restart at 0; room must be at least _count.
  for (size_t i = 0; i < _count; ++i) ring[i] = _ring[(_head + i) % _ring.size()];
  _ring = std::move(ring);
  _head = 0;
}

bool IdPool::IsFree(int32_t id) const {
  auto idx = static_cast<size_t>(id);
  return idx < _free.size() && _free[idx];
}

void IdPool::MarkFree(int32_t id, bool free) {
  auto idx = static_cast<size_t>(id);
  if (idx >= _free.size()) _free.resize(idx + 1, false);
  _free[idx] = free;
}
