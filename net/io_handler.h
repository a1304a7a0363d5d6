// A member of the loop: updated with the tick's timestamp at the start of every game tick.
#pragma once

#include <cstdint>

class IoHandler {
 public:
  virtual ~IoHandler() = default;
  // `timestamp`: Unix milliseconds of the tick.
  virtual void Update(int64_t timestamp) = 0;
};
