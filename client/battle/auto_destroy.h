#pragma once
// Destroys its object three seconds after its first frame.
#include "platform/engine/component.h"

class AutoDestroy : public t2::engine::Component {
 public:
  static constexpr double DELAY = 3.0;
  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnFirstFrame() override;
};
