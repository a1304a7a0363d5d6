#pragma once
// Turns the scene's directional light once the player's side is known, so shadows fall the same
// way on the screen for either side.
#include "platform/engine/component.h"

class LightController : public t2::engine::Component {
 public:
  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  bool Inited() const { return _inited; }

 protected:
  void OnFrame() override;

 private:
  bool _inited = false;
};
