/*
 * Computes one tick of driving in whole numbers, with angles in hundredths of a degree. Drive
 * first moves the hull by stick or coasting, then aims, then couples turret and hull. That order
 * matters, because Couple needs the final hull rotation and the turret's offset from before the
 * tick. Nothing is kept between calls except what the caller holds in State.
 */
#include "sim/units/unit_motion.h"

#include <algorithm>

#include "core/math.h"
#include "core/tile.h"

int32_t UnitMotion::GetRotationToTarget(int32_t curY, int32_t toY, int32_t rotateSpeed, bool& done) {
  int32_t d = t2::Math::Abs(curY - toY);
  int32_t e = d <= t2::Math::D180 ? d : t2::Math::D360 - d;
  int32_t step = std::min(e, rotateSpeed);
  // A difference equal to rotateSpeed is fully turned by this step, yet done becomes true only on
  // the next call.
  done = e < rotateSpeed;
  // Turning from 35000 to 1000 gives d 34000 and e 2000; the second case applies, so the step is
  // positive and passes through 0.
  bool increase = (toY > curY && d <= t2::Math::D180) || (toY < curY && d > t2::Math::D180);
  return increase ? step : -step;
}

int32_t UnitMotion::Rotate(int32_t rotation, int32_t step) {
  int32_t r = rotation + step;
  // One correction is enough only while the step is no larger than a full circle: 35800 plus 500
  // becomes 300.
  if (r < 0) {
    r += t2::Math::D360;
  } else if (r >= t2::Math::D360) {
    r -= t2::Math::D360;
  }
  return r;
}

int32_t UnitMotion::Wrap(int32_t rotation) { return t2::Math::WrapTo360(rotation); }

int32_t UnitMotion::AimDistance(int32_t range, int32_t magnitudeHistory) {
  // A magnitude of 120 gives (12000 - 4000) / 160 = 50, half the range.
  return t2::Math::Lerp(0, range, (magnitudeHistory * 100 - SKILL_DEAD_ZONE * 100) / 160);
}

int32_t UnitMotion::FireConeRotation(int32_t rotation, int32_t fireAngle, int index) {
  switch (index) {
    case 1: return Wrap(rotation + fireAngle / 4);
    case 2: return Wrap(rotation - fireAngle / 4);
    case 3: return Wrap(rotation + fireAngle / 2);
    // Wrapping matters near 0: rotation 500 with angle 4000 gives -1500, which becomes 34500.
    case 4: return Wrap(rotation - fireAngle / 2);
    default: return Wrap(rotation);
  }
}

void UnitMotion::Drive(const Params& params, const Input& input, State& state) {
  const int32_t h0 = state.rotation;
  const int32_t t0 = state.turretRotation;
  bool driven = false;
  // INVALID_DIRECTION lies above a full circle, so a held stick without a direction counts as
  // released.
  if (input.moveDown && input.moveDirection <= t2::Math::D360) {
    driven = true;
    if (params.forceStop) {
      Coast(params, state);
    } else {
      DriveStick(params, input, state);
    }
  } else {
    Coast(params, state);
  }
  bool aimed = Aim(params, input, driven, state);
  Couple(params, aimed, t0 - h0, state);
}

void UnitMotion::DriveStick(const Params& params, const Input& input, State& state) {
  state.moving = true;
  int32_t target = input.moveDirection;
  int32_t sign = 1;
  bool reverse = false;
  if (params.reverse && t2::Math::AngleDiffAbs(state.rotation, input.moveDirection) > REVERSE_ANGLE) {
    // With the hull at 0 and the stick at 17000, the target becomes 35000: the hull turns by at
    // most 1000 and the negative sign drives it backwards.
    target = Wrap(input.moveDirection + t2::Math::D180);
    sign = -1;
    reverse = true;
  }
  if (reverse == state.lastReverseDown) {
    if (state.curSpeed < params.speed) {
      state.curSpeed = std::min(state.curSpeed + params.accel, params.speed);
    } else if (state.curSpeed > params.speed) {
      state.curSpeed = std::max(state.curSpeed - params.accel, params.speed);
    }
  } else {
    // Changing between forward and reverse costs a tick at zero speed; lastReverseDown is updated
    // below, so acceleration starts on the next one.
    state.curSpeed = 0;
  }
  bool done = false;
  state.rotation = Rotate(state.rotation, GetRotationToTarget(state.rotation, target, params.rotateSpeed, done));
  state.speed.SetByRotation(state.rotation, sign * state.curSpeed);
  state.lastReverseDown = reverse;
}

void UnitMotion::Coast(const Params& params, State& state) {
  if (state.curSpeed <= 0) {
    state.moving = false;
    return;
  }
  state.moving = true;
  // The tick that brings the speed to 0 still reports moving, with no displacement; moving turns
  // false one tick later.
  state.curSpeed = std::max(state.curSpeed - params.accel, 0);
  state.speed.SetByRotation(state.rotation, state.curSpeed * (state.lastReverseDown ? -1 : 1));
}

bool UnitMotion::Aim(const Params& params, const Input& input, bool driven, State& state) {
  if (!input.attackDown || input.attackDirection > t2::Math::D360) return false;
  bool done = false;
  if (params.canRotateTurret) {
    state.turretRotation = Rotate(
        state.turretRotation,
        GetRotationToTarget(state.turretRotation, input.attackDirection, params.rotateSpeed, done));
    return true;
  }
  // The hull aims only when the move stick leaves it free, so steering takes precedence.
  if (!driven && !params.forceStop && params.canRotateHull) {
    state.rotation =
        Rotate(state.rotation, GetRotationToTarget(state.rotation, input.attackDirection, params.rotateSpeed, done));
  }
  // False even after a hull turn, so that Couple carries the turret along.
  return false;
}

void UnitMotion::Couple(const Params& params, bool aimed, int32_t offset, State& state) {
  if (state.moving) {
    if (!aimed) {
      // The offset keeps the turret's angle to the hull: hull 1000 and turret 3000 give 2000, so a
      // hull turned to 1300 puts the turret at 3300.
      state.turretRotation = Wrap(state.rotation + offset);
    } else if (params.turretType == 0) {
      state.turretRotation = state.rotation;
    }
  } else if (params.turretType == 0) {
    if (aimed) {
      // With turret type 0 the two share one rotation: standing, the hull follows the aim, while
      // in motion the turret follows the hull.
      state.rotation = state.turretRotation;
    } else {
      state.turretRotation = state.rotation;
    }
  } else if (!aimed) {
    state.turretRotation = Wrap(state.rotation + offset);
  }
}

void UnitMotion::ApplyClosedSides(const t2::Tile& tile, const t2::Vector& pos, t2::Vector& speed) {
  const t2::Vector& centre = tile.Pos();
  // Each axis is handled alone, so a unit stopped by a closed side can still slide along it. A
  // position exactly on the centre counts as the left and lower half.
  if (pos._x <= centre._x) {
    if (tile.ClosedLeft() && speed._x < 0) speed._x = 0;
  } else if (tile.ClosedRight() && speed._x > 0) {
    speed._x = 0;
  }
  if (pos._y <= centre._y) {
    if (tile.ClosedDown() && speed._y < 0) speed._y = 0;
  } else if (tile.ClosedUp() && speed._y > 0) {
    speed._y = 0;
  }
}
