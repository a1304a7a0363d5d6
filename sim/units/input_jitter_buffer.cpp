/*
 * Keeps input frames in a fixed ring: Push writes behind the newest, Take removes from the head,
 * and empty ticks raise the depth that Take leaves queued.
 */
#include "sim/units/input_jitter_buffer.h"

#include <algorithm>

InputJitterBuffer::InputJitterBuffer() : _ring(MAX_QUEUED) {}

void InputJitterBuffer::Clear() {
  _head = 0;
  _count = 0;
  _delayOccurrence = 0;
  _bufferingCount = 0;
}

bool InputJitterBuffer::Push(const UserInput& input) {
  if (_count == MAX_QUEUED) return false;
  _ring[(_head + _count) % MAX_QUEUED] = input;
  ++_count;
  return true;
}

bool InputJitterBuffer::Take(UserInput& last) {
  if (_count == 0) {
    // The depth only grows: a link that stalled once is likely to stall again.
    if (++_delayOccurrence >= DELAYS_PER_STEP) {
      // Empty ticks add up even when successful takes lie between them.
      _delayOccurrence = 0;
      _bufferingCount = std::min(_bufferingCount + BUFFERING_STEP, MAX_BUFFERING);
    }
    return false;
  }
  size_t depth = static_cast<size_t>(_bufferingCount);
  // At depth 2, seven queued frames give up five; with two queued, n is 0 and both go.
  size_t n = _count > depth ? _count - depth : 0;
  if (n == 0) n = std::min(_count, FRAMES_PER_TICK);
  last = _ring[(_head + n - 1) % MAX_QUEUED];
  _head = (_head + n) % MAX_QUEUED;
  _count -= n;
  return true;
}
