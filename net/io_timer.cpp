/*
 * Keeps pending timers sorted with the next due at the back, where Update pops them one by one.
 * During an update, new timers wait in _added and repeating ones that have run wait in
 * _intervalList; FinishUpdate then merges both into _list. _listKeys mirrors _list, so both must
 * change together at the same index.
 */
#include "net/io_timer.h"

#include <algorithm>

#include "core/util.h"

int32_t IoTimer::GetKey() { return _uniqueInt.Acquire(); }

void IoTimer::SetTimer(int32_t key, int64_t delay, Callback callback) {
  Set(key, delay, false, std::move(callback));
}

void IoTimer::SetInterval(int32_t key, int64_t delay, Callback callback) {
  Set(key, delay, true, std::move(callback));
}

void IoTimer::Set(int32_t key, int64_t delay, bool interval, Callback callback) {
  Add(key, Util::GetTimestamp(), delay, interval, std::move(callback));
}

void IoTimer::SetTimerFrom(int32_t key, int64_t start, int64_t delay, Callback callback) {
  Add(key, start, delay, false, std::move(callback));
}

void IoTimer::Add(int32_t key, int64_t start, int64_t delay, bool interval, Callback callback) {
  ItemPtr item = _pool.Acquire();
  item->_key = key;
  item->_startTimestamp = start;
  item->_delay = delay;
  item->_interval = interval;
  item->_callback = std::move(callback);
  if (_updating) _added.push_back(std::move(item));
  else Insert(std::move(item));
}

void IoTimer::Insert(ItemPtr item) {
  const int64_t due = item->Timestamp();
  // The strict comparison puts a new item in front of its equals: with due times 300, 200, 100, a
  // new 200 lands at index 1, so the older 200 runs first.
  const auto at =
      std::partition_point(_list.begin(), _list.end(), [due](const ItemPtr& other) { return other->Timestamp() > due; });
  // Done before the insert into _list, which invalidates `at` and moves the item away.
  _listKeys.insert(_listKeys.begin() + (at - _list.begin()), item->_key);
  _list.insert(at, std::move(item));
}

void IoTimer::Recycle(ItemPtr item) {
  item->_callback = nullptr;  // drop what the callback holds
  _pool.Release(std::move(item));
}

void IoTimer::Remove(int32_t key) {
  // Walking backwards keeps the indices still to be visited valid after an erase.
  for (size_t i = _listKeys.size(); i-- > 0;) {
    if (_listKeys[i] != key) continue;
    ItemPtr item = std::move(_list[i]);
    _list.erase(_list.begin() + static_cast<std::ptrdiff_t>(i));
    _listKeys.erase(_listKeys.begin() + static_cast<std::ptrdiff_t>(i));
    Recycle(std::move(item));
  }
  for (std::vector<ItemPtr>* list : {&_intervalList, &_added}) {
    for (size_t i = list->size(); i-- > 0;) {
      if ((*list)[i]->_key != key) continue;
      ItemPtr item = std::move((*list)[i]);
      list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
      Recycle(std::move(item));
    }
  }
  // The running item is in none of the lists; the flag makes Update recycle it instead of
  // re-arming it.
  if (_running != nullptr && _running->_key == key) _runningRemoved = true;
  _uniqueInt.Release(key);
}

size_t IoTimer::PendingCount(int32_t key) const {
  const auto has_key = [key](const ItemPtr& item) { return item->_key == key; };
  return static_cast<size_t>(std::count_if(_list.begin(), _list.end(), has_key) +
                             std::count_if(_added.begin(), _added.end(), has_key));
}

void IoTimer::Update(int64_t timestamp) {
  _intervalList.clear();
  _updating = true;
  while (!_list.empty() && timestamp >= _list.back()->Timestamp()) {
    ItemPtr item = std::move(_list.back());
    _list.pop_back();
    _listKeys.pop_back();
    _running = item.get();
    _runningRemoved = false;
    try {
      item->_callback();
    } catch (...) {
      _running = nullptr;
      // A repeating timer stays armed even when its callback throws, and due timers not yet run
      // stay in _list for the next update.
      if (item->_interval && !_runningRemoved) _intervalList.push_back(std::move(item));
      else Recycle(std::move(item));
      FinishUpdate(timestamp);
      throw;
    }
    _running = nullptr;
    if (item->_interval && !_runningRemoved) _intervalList.push_back(std::move(item));
    else Recycle(std::move(item));
  }
  FinishUpdate(timestamp);
}

void IoTimer::FinishUpdate(int64_t timestamp) {
  _updating = false;
  for (ItemPtr& item : _intervalList) {
    // Re-arming counts from this update, so missed periods are not caught up: due at 100 with
    // delay 50 but run at 130, it is next due at 180.
    item->_startTimestamp = timestamp;
    Insert(std::move(item));
  }
  _intervalList.clear();
  for (ItemPtr& item : _added) Insert(std::move(item));
  _added.clear();
}
