#pragma once
// Switches its object off once it has been on for its life time.
#include "platform/engine/component.h"

class TimedObject : public t2::engine::Component {
 public:
  TimedObject() = default;
  explicit TimedObject(float lifeTime) : _lifeTime(lifeTime) {}

  void Activate();
  float LifeTime() const { return _lifeTime; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnEnabled() override;
  void OnFrame() override;

 private:
  float _lifeTime = 2;
  double _startTime = 0;
};
