#pragma once
// Tweens: delayed calls and eased moves that the world advances in its task phase. A tween whose
// object is destroyed ends quietly, without its completion call.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/frame_time.h"
#include "platform/engine/handle.h"
#include "platform/engine/maths.h"

namespace t2::engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InOutSine, OutBack };

float Evaluate(Ease ease, float t);

using TweenId = uint64_t;

class Tweens {
 public:
  // `owner` (optional) ties the call to an object: it is dropped when the object is destroyed.
  TweenId DelayedCall(double delay, std::function<void()> fn, ObjectRef owner = {});
  TweenId Move(Object& target, Vec3 to, double duration, Ease ease = Ease::Linear,
               std::function<void()> onComplete = {});
  TweenId MoveLocal(Object& target, Vec3 to, double duration, Ease ease = Ease::Linear,
                    std::function<void()> onComplete = {});
  // Ends the tween; with `complete` it jumps to its end and runs its completion call.
  void Kill(TweenId id, bool complete = false);
  void KillAll(const Object& target);
  bool IsActive(TweenId id) const;
  size_t Count() const { return tweens_.size(); }

  void Run(const FrameTime& time);

 private:
  struct Tween {
    TweenId id = 0;
    ObjectRef target;
    bool hasTarget = false;
    bool local = false;
    bool move = false;
    bool started = false;
    Vec3 from, to;
    double start = 0, duration = 0;
    Ease ease = Ease::Linear;
    std::function<void()> onComplete;
    bool done = false;
  };
  TweenId Add(Tween t);
  void Apply(Tween& t, float progress);

  std::vector<Tween> tweens_;
  TweenId next_ = 1;
  double now_ = 0;
};

}  // namespace t2::engine
