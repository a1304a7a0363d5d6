#include "core/id_pool.h"

#include <stdexcept>

void IdPool::Init(int32_t maxId) {
  for (int32_t id = 1; id <= maxId; ++id) Release(id);
}

int32_t IdPool::Acquire() {
  if (_idPool.empty()) return -1;
  int32_t id = _idPool.front();
  _idPool.pop_front();
  MarkFree(id, false);
  return id;
}

void IdPool::Release(int32_t id) {
  if (id < 1) throw std::invalid_argument("id below 1 released");
  if (IsFree(id)) throw std::logic_error("id released twice");
  MarkFree(id, true);
  _idPool.push_back(id);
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
