#pragma once
// Movement, turning and aiming rules of a player's vehicle, free of any game state so that
// the server and the client's prediction of its own unit compute the same integers.
#include <cstdint>

#include "core/vector.h"

namespace t2 {
class Tile;
}

class UnitMotion {
 public:
  static constexpr int32_t INVALID_DIRECTION = 65535;
  // A move stick further than this from the hull drives a reversible unit backwards.
  static constexpr int32_t REVERSE_ANGLE = 13500;
  static constexpr int32_t MAX_MAGNITUDE = 200;
  static constexpr int32_t SKILL_DEAD_ZONE = 40;

  // Signed step (at most rotateSpeed) that turns curY toward toY the short way round;
  // done when the remaining difference was smaller than one step.
  static int32_t GetRotationToTarget(int32_t curY, int32_t toY, int32_t rotateSpeed, bool& done);
  // Adds a signed step and wraps once into 0..35999.
  static int32_t Rotate(int32_t rotation, int32_t step);
  static int32_t Wrap(int32_t rotation);

  // Distance of an aimed throw: magnitude 40 or less lands on the thrower, 200 at full range.
  static int32_t AimDistance(int32_t range, int32_t magnitudeHistory);
  // Rotation of fire-cone ray i (0 centre, 1 +angle/4, 2 -angle/4, 3 +angle/2, 4 -angle/2).
  static int32_t FireConeRotation(int32_t rotation, int32_t fireAngle, int index);
  static constexpr int FIRE_CONE_RAYS = 5;

  // Stat values and effect-adjusted speeds of one unit.
  struct Params {
    int32_t speed = 0;
    int32_t accel = 0;
    int32_t rotateSpeed = 0;
    int32_t turretType = 0;
    bool reverse = false;
    bool forceStop = false;
    bool canRotateTurret = false;
    bool canRotateHull = false;
  };
  // The last consumed stick input.
  struct Input {
    bool moveDown = false;
    int32_t moveDirection = INVALID_DIRECTION;
    bool attackDown = false;
    int32_t attackDirection = INVALID_DIRECTION;
  };
  // What one tick of driving changes.
  struct State {
    int32_t rotation = 0;
    int32_t turretRotation = 0;
    int32_t curSpeed = 0;
    bool lastReverseDown = false;
    bool moving = false;
    t2::Vector speed;
  };

  // One tick of the server's driving model: accelerate, turn the hull toward the stick
  // (or reverse), coast when released, aim the turret or hull, couple the turret to the hull.
  // Leaves the displacement of the tick in state.speed (unchanged when not moving).
  static void Drive(const Params& params, const Input& input, State& state);

  // Zeroes the parts of speed that would cross a closed side of the tile from the half of
  // the tile the position is in.
  static void ApplyClosedSides(const t2::Tile& tile, const t2::Vector& pos, t2::Vector& speed);

 private:
  static void DriveStick(const Params& params, const Input& input, State& state);
  static void Coast(const Params& params, State& state);
  static bool Aim(const Params& params, const Input& input, bool driven, State& state);
  static void Couple(const Params& params, bool aimed, int32_t offset, State& state);
};
