/*
 * Moves, zooms and turns the editor view from the keyboard, once per frame. OnCreated looks up the
 * camera on the same object, and OnFrame changes its size and the owner's position and angle.
 */
#include "tools/map_editor/map_tool_camera.h"

#include <algorithm>

#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"

using t2::engine::Input;
using t2::engine::Vec3;

void MapToolCamera::OnCreated() {
  auto* cam = Get<t2::engine::Camera>();
  // Without a camera the reference stays empty: zoom is skipped, while panning and turning still
  // work.
  _cam = cam ? cam->RefAs<t2::engine::Camera>() : t2::engine::Ref<t2::engine::Camera>();
}

void MapToolCamera::OnFrame() {
  const Input& in = t2::engine::World::Get().GetInput();
  if (t2::engine::Camera* cam = _cam.Get()) {
    // A larger size shows more ground. The clamp stops at the limits: 29.9 plus 0.3 becomes 30
    // with the default camMax.
    if (in.GetKey(Input::KEY_MINUS)) cam->orthographicSize = std::min(cam->orthographicSize + 0.3f, float(camMax));
    else if (in.GetKey(Input::KEY_EQUALS)) cam->orthographicSize = std::max(cam->orthographicSize - 0.3f, float(camMin));
  }
  Vec3 step;
  // One direction per frame, with up tested first. The turned view swaps the world axes so that
  // each arrow still follows the screen.
  if (in.GetKey(Input::KEY_UP)) step = _landscape ? Vec3(-1, 0, 0) : Vec3(0, 0, 1);
  else if (in.GetKey(Input::KEY_DOWN)) step = _landscape ? Vec3(1, 0, 0) : Vec3(0, 0, -1);
  else if (in.GetKey(Input::KEY_LEFT)) step = _landscape ? Vec3(0, 0, -1) : Vec3(-1, 0, 0);
  else if (in.GetKey(Input::KEY_RIGHT)) step = _landscape ? Vec3(0, 0, 1) : Vec3(1, 0, 0);
  Owner().SetPosition(Owner().Position() + step);
  if (in.GetKeyDown(Input::KEY_TAB)) {
    _landscape = !_landscape;
    Owner().SetEulerAngles({90, _landscape ? -90.0f : 0.0f, 0});
  }
}
