#pragma once
// A shown reward whose item can fly to its balance in the lobby (the reward windows' entries).
#include "backend/lobby_enums.h"

class TrailSource {
 public:
  virtual ~TrailSource() = default;
  virtual ItemType TrailItemType() const = 0;
};
