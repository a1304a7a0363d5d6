#pragma once
// Turns a grass obstacle half round for the UP side, whose camera looks from the other end, once
// the player's side is known.
#include <memory>

#include "platform/engine/component.h"

class GrassController : public t2::engine::Component {
 public:
  bool Inited() const { return _inited; }
  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnFrame() override;

 private:
  bool _inited = false;
};
