// The server's peers by key, one flat table probed in place: the match root names a peer by
// key for every frame it sends, so a lookup is one or two cache lines rather than a node chain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class IoPeer;

class PeerTable {
 public:
  // The peer under `key`, or null.
  IoPeer* Find(int32_t key) const {
    if (_slots.empty()) return nullptr;
    const size_t mask = _slots.size() - 1;
    for (size_t i = Home(key);; i = (i + 1) & mask) {
      const Slot& s = _slots[i];
      if (s.peer == nullptr) return nullptr;
      if (s.key == key) return s.peer;
    }
  }
  // Puts `peer` (not null) under `key`, replacing what was there.
  void Set(int32_t key, IoPeer* peer);
  // An absent key is ignored.
  void Erase(int32_t key);
  size_t Size() const { return _count; }

 private:
  struct Slot {
    int32_t key = 0;
    IoPeer* peer = nullptr;  // null: free
  };
  size_t Home(int32_t key) const {
    const uint64_t mixed = uint64_t{static_cast<uint32_t>(key)} * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(mixed >> 32) & (_slots.size() - 1);
  }
  void Grow();

  std::vector<Slot> _slots;
  size_t _count = 0;
};
