#include "server/peer_table.h"

void PeerTable::Set(int32_t key, IoPeer* peer) {
  if ((_count + 1) * 2 > _slots.size()) Grow();
  const size_t mask = _slots.size() - 1;
  size_t i = Home(key);
  while (_slots[i].peer != nullptr && _slots[i].key != key) i = (i + 1) & mask;
  if (_slots[i].peer == nullptr) ++_count;
  _slots[i] = {key, peer};
}

void PeerTable::Erase(int32_t key) {
  if (_slots.empty()) return;
  const size_t mask = _slots.size() - 1;
  size_t hole = Home(key);
  for (;; hole = (hole + 1) & mask) {
    if (_slots[hole].peer == nullptr) return;
    if (_slots[hole].key == key) break;
  }
  // Backward-shift deletion: later entries of the probe run move up, so no tombstones pile up.
  for (size_t next = (hole + 1) & mask; _slots[next].peer != nullptr; next = (next + 1) & mask) {
    const size_t home = Home(_slots[next].key);
    // The entry at next may fill the hole unless its home lies cyclically in (hole, next].
    const bool stays = hole < next ? (home > hole && home <= next) : (home > hole || home <= next);
    if (stays) continue;
    _slots[hole] = _slots[next];
    hole = next;
  }
  _slots[hole] = {};
  --_count;
}

void PeerTable::Grow() {
  std::vector<Slot> old = std::move(_slots);
  _slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
  _count = 0;
  for (const Slot& s : old) {
    if (s.peer != nullptr) Set(s.key, s.peer);
  }
}
