#pragma once
// A bunker with a fixed firing arc: it engages only targets within 55 degrees of its facing.
#include "sim/units/npc_bunker_unit.h"

class NpcBunkerUnit2 : public NpcBunkerUnit {
 public:
  static constexpr int32_t D55 = 5500;

  // The direction to the candidate lies within the arc around the hull rotation.
  bool CheckAngle(const BaseUnit& candidate) const;

 protected:
  bool AcceptTarget(const BaseUnit& candidate) const override { return CheckAngle(candidate); }
  GiveFn PoolGiver() const override;
};
