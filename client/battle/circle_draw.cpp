/*
 * Rewrites the points of a line renderer every frame so that the circle follows the owner's
 * position and the current radius.
 */
#include "client/battle/circle_draw.h"

#include <cmath>

#include "platform/engine/object.h"
#include "platform/engine/renderers.h"

void CircleDraw::OnCreated() {
  // With theta_scale 0.01 this gives floor(628.3) + 1 = 629 points. The count is fixed here, so
  // changing theta_scale later alters only the spacing.
  size = static_cast<int>(std::floor(2 * M_PI / theta_scale)) + 1;
  auto* line = Get<t2::engine::LineRenderer>();
  if (!line) line = &Owner().Add<t2::engine::LineRenderer>();
  line->material = SHADER;
  line->startWidth = line->endWidth = width;
  line->startColor = line->endColor = color;
  line->SetPositionCount(static_cast<size_t>(size));
  lineRenderer = line->RefAs<t2::engine::LineRenderer>();
}

void CircleDraw::OnFrame() {
  auto* line = lineRenderer.Get();
  if (!line) return;
  const t2::engine::Vec3 c = Owner().Position();
  float theta = 0;
  for (int i = 0; i < size; ++i) {
    theta += static_cast<float>(2 * M_PI) * theta_scale;
    const float cs = radius * std::cos(theta), sn = radius * std::sin(theta);
    // The third axis is 0, not the owner's, so an XZ circle stays at height 0 under a raised
    // owner.
    line->SetPosition(static_cast<size_t>(i), plain == Plain::XZ ? t2::engine::Vec3{c.x + cs, 0, c.z + sn}
                                                                 : t2::engine::Vec3{c.x + cs, c.y + sn, 0});
  }
}
