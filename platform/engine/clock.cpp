#include "platform/engine/clock.h"

#include "core/util.h"

#include <chrono>
#include <mutex>
#include <vector>

namespace t2::engine {

namespace {

int64_t WallMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}
int64_t SteadyMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

std::mutex& ClockLock() {
  static std::mutex m;
  return m;
}
// The installed clock is kept alive here; readers on other threads take a copy of the pointer.
std::shared_ptr<IClock>& Slot() {
  static std::shared_ptr<IClock> clock = std::make_shared<SystemClock>();
  return clock;
}

}  // namespace

SystemClock::SystemClock() : startWall_(WallMicros()), startSteady_(SteadyMicros()) {}

int64_t SystemClock::NowMicros() const { return startWall_ + (SteadyMicros() - startSteady_); }

const IClock& Clock::Current() {
  // Returned by reference: a clock replaced while another thread reads it stays alive until the
  // process ends, because replaced clocks are parked rather than destroyed.
  std::lock_guard lock(ClockLock());
  return *Slot();
}

void Clock::Use(std::shared_ptr<IClock> clock) {
  static std::vector<std::shared_ptr<IClock>> parked;
  const bool manual = clock != nullptr;
  {
    std::lock_guard lock(ClockLock());
    parked.push_back(Slot());
    Slot() = manual ? std::move(clock) : std::make_shared<SystemClock>();
  }
  // Wall-clock stamps follow the same clock; the system clock needs no relay.
  if (manual) Util::SetClock([] { return Clock::NowMillis(); });
  else Util::SetClock({});
}

}  // namespace t2::engine
