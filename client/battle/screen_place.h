#pragma once
// Where a world point lands on the screen for the interface: points behind the camera go off
// screen at (-1, -1), so labels and checks never mirror them into view.
#include "platform/engine/handle.h"
#include "platform/engine/maths.h"

namespace t2::engine {
class Camera;
}

namespace ScreenPlace {

// Screen pixels of `world` through `cam` (z 0 behind or at the camera, else the depth).
t2::engine::Vec3 WorldToScreen(const t2::engine::Camera& cam, t2::engine::Vec3 world);

// The main camera, kept in `cache`: the scene is searched again only when the kept one is gone,
// switched off or no longer tagged main, since a search walks every component and labels place
// themselves every frame.
const t2::engine::Camera* MainCamera(t2::engine::Handle<t2::engine::Camera>& cache);

}  // namespace ScreenPlace
