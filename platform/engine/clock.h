#pragma once
// The one time source of the process: frame times and wall-clock stamps both read it, so a
// test that installs a ManualClock controls every notion of "now".
#include <atomic>
#include <cstdint>
#include <memory>

namespace t2::engine {

class IClock {
 public:
  virtual ~IClock() = default;
  // Microseconds since 1970-01-01 00:00 UTC. Must be callable from any thread.
  virtual int64_t NowMicros() const = 0;
};

// Wall time that never runs backwards: the system time at start plus a steady clock.
class SystemClock final : public IClock {
 public:
  SystemClock();
  int64_t NowMicros() const override;

 private:
  int64_t startWall_;
  int64_t startSteady_;
};

// Time that moves only when told to.
class ManualClock final : public IClock {
 public:
  explicit ManualClock(int64_t startMicros = 1'700'000'000'000'000) : now_(startMicros) {}
  int64_t NowMicros() const override { return now_.load(); }
  void SetMicros(int64_t micros) { now_.store(micros); }
  void AdvanceSeconds(double seconds) { now_.fetch_add(static_cast<int64_t>(seconds * 1e6 + 0.5)); }
  void AdvanceMillis(int64_t ms) { now_.fetch_add(ms * 1000); }

 private:
  std::atomic<int64_t> now_;
};

class Clock {
 public:
  static const IClock& Current();
  static int64_t NowMillis() { return Current().NowMicros() / 1000; }
  // Installs `clock` for the whole process (the wall-clock stamps of Util included); nullptr
  // goes back to the system clock.
  static void Use(std::shared_ptr<IClock> clock);
};

}  // namespace t2::engine
