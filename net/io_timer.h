// Keyed one-shot and repeating millisecond timers of the loop. An owner takes one key for all
// its timers and removes the key when it goes away, which drops every timer it still has.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/simple_pool.h"
#include "net/inplace_callback.h"
#include "net/io_singleton.h"
#include "net/unique_int.h"

class IoTimer : public IoSingleton<IoTimer> {
 public:
  // Room for a handful of captured pointers and numbers; timers then never allocate.
  using Callback = InplaceCallback<48>;

  struct Item {
    int32_t _key = 0;
    int64_t _startTimestamp = 0;
    int64_t _delay = 0;
    bool _interval = false;
    Callback _callback;
    int64_t Timestamp() const { return _startTimestamp + _delay; }
  };

  IoTimer() = default;
  // Keys from a given source (tests).
  explicit IoTimer(UniqueInt keys) : _uniqueInt(std::move(keys)) {}

  int32_t GetKey();

  // Runs once in the first update at or after now + delay (never inside the call).
  void SetTimer(int32_t key, int64_t delay, Callback callback);
  // Due at now + delay, then `delay` after the timestamp of the update in which it last ran.
  void SetInterval(int32_t key, int64_t delay, Callback callback);
  // "now" is Util's clock at the call, not the tick's timestamp.
  void Set(int32_t key, int64_t delay, bool interval, Callback callback);
  // One-shot, due at start + delay: for a timer that must agree with decisions taken on a
  // tick's timestamp rather than on the clock.
  void SetTimerFrom(int32_t key, int64_t start, int64_t delay, Callback callback);

  // Drops every timer of the key, pending or re-arming, including the one running now, and
  // frees the key for reuse.
  void Remove(int32_t key);

  // Callbacks may set timers and remove keys; timers set during an update first run in a later
  // one, so a zero-delay timer that re-arms itself cannot spin.
  void Update(int64_t timestamp) override;

  size_t PendingCount() const { return _list.size() + _added.size(); }
  size_t PendingCount(int32_t key) const;
  bool KeyInUse(int32_t key) const { return _uniqueInt.InUse(key); }
  // The next due time, or nothing.
  const Item* Front() const { return _list.empty() ? nullptr : _list.back().get(); }
  int PoolCount() const { return _pool.Count(); }

 private:
  using ItemPtr = std::unique_ptr<Item>;
  void Add(int32_t key, int64_t start, int64_t delay, bool interval, Callback callback);
  void Insert(ItemPtr item);
  void Recycle(ItemPtr item);
  void FinishUpdate(int64_t timestamp);

  UniqueInt _uniqueInt;
  // Latest due first, so the next due is taken from the back; among equal due times the one
  // set first is nearer the back.
  std::vector<ItemPtr> _list;
  // The keys of _list, index for index: removing a key scans these instead of visiting every
  // pending timer of every game.
  std::vector<int32_t> _listKeys;
  SimplePool<Item> _pool;
  std::vector<ItemPtr> _intervalList;
  std::vector<ItemPtr> _added;  // set while an update runs
  Item* _running = nullptr;
  bool _runningRemoved = false;
  bool _updating = false;
};
