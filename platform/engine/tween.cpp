/*
 * Advances timed moves and delayed calls held in one vector. Adding a tween only queues it; Run,
 * called with the current frame time, moves the targets, fires completion calls and finally
 * removes what has ended. Killing merely marks a tween as done, which keeps the vector's indexes
 * valid when a completion call kills tweens in the middle of Run.
 */
#include "platform/engine/tween.h"

#include <cmath>
#include <exception>

#include "net/log.h"
#include "platform/engine/object.h"

namespace t2::engine {

float Evaluate(Ease ease, float t) {
  t = Clamp01(t);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    // Overshoots before settling: t = 0.5 gives about 1.09, and t = 1 gives exactly 1.
    case Ease::OutBack: {
      const float c1 = 1.70158f, c3 = c1 + 1;
      return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    }
  }
  return t;
}

TweenId Tweens::Add(Tween t) {
  t.id = next_++;
  // Time counts from the latest Run, not from the moment of the call.
  t.start = now_;
  tweens_.push_back(std::move(t));
  return tweens_.back().id;
}

TweenId Tweens::DelayedCall(double delay, std::function<void()> fn, ObjectRef owner) {
  Tween t;
  t.duration = delay;
  t.onComplete = std::move(fn);
  t.target = owner;
  t.hasTarget = !owner.IsNull();
  t.started = true;
  return Add(std::move(t));
}

TweenId Tweens::Move(Object& target, Vec3 to, double duration, Ease ease, std::function<void()> onComplete) {
  Tween t;
  t.target = target.Ref();
  t.hasTarget = true;
  t.move = true;
  t.to = to;
  t.duration = duration;
  t.ease = ease;
  t.onComplete = std::move(onComplete);
  return Add(std::move(t));
}

TweenId Tweens::MoveLocal(Object& target, Vec3 to, double duration, Ease ease, std::function<void()> onComplete) {
  const TweenId id = Move(target, to, duration, ease, std::move(onComplete));
  // Relies on Add having just appended the tween at the back.
  tweens_.back().local = true;
  return id;
}

void Tweens::Apply(Tween& t, float progress) {
  Object* o = t.target.Get();
  if (!o || t.duration < 0) return;
  // The start position is taken at the first step rather than when the tween is added, so movement
  // in between is respected.
  if (!t.started) {
    t.started = true;
    t.from = t.local ? o->LocalPosition() : o->Position();
  }
  // Unclamped so that the overshoot of OutBack survives.
  const Vec3 p = Vec3::LerpUnclamped(t.from, t.to, Evaluate(t.ease, progress));
  if (t.local) o->SetLocalPosition(p);
  else o->SetPosition(p);
}

void Tweens::Kill(TweenId id, bool complete) {
  for (Tween& t : tweens_) {
    if (t.id != id || t.done) continue;
    // Marked before the completion call, so a nested Kill of the same id finds nothing left to do.
    // The loop must end after that call, because it may add tweens and move the vector.
    t.done = true;
    if (complete) {
      if (t.hasTarget && !t.target) return;
      if (t.move) Apply(t, 1);
      if (auto fn = std::move(t.onComplete)) fn();
    }
    return;
  }
}

void Tweens::KillAll(const Object& target) {
  for (Tween& t : tweens_)
    if (t.target == target.Ref()) t.done = true;
}

bool Tweens::IsActive(TweenId id) const {
  for (const Tween& t : tweens_)
    if (t.id == id) return !t.done;
  return false;
}

void Tweens::Run(const FrameTime& time) {
  now_ = time.time;
  // Tweens added by completion calls lie beyond this count and wait for the next Run.
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    Tween& t = tweens_[i];
    if (t.done) continue;
    // hasTarget tells a call that never had an owner from one whose owner is gone.
    if (t.hasTarget && !t.target) {
      t.done = true;
      continue;
    }
    const double elapsed = now_ - t.start;
    // The small tolerance keeps rounding in the time subtraction from delaying the end by a frame.
    const bool finished = elapsed + 1e-9 >= t.duration;
    if (t.move) Apply(t, t.duration <= 0 ? 1.0f : static_cast<float>(elapsed / t.duration));
    if (!finished) continue;
    t.done = true;
    // Moved into a local because the running function must not live in a vector that its own call
    // may reallocate.
    std::function<void()> fn = std::move(t.onComplete);
    if (!fn) continue;
    try {
      fn();  // may add tweens, which moves the vector: `t` is not used after this
    } catch (const std::exception& e) {
      Log::Error(std::string("exception in a tween: ") + e.what());
    }
  }
  std::erase_if(tweens_, [](const Tween& t) { return t.done; });
}

}  // namespace t2::engine
