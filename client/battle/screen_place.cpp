#include "client/battle/screen_place.h"

#include "platform/engine/camera.h"

namespace ScreenPlace {

t2::engine::Vec3 WorldToScreen(const t2::engine::Camera& cam, t2::engine::Vec3 world) {
  t2::engine::Vec3 v = cam.WorldToViewportPoint(world);
  if (v.z < 0) v = {-1, -1, 0};
  else if (v.z <= 0) v.z = 0;
  return cam.ViewportToScreenPoint(v);
}

}  // namespace ScreenPlace
