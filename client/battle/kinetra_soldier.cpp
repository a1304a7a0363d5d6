/*
 * Turns named requests into clip cross-fades on the animation player found among the owner's
 * children; without one, Play still records the name but nothing is shown. Play decides at once,
 * except that an idle asked for during a shot is left to OnFrame, which brings it in once the shot
 * clip has ended.
 */
#include "client/battle/kinetra_soldier.h"

#include "platform/engine/object.h"
#include "platform/engine/playback.h"
#include "platform/engine/random.h"

using t2::engine::AnimationPlayer;
using t2::engine::EngineRandom;

void KinetraSoldier::OnCreated() {
  if (AnimationPlayer* a = Owner().GetInChildren<AnimationPlayer>(true)) _anim = a->RefAs<AnimationPlayer>();
}

AnimationPlayer* KinetraSoldier::Player() const { return _anim.Get(); }

void KinetraSoldier::OnFirstFrame() { Play("idle"); }

void KinetraSoldier::OnFrame() {
  // The flag drops before Play, so the return to idle is asked for once per shot.
  if (!_idleAfterShot || Playing(_shoot)) return;
  _idleAfterShot = false;
  Play("idle");
}

bool KinetraSoldier::Playing(const std::string& clip) const {
  const AnimationPlayer* a = _anim.Get();
  return a && a->IsPlaying(clip);
}

void KinetraSoldier::FadeIn(const std::string& clip, double fromSeconds) {
  if (AnimationPlayer* a = _anim.Get()) a->CrossFade(clip, FADE_DURATION, fromSeconds);
}

void KinetraSoldier::Play(const std::string& name) {
  if (name == "idle") {
    _name = name;
    if (Playing(_shoot) || Playing(_idle)) return;
    FadeIn(_idle, EngineRandom::Range(0.0f, RANDOM_START));
  } else if (name == "run") {
    _name = name;
    _idleAfterShot = false;
    if (Playing(_run)) return;
    FadeIn(_run, EngineRandom::Range(0.0f, RANDOM_START));
  } else if (name == "attack") {
    _name = name;
    if (Playing(_shoot)) return;
    FadeIn(_shoot, 0);
    _idleAfterShot = true;
  } else if (name == "die") {
    _name = name;
    _idleAfterShot = false;
    const int r = EngineRandom::Range(0, 9);
    // A draw of 0 to 2 takes _death1, 3 to 5 _death2 and anything higher _death3.
    const std::string& clip = r <= 2 ? _death1 : r <= 5 ? _death2 : _death3;
    if (Playing(clip)) return;
    FadeIn(clip, 0);
  }
}
