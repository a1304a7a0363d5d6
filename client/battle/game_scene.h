#pragma once
// The battle scene "Game01UI", built in code: the session, the view bridge, the collision map,
// the in-process server, the scene pool, the HUD canvas with its four sticks, the camera rig and
// the light.
namespace t2::engine {
class Object;
}

class GameScene {
 public:
  static constexpr const char* NAME = "Game01UI";

  // Registers the builder with the engine (idempotent).
  static void Register();
  static void Build();
};
