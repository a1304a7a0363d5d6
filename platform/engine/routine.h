#pragma once
// Resumable routines: a coroutine that a component runs over several frames. Inside one,
//   co_await NextFrame{};            // resume in the next frame's task phase
//   co_await WaitSeconds{0.5};       // engine (scaled) seconds; WaitSeconds{0.5, true} for unscaled
//   co_await WaitUntil{[&] { ... }}; // checked once per frame
//   co_await OtherRoutine();         // runs to its end first; its exception comes back here
// Write routines as member or free functions: a capturing lambda coroutine dangles.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace t2::engine {

struct NextFrame {};
struct WaitSeconds {
  double seconds = 0;
  bool unscaled = false;
};
struct WaitUntil {
  std::function<bool()> condition;
};

// What the scheduler knows about "now" when it advances a routine.
struct RoutineClock {
  int64_t frame = 0;
  double time = 0;          // scaled engine seconds
  double unscaledTime = 0;  // unscaled engine seconds
};

class Routine {
 public:
  struct promise_type;
  using HandleType = std::coroutine_handle<promise_type>;

  enum class WaitKind { None, Frame, Seconds, Until, Child };

  struct promise_type {
    WaitKind kind = WaitKind::None;
    double seconds = 0;
    bool unscaled = false;
    double due = 0;
    int64_t readyFrame = 0;
    std::function<bool()> condition;
    std::unique_ptr<Routine> child;
    std::exception_ptr error;

    // Routine frames come from per-size free lists, so starting one in a warmed frame allocates
    // nothing.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    Routine get_return_object() { return Routine(HandleType::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(WaitSeconds w);
    std::suspend_always await_transform(WaitUntil w);
    struct ChildAwaiter {
      promise_type* self;
      bool await_ready() const noexcept { return false; }
      void await_suspend(HandleType) const noexcept {}
      void await_resume() const;
    };
    ChildAwaiter await_transform(Routine child);
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool Valid() const { return static_cast<bool>(h_); }
  bool Done() const { return !h_ || h_.done(); }
  // The exception the routine ended with, if any.
  std::exception_ptr Error() const { return h_ ? h_.promise().error : nullptr; }
  // Resumes the routine when what it waits for has come; true once it has finished.
  bool Tick(const RoutineClock& now);

 private:
  explicit Routine(HandleType h) : h_(h) {}
  bool Ready(const RoutineClock& now);
  void Anchor(const RoutineClock& now);

  HandleType h_;
  bool started_ = false;
};

}  // namespace t2::engine
