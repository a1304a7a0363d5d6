/*
 * Limits the craters on the ground through a static queue, oldest first. Init adds a crater at the
 * back; each crater checks in OnFrame whether it is at the front of a full queue, and if so leaves
 * it, fades and goes to the pool. A reused crater needs Init again to rejoin the queue.
 */
#include "client/battle/bomb_crater_controller.h"

#include <algorithm>

#include "client/battle/asset_catalogue.h"
#include "client/battle/my_pool.h"
#include "platform/engine/object.h"
#include "platform/engine/platform.h"
#include "platform/engine/random.h"
#include "platform/engine/renderers.h"
#include "platform/engine/world.h"

using t2::engine::Color;
using t2::engine::EngineRandom;
using t2::engine::Object;
using t2::engine::SpriteRenderer;
using t2::engine::Vec3;

namespace {

double Now() { return t2::engine::World::Get().Time().time; }

// The queue holds handles into one world; a process reset starts it empty.
[[maybe_unused]] const int kResetHook = t2::engine::Platform::AddResetHook([] { BombCraterController::Clear(); });

}  // namespace

void BombCraterController::Create(Vec3, float) { ++_requests; }

void BombCraterController::OnCreated() {
  Object& o = Owner();
  _originalScale = o.LocalScale();
  if (Object* child = o.Find(AssetCatalogue::CRATER_SPRITE))
    if (auto* sprite = child->Get<SpriteRenderer>()) {
      _spriteRenderer = sprite->RefAs<SpriteRenderer>();
      _orgColor = sprite->color;
      // Both colours share their red, green and blue, so the fade changes alpha alone.
      _orgColor.a = 1;
      _transparentColor = _orgColor;
      _transparentColor.a = 0;
    }
  Vec3 e = o.EulerAngles();
  e.y = EngineRandom::Range(0.0f, 360.0f);
  // The upper bound can be drawn too, and 360 is the same heading as 0.
  if (e.y >= 360) e.y = 0;
  o.SetEulerAngles(e);
}

void BombCraterController::Init(float scale) {
  _q.push_back(RefAs<BombCraterController>());
  const float f = EngineRandom::Range(MIN_SCALE * scale, MAX_SCALE * scale);
  // Scales from the size saved at creation, so reuse does not compound. A scale of 2 draws a
  // factor between 1.6 and 3.
  Owner().SetLocalScale({_originalScale.x * f, _originalScale.y * f, _originalScale.z * f});
  if (SpriteRenderer* sprite = _spriteRenderer.Get()) sprite->color = _orgColor;
  _update = false;
}

void BombCraterController::OnFrame() {
  if (!_update) {
    while (!_q.empty() && !_q.front().Get()) _q.pop_front();
    // The size test comes first, so front is never read on an empty queue.
    if (_q.size() < MAX_Q_SIZE || _q.front().Get() != this) return;
    _q.pop_front();
    _update = true;
    _startTime = Now();
  }
  const float f = static_cast<float>(std::clamp((Now() - _startTime) / FADE_OUT_TIME, 0.0, 1.0));
  if (SpriteRenderer* sprite = _spriteRenderer.Get()) sprite->color = Color::Lerp(_orgColor, _transparentColor, f);
  if (f >= 1) {
    _update = false;
    MyPool::Destroy(&Owner());
  }
}
