#pragma once
// A player's queued input frames and the small jitter buffer they pass through: a backlog
// above the buffer depth is drained at once, otherwise two frames a tick are taken; ticks
// that find no frame deepen the buffer. The queue is bounded against flooding clients.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/units/user_input.h"

class InputJitterBuffer {
 public:
  // Far above what the buffer ever holds in play (a few frames); 12.8 s of input at 20 Hz.
  static constexpr size_t MAX_QUEUED = 256;
  static constexpr int32_t MAX_BUFFERING = 4;
  static constexpr int32_t BUFFERING_STEP = 2;
  static constexpr int32_t DELAYS_PER_STEP = 10;
  static constexpr size_t FRAMES_PER_TICK = 2;

  InputJitterBuffer();

  void Clear();
  // Queues one frame; false (the frame is dropped) when the queue is full.
  bool Push(const UserInput& input);
  // This tick's take: the newest frame taken goes to `last`; false when the queue was empty.
  bool Take(UserInput& last);

  size_t Size() const { return _count; }
  int32_t BufferingCount() const { return _bufferingCount; }
  int32_t DelayOccurrence() const { return _delayOccurrence; }

 private:
  std::vector<UserInput> _ring;
  size_t _head = 0;
  size_t _count = 0;
  int32_t _delayOccurrence = 0;
  int32_t _bufferingCount = 0;
};
