#include "client/battle/game_scene.h"

#include "client/battle/fps_display.h"
#include "client/battle/game_manager.h"
#include "client/battle/game_ui.h"
#include "client/battle/io_server_local.h"
#include "client/battle/joystick.h"
#include "client/battle/local_tile_map.h"
#include "client/battle/my_pool.h"
#include "client/battle/sound_manager.h"
#include "client/battle/view_impl.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"

using t2::engine::Object;
using t2::engine::World;

namespace {

template <class T>
T& Stick(Object& canvas, const char* name) {
  Object& o = World::Get().CreateObject(name, &canvas);
  o.Add<t2::engine::RectTransform>();
  o.Add<t2::engine::Image>();
  return o.Add<T>();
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
  world.CreateObject("SoundManager").Add<SoundManager>();

  Object& canvas = world.CreateObject("Canvas");
  canvas.Add<t2::engine::Canvas>();
  canvas.Add<t2::engine::RectTransform>();
  GameUI::Build(canvas);
  Joystick& left = Stick<Joystick>(canvas, "LeftJoystick");
  Joystick& right = Stick<Joystick>(canvas, "RightJoystick");
  SkillJoystick& skill1 = Stick<SkillJoystick>(canvas, "SkillJoystick1");
  SkillJoystick& skill2 = Stick<SkillJoystick>(canvas, "SkillJoystick2");
  session.SetSticks(&left, &right, &skill1, &skill2);
}
