/*
 * Projects world points to screen pixels by way of viewport space, and finds the main camera
 * through a handle the caller keeps.
 */
#include "client/battle/screen_place.h"

#include "platform/engine/camera.h"
#include "platform/engine/object.h"

namespace ScreenPlace {

t2::engine::Vec3 WorldToScreen(const t2::engine::Camera& cam, t2::engine::Vec3 world) {
  t2::engine::Vec3 v = cam.WorldToViewportPoint(world);
  if (v.z < 0) v = {-1, -1, 0};
  else if (v.z <= 0) v.z = 0;
  return cam.ViewportToScreenPoint(v);
}

const t2::engine::Camera* MainCamera(t2::engine::Handle<t2::engine::Camera>& cache) {
  using t2::engine::Camera;
  const Camera* kept = cache.Get();
  if (kept && kept->IsActiveAndEnabled() && kept->Owner().Tag() == Camera::MAIN_TAG) return kept;
  Camera* found = Camera::Main();
  // An empty handle is stored when no camera is found, so the next call searches again.
  cache = found ? found->RefAs<Camera>() : t2::engine::Handle<Camera>();
  return found;
}

}  // namespace ScreenPlace
