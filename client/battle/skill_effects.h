#pragma once
// The pooled effects of the sandbag and quick-reload skills: they keep to their unit each late
// frame and go back to the pool when the skill's time is over or the unit is gone.
#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace t2::engine {
class Object;
}

// Shared by both: the unit followed, the time it lasts, the return to the pool.
class FollowingSkillEffect : public t2::engine::Component {
 public:
  int32_t FollowObjId() const { return _followObjId; }
  float Duration() const { return _duration; }

 protected:
  FollowingSkillEffect() = default;
  FollowingSkillEffect(const FollowingSkillEffect& o) : Component(o) {}
  void Start(int32_t unitId, t2::engine::Object& unit, float duration);
  // The unit to follow this late frame; null once the effect went back to the pool.
  t2::engine::Object* Follow();
  void OnCreated() override { _tr = OwnerRef(); }
  void OnDisabled() override { _followObj = {}; }

  t2::engine::ObjectRef _tr;
  float _duration = 0;
  double _startTime = 0;
  t2::engine::ObjectRef _followObj;
  int32_t _followObjId = 0;
};

class SandbagEffectController : public FollowingSkillEffect {
 public:
  static constexpr float SHORT_DIST = 0.65f;
  static constexpr float LONG_DIST = 0.75f;

  SandbagEffectController() = default;
  SandbagEffectController(const SandbagEffectController& o) : FollowingSkillEffect(o) {}

  // A pooled "SandbagEffect" on the unit; null when the template or the pool is missing.
  static SandbagEffectController* Create(int32_t unitId, t2::engine::Object& unit);
  static bool IsLongDist(int32_t unitId) { return unitId >= 37 && unitId <= 39; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnLateFrame() override;
};

// Nothing in the battle makes one; kept complete for the skill's template.
class QuickReloadEffectController : public FollowingSkillEffect {
 public:
  static constexpr float HEIGHT = 0.3f;

  QuickReloadEffectController() = default;
  QuickReloadEffectController(const QuickReloadEffectController& o) : FollowingSkillEffect(o) {}

  static QuickReloadEffectController* Create(int32_t unitId, t2::engine::Object& unit);

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnLateFrame() override;
};
