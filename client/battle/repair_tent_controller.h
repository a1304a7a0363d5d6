#pragma once
// The repair tent's presenter: a bunker without weapon, turret or edge arrow, whose repair range
// only its own side sees.
#include <memory>

#include "client/battle/bunker_controller.h"

class RepairTentController : public BunkerController {
 public:
  void Init(const ioengine::Unit& unit, const ioengine::User* user) override;
  void ProcessAction(const ioengine::Action&) override {}

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  bool AssignFrom(const t2::engine::Component& o) override { return AssignOf(*this, o); }
};
