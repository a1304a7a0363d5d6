#pragma once
// One soldier's animation rules: idle and run start at a random point of their loop, a shot
// finishes before idle comes back, run cuts a shot short, and a death clip is picked at random.
#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace t2::engine {
class AnimationPlayer;
}

class KinetraSoldier : public t2::engine::Component {
 public:
  static constexpr double FADE_DURATION = 0.1;
  // Idle and run start this far into their loop at most.
  static constexpr float RANDOM_START = 1.0f;

  // Clip names, set in the template (reload and throw are not played).
  std::string _idle, _run, _reload, _throw, _shoot, _death1, _death2, _death3;

  // "idle", "run", "attack" or "die"; anything else does nothing.
  void Play(const std::string& name);
  const std::string& LastRequested() const { return _name; }
  t2::engine::AnimationPlayer* Player() const;

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  bool AssignFrom(const t2::engine::Component& o) override { return AssignOf(*this, o); }

 protected:
  void OnCreated() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  bool Playing(const std::string& clip) const;
  void FadeIn(const std::string& clip, double fromSeconds);

  t2::engine::Handle<t2::engine::AnimationPlayer> _anim;
  std::string _name;
  // The shot clip runs; idle follows when it ends.
  bool _idleAfterShot = false;
};
