/*
 * Throws a part off a wreck by copying it in place and pushing the copy with an explosion force
 * from a random side. The pooled form reuses copies and falls back to the one-off form when it
 * gets none. Both end in Push.
 */
#include "client/battle/throw_object.h"

#include <array>

#include "client/battle/auto_destroy.h"
#include "client/battle/auto_release.h"
#include "client/battle/my_pool.h"
#include "core/util.h"
#include "platform/engine/collider.h"
#include "platform/engine/object.h"
#include "platform/engine/rigid_body.h"
#include "platform/engine/world.h"

using t2::engine::Vec3;

namespace {

// Offsets in x and z. The diagonals are about 9.9 long (7 and 7), close to the straight 10, so the
// push comes from a similar distance on all sides.
constexpr std::array<std::array<float, 2>, 8> kOffsets{
    {{10, 0}, {0, 10}, {7, 7}, {7, -7}, {-7, 7}, {-7, -7}, {0, -10}, {-10, 0}}};

}  // namespace

Vec3 DiePos::Get(Vec3 pos) {
  const auto& offset = kOffsets[static_cast<size_t>(Util::RandomNext(0, 8))];
  return {pos.x + offset[0], 0, pos.z + offset[1]};
}

t2::engine::Object& ThrowObject::Throw(const t2::engine::Object& obj) {
  t2::engine::World& world = t2::engine::World::Get();
  t2::engine::Object& copy = world.Instantiate(obj, obj.Position(), obj.Rotation());
  // The copy has no parent to scale it, so it takes the part's world scale as its local one.
  copy.SetLocalScale(obj.LossyScale());
  auto& body = copy.Add<t2::engine::RigidBody>();
  body.mass = 1;
  copy.Add<t2::engine::BoxCollider>();
  copy.Add<AutoDestroy>();
  Push(body, obj.Position());
  return copy;
}

t2::engine::Object& ThrowObject::Throw(const t2::engine::Object& part, const t2::engine::Object* original) {
  MyPool* pool = MyPool::Instance();
  t2::engine::Object* copy = pool && original ? pool->Acquire(original, part.Position(), part.Rotation()) : nullptr;
  if (!copy) return Throw(part);
  copy->SetLocalScale(part.LossyScale());
  auto* body = copy->Get<t2::engine::RigidBody>();
  // A body already present marks a copy set up by an earlier throw. Adding the parts again would
  // give it a second collider and release timer.
  if (body) {
    body->Reset();
  } else {
    body = &copy->Add<t2::engine::RigidBody>();
    copy->Add<t2::engine::BoxCollider>();
    copy->Add<AutoRelease>(static_cast<float>(AutoDestroy::DELAY));
  }
  body->mass = 1;
  Push(*body, part.Position());
  return *copy;
}

void ThrowObject::Push(t2::engine::RigidBody& body, Vec3 from) {
  body.AddExplosionForce(EXPLOSION_POWER, DiePos::Get(from), EXPLOSION_RADIUS, EXPLOSION_UPWARDSMODIFIER,
                         t2::engine::ForceMode::Impulse);
}
