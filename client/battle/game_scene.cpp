#include "client/battle/game_scene.h"

#include "client/battle/fps_display.h"
#include "client/battle/game_manager.h"
#include "client/battle/game_ui.h"
#include "client/battle/io_camera.h"
#include "client/battle/io_server_local.h"
#include "client/battle/light_controller.h"
#include "client/battle/joystick.h"
#include "client/battle/local_tile_map.h"
#include "client/battle/my_pool.h"
#include "client/battle/sight_manager.h"
#include "client/battle/sound_manager.h"
#include "client/battle/view_impl.h"
#include "platform/engine/object.h"
#include "platform/engine/renderers.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"

using t2::engine::Object;
using t2::engine::World;

namespace {

// The four sticks, chosen once for a 1920 x 1080 canvas: the move stick floats under the left
// thumb anywhere in the lower left; the fire stick and the two skill buttons stand at the right.
StickLayout MoveStick() {
  StickLayout l;
  l.name = "LeftJoystick";
  l.areaAnchorMin = {0, 0};
  l.areaAnchorMax = {0.45f, 0.6f};
  l.backgroundSize = 240;
  l.backgroundAnchor = {0, 0};
  l.backgroundPosition = {220, 220};
  l.handleSize = 100;
  l.deadZone = 0.1f;
  l.handleRange = 1;
  l.id = 0;
  return l;
}

StickLayout RightStick(const char* name, t2::engine::Vec2 at, float size, float deadZone, int id) {
  StickLayout l;
  l.name = name;
  l.areaAnchorMin = l.areaAnchorMax = {1, 0};
  l.areaSize = {size * 1.8f, size * 1.8f};  // a touch may start past the rim
  l.areaPosition = at;
  l.backgroundSize = size;
  l.handleSize = size * 0.45f;
  l.deadZone = deadZone;
  l.handleRange = 1;
  l.id = id;
  return l;
}

}  // namespace

void GameScene::Register() { World::RegisterScene(NAME, [] { Build(); }); }

void GameScene::Build() {
  World& world = World::Get();
  GameManager& session = world.CreateObject("GameManager").Add<GameManager>();
  world.CreateObject("ViewImpl").Add<ViewImpl>();
  world.CreateObject("LocalTileMap").Add<LocalTileMap>();
  world.CreateObject("IoServerLocal").Add<IoServerLocal>();
  world.CreateObject("MyPool").Add<MyPool>();
  world.CreateObject("FPSDisplay").Add<FPSDisplay>();
  SoundManager& sound = world.CreateObject("SoundManager").Add<SoundManager>();
  world.CreateObject("SightManager").Add<SightManager>();

  Object& canvas = world.CreateObject("Canvas");
  canvas.Add<t2::engine::Canvas>();
  canvas.Add<t2::engine::RectTransform>();
  GameUI::Build(canvas);
  Joystick& left = BuildStick<FloatingJoystick>(canvas, MoveStick());
  Joystick& right = BuildStick<FixedJoystick>(canvas, RightStick("RightJoystick", {-220, 220}, 220, 0.2f, 1));
  SkillJoystick& skill1 = BuildStick<SkillJoystick>(canvas, RightStick("SkillJoystick1", {-560, 130}, 140, 0.2f, 2));
  SkillJoystick& skill2 = BuildStick<SkillJoystick>(canvas, RightStick("SkillJoystick2", {-220, 560}, 140, 0.2f, 3));
  session.SetSticks(&left, &right, &skill1, &skill2);

  // Earshot is measured from the rig's root, which stands on the own vehicle; the camera itself
  // hangs more than the 10-unit earshot back and above it.
  sound.SetCamera(IoCamera2::BuildRig().OwnerRef());
  Object& light = world.CreateObject("Directional Light");
  light.Add<t2::engine::Light>().kind = t2::engine::Light::Kind::Directional;
  light.SetEulerAngles({50, -30, 0});
  light.Add<LightController>();
}
