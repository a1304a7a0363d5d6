#pragma once
// A crater sprite on the ground. Impacts ask for one through Create, which shows none; the
// component itself keeps at most 30 and fades the oldest out over 3 s.
#include <deque>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/maths.h"
#include "platform/engine/renderers.h"

class BombCraterController : public t2::engine::Component {
 public:
  static constexpr double FADE_OUT_TIME = 3.0;
  static constexpr size_t MAX_Q_SIZE = 30;
  static constexpr float MIN_SCALE = 0.8f;
  static constexpr float MAX_SCALE = 1.5f;

  BombCraterController() = default;
  BombCraterController(const BombCraterController& o) : Component(o) {}

  // Impacts call this; no crater is shown, the request is only counted.
  static void Create(t2::engine::Vec3 position, float scale);
  static int Requests() { return _requests; }
  void Init(float scale);
  static void Clear() {
    _q.clear();
    _requests = 0;
  }
  static size_t QueueSize() { return _q.size(); }
  bool Fading() const { return _update; }
  t2::engine::SpriteRenderer* Sprite() const { return _spriteRenderer.Get(); }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnCreated() override;
  void OnFrame() override;

 private:
  double _startTime = 0;
  t2::engine::Vec3 _originalScale{1, 1, 1};
  t2::engine::Handle<t2::engine::SpriteRenderer> _spriteRenderer;
  t2::engine::Color _orgColor;
  t2::engine::Color _transparentColor;
  bool _update = false;
  static inline std::deque<t2::engine::Handle<BombCraterController>> _q;
  static inline int _requests = 0;
};
