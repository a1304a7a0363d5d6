#pragma once
// The two unit states that presenters buffer: one from a snapshot (server state) and one the
// own unit's presenter predicted locally under a request's sequence number.
#include <cstdint>

#include "platform/engine/maths.h"

struct UnitUpdate {
  uint32_t _seq = 0;  // the last input the server consumed from this client
  t2::engine::Vec3 _pos;
  t2::engine::Quat _rot;
  t2::engine::Quat _turRot;
  uint8_t _hp = 0;  // 0..31
  uint16_t _state = 0;
  uint8_t _skillPer1 = 0;  // 0..15
  uint8_t _skillPer2 = 0;
  int64_t _ts = 0;  // server ms
};

struct LocalUpdate {
  uint32_t _seq = 0;
  t2::engine::Vec3 _pos;
  t2::engine::Quat _rot;
  t2::engine::Quat _turRot;
};
