#pragma once
// The process-wide holder of the static tables and the signed-in player record.

#include "backend/static_data.h"
#include "backend/user.h"

struct Global {
  static StaticData Static;  // rebuilt by every version check
  static ::User User;        // replaced whole only by a sign-in

  // Back to a fresh process state (tests, and a return to start-up).
  static void Reset();
};
