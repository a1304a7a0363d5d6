#pragma once
// The desktop key map: keys drive the on-screen sticks and skill buttons by making the touches a
// thumb would make on them (WASD the move stick, the arrow keys the aim stick, space a tap on the
// aim stick, 1 and 2 the skill sticks, aimed with the arrow keys while held). The sticks are found
// by their objects' names; a stick that is not on screen makes the key do nothing.
#include <SDL2/SDL.h>

#include <string>

#include "platform/engine/handle.h"
#include "platform/engine/maths.h"
#include "platform/engine/world.h"

namespace t2::desktop {

class KeyMap {
 public:
  // Finger ids of the synthesised touches, clear of the mouse's finger 0 and of real fingers.
  static constexpr int FIRST_FINGER = 20;

  struct Names {
    std::string moveStick = "LeftJoystick";
    std::string aimStick = "RightJoystick";
    std::string skill1 = "SkillJoystick1";
    std::string skill2 = "SkillJoystick2";
  };

  KeyMap() : KeyMap(Names{}) {}
  explicit KeyMap(const Names& names);

  // True when the key is one of the map's (it reaches the engine as a key all the same).
  bool OnKey(SDL_Keycode key, bool down);
  // Lets every key go (the window lost the focus).
  void ReleaseKeys();
  // Queues this frame's touches for the held keys; call before each step.
  void Apply(engine::World& world);

 private:
  struct Stick {
    std::string name;
    int finger = 0;
    engine::ObjectRef object;
    bool held = false;
    engine::Vec2 at;
  };
  void Drive(Stick& s, bool want, engine::Vec2 dir, engine::World& world);
  engine::Object* Locate(Stick& s, engine::World& world);

  Stick move_, aim_, skill1_, skill2_;
  bool w_ = false, a_ = false, s_ = false, d_ = false;
  bool up_ = false, down_ = false, left_ = false, right_ = false;
  bool fire_ = false, one_ = false, two_ = false;
};

}  // namespace t2::desktop
