// Touches on the battle scene's sticks become the game requests the session sends: the move
// stick's direction (turned by half a turn on side UP), the fire stick's aim and drag length,
// and nothing from a skill button that is switched off.
#include <gtest/gtest.h>

#include <optional>

#include "battle_fixture.h"
#include "client/battle/joystick.h"

using t2::engine::Vec2;

namespace {

constexpr int MOVE_FINGER = 1;
constexpr int AIM_FINGER = 2;

class StickDriveTest : public t2::test::BattleTest {
 protected:
  void Start(uint8_t side, zorvo::SID skill1 = zorvo::SID::NONE) {
    StartScripted(zorvo::GAME_MODE::IO, skill1);
    JoinAndStart(5, side);
    SendSnapshot(1, {t2::test::SnapshotUnit(5, static_cast<uint16_t>(zorvo::UID::U_Greyhound), side, 0, 0)});
    ASSERT_TRUE(StepUntil([&] { return !Hud()->LoadingShown(); }, 60));
  }
  static Vec2 CentreOf(const Joystick& s) { return *s.BackgroundRect()->PivotScreenPoint(); }
  static float Radius(const Joystick& s) { return s.BackgroundRect()->Size().x / 2; }
  // The newest game request after a few steps.
  std::optional<ioengine::GameRequest> Latest() {
    std::optional<ioengine::GameRequest> last;
    for (int i = 0; i < 8; ++i) {
      Step();
      for (auto& f : server->Drain())
        if (f.type == ioengine::MESSAGE_TYPE::GAME) last = f.As<ioengine::GameRequest>();
    }
    return last;
  }
};

TEST_F(StickDriveTest, HeldSticksSendTheirDirectionsTurnedRoundOnSideUp) {
  for (uint8_t side : {uint8_t{1}, uint8_t{2}}) {
    Start(side);
    Joystick* move = Session()->LeftJoystick();
    Joystick* fire = Session()->RightJoystick();
    ASSERT_NE(move, nullptr);
    auto& input = World().GetInput();
    // The floating stick jumps under the finger, then the drag runs 1.5 radii to the right.
    const Vec2 at = CentreOf(*move) + Vec2{40, 30};
    input.PressTouch(MOVE_FINGER, at);
    Step();
    input.MoveTouch(MOVE_FINGER, at + Vec2{1.5f * Radius(*move), 0});
    input.PressTouch(AIM_FINGER, CentreOf(*fire) + Vec2{0, 1.5f * Radius(*fire)});
    const auto req = Latest();
    ASSERT_TRUE(req) << int(side);
    EXPECT_EQ(req->moveDown, 1);
    EXPECT_EQ(req->moveDirection, side == 1 ? 0 : 18000) << int(side);
    EXPECT_EQ(req->attackId, 1);
    EXPECT_EQ(req->attackDirection, side == 1 ? 9000 : 27000) << int(side);
    EXPECT_EQ(req->attackMagnitude, 150);
    input.ReleaseTouch(MOVE_FINGER);
    input.ReleaseTouch(AIM_FINGER);
    StepSeconds(0.5);  // the vehicle coasts to a stop, reporting movement until it stands
    const auto idle = Latest();
    ASSERT_TRUE(idle);
    EXPECT_EQ(idle->moveDown, 0);
    EXPECT_EQ(idle->attackId, 0);
    Restart();
  }
}

TEST_F(StickDriveTest, ASkillButtonThatIsSwitchedOffSendsNothing) {
  // A slot without a skill hides its stick, so the button needs a skill to be pressed at all.
  Start(1, zorvo::SID::SMOKE);
  SkillJoystick* skill = Session()->SkillJoystick1();
  ASSERT_NE(skill, nullptr);
  ASSERT_TRUE(skill->Owner().ActiveInHierarchy());
  skill->SetPer(0, false);  // still charging
  ASSERT_FALSE(skill->IsEnabled());
  auto& input = World().GetInput();
  input.PressTouch(AIM_FINGER, CentreOf(*skill) + Vec2{Radius(*skill), 0});
  const auto req = Latest();
  ASSERT_TRUE(req);
  EXPECT_EQ(req->attackId, 0);
  input.ReleaseTouch(AIM_FINGER);
  // The vehicle shows the readiness the server reports.
  auto charged = t2::test::SnapshotUnit(5, static_cast<uint16_t>(zorvo::UID::U_Greyhound), 1, 0, 0);
  charged.skillPer1 = 15;
  for (uint32_t seq = 2; seq < 5; ++seq) {
    SendSnapshot(seq, {charged});
    Steps(6);
  }
  ASSERT_TRUE(StepUntil([&] { return skill->IsEnabled(); }, 30));
  input.PressTouch(AIM_FINGER, CentreOf(*skill) + Vec2{Radius(*skill), 0});
  const auto pressed = Latest();
  ASSERT_TRUE(pressed);
  EXPECT_EQ(pressed->attackId, 2);
  input.ReleaseTouch(AIM_FINGER);
  Step();
}

}  // namespace
