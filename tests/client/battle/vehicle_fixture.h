#pragma once
// The own vehicle on the scripted server end: one snapshot makes its presenter, the move stick is
// held through the session's Joystick, frames run at a chosen rate, and later snapshots carry
// the state bits and skill actions a case needs.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "battle_fixture.h"
#include "client/battle/joystick.h"
#include "client/battle/turret_vehicle_controller.h"
#include "sim/data/game_impl.h"

namespace t2::test {

class VehicleTest : public BattleTest {
 protected:
  static constexpr uint16_t ME = 5;
  // A sequence number no prediction carries, so these snapshots correct nothing.
  static constexpr uint32_t NO_MATCH = 60000;

  void StartVehicle(zorvo::UID uid = zorvo::UID::U_Greyhound, zorvo::SID sid1 = zorvo::SID::NONE,
                    zorvo::SID sid2 = zorvo::SID::NONE) {
    MatchInfo::InitLocal(zorvo::GAME_MODE::IO, uid, sid1, sid2);
    IoServerLocal::IsLocalMode = false;
    server = std::make_unique<ScriptedServer>();
    LoadScene(GameScene::NAME);
    uid_ = uid;
    JoinAndStart(ME, 1);
    SendMe();
    ASSERT_TRUE(StepUntil([&] { return Vehicle() != nullptr; }, 60)) << LogText();
  }
  // The own unit at the origin facing map angle 90 (engine +z), with these bits and actions.
  void SendMe(uint16_t state = 0, std::vector<ioengine::Action> actions = {}, uint32_t hp = 31,
              uint32_t seq = NO_MATCH) {
    ioengine::Unit u = SnapshotUnit(ME, static_cast<uint16_t>(uid_), 1, 0, 0, hp);
    u.state = state;
    u.actions = std::move(actions);
    SendSnapshot(seq, {u});
  }
  // The sequence number of the newest prediction: the own unit's death and hp show only through
  // a state that answers one.
  uint32_t MatchSeq() const {
    const TurretVehicleController* v = Vehicle();
    return v && !v->GetLocalUpdates().empty() ? v->GetLocalUpdates().back()._seq : 0;
  }
  TurretVehicleController* Vehicle() const {
    return Session() ? dynamic_cast<TurretVehicleController*>(Session()->MyUnit()) : nullptr;
  }
  // The move stick held toward a map angle in degrees (counter-clockwise from +x).
  void HoldMove(float degrees) {
    const float r = degrees * 3.14159265f / 180;
    Session()->LeftJoystick()->Hold({std::cos(r), std::sin(r)}, 1);
  }
  void ReleaseMove() { Session()->LeftJoystick()->Release(); }
  // Frames of 1/fps s for about `seconds`.
  void Run(double seconds, int fps) { Frames(static_cast<int>(seconds * fps + 0.5), 1.0 / fps); }
  static engine::Vec3 MapDir(float degrees) {
    const float r = degrees * 3.14159265f / 180;
    return {std::cos(r), 0, std::sin(r)};
  }
  static float HullMapAngle(const TurretVehicleController& v) {
    return static_cast<float>(v.Direction()) / 100;
  }

  zorvo::UID uid_ = zorvo::UID::U_Greyhound;
};

}  // namespace t2::test
