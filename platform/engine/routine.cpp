#include "platform/engine/routine.h"

#include <array>
#include <new>
#include <utility>

namespace t2::engine {

namespace {

// Frames are sized in 64-byte classes up to 4 KiB; a freed one waits, linked through its first
// bytes, for the next routine of its class on the same thread. Larger frames go to the heap.
// Under the address sanitizer every frame goes to the heap, so it still sees each one's end.
constexpr std::size_t FRAME_CLASS = 64;
constexpr std::size_t FRAME_CLASSES = 64;

struct FreeFrame {
  FreeFrame* next;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool RECYCLE_FRAMES = false;
#else
constexpr bool RECYCLE_FRAMES = true;
#endif

std::array<FreeFrame*, FRAME_CLASSES>& FreeFrames() {
  thread_local std::array<FreeFrame*, FRAME_CLASSES> lists{};
  return lists;
}

std::size_t FrameClass(std::size_t size) { return (size + FRAME_CLASS - 1) / FRAME_CLASS; }

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  const std::size_t c = FrameClass(size);
  if (!RECYCLE_FRAMES || c == 0 || c > FRAME_CLASSES) return ::operator new(size);
  FreeFrame*& head = FreeFrames()[c - 1];
  if (FreeFrame* f = head) {
    head = f->next;
    return f;
  }
  return ::operator new(c * FRAME_CLASS);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  const std::size_t c = FrameClass(size);
  if (!RECYCLE_FRAMES || c == 0 || c > FRAME_CLASSES) return ::operator delete(frame);
  FreeFrame*& head = FreeFrames()[c - 1];
  head = new (frame) FreeFrame{head};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
  kind = WaitKind::Frame;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
  kind = WaitKind::Seconds;
  seconds = w.seconds;
  unscaled = w.unscaled;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
  kind = WaitKind::Until;
  condition = std::move(w.condition);
  return {};
}

Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine c) {
  kind = WaitKind::Child;
  child = std::make_unique<Routine>(std::move(c));
  return {this};
}

void Routine::promise_type::ChildAwaiter::await_resume() const {
  std::unique_ptr<Routine> done = std::move(self->child);
  if (done && done->Error()) std::rethrow_exception(done->Error());
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = std::exchange(o.h_, {});
    started_ = o.started_;
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

bool Routine::Ready(const RoutineClock& now) {
  promise_type& p = h_.promise();
  switch (p.kind) {
    case WaitKind::None: return true;
    case WaitKind::Frame: return now.frame >= p.readyFrame;
    case WaitKind::Seconds: return (p.unscaled ? now.unscaledTime : now.time) + 1e-9 >= p.due;
    case WaitKind::Until: return !p.condition || p.condition();
    case WaitKind::Child: return !p.child || p.child->Tick(now);
  }
  return true;
}

void Routine::Anchor(const RoutineClock& now) {
  promise_type& p = h_.promise();
  if (p.kind == WaitKind::Frame) p.readyFrame = now.frame + 1;
  if (p.kind == WaitKind::Seconds) p.due = (p.unscaled ? now.unscaledTime : now.time) + p.seconds;
}

bool Routine::Tick(const RoutineClock& now) {
  if (!h_ || h_.done()) return true;
  if (started_ && !Ready(now)) return false;
  started_ = true;
  for (;;) {
    h_.promise().kind = WaitKind::None;
    h_.resume();
    if (h_.done()) return true;
    Anchor(now);
    promise_type& p = h_.promise();
    // A child starts at once; when it ends without waiting, the parent goes on in the same tick.
    if (p.kind == WaitKind::Child && p.child->Tick(now)) continue;
    return false;
  }
}

}  // namespace t2::engine
