#include "platform/engine/routine.h"

#include <utility>

namespace t2::engine {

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
