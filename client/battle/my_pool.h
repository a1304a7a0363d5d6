#pragma once
// The scene-wide pool of short-lived view objects (effects, projectiles, skill views, guides):
// copies are switched off instead of destroyed and handed out again. The pool holds handles, so a
// copy destroyed elsewhere (with the unit it hung on) simply leaves its list.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/maths.h"
#include "platform/engine/scene_singleton.h"

namespace t2::engine {
class Object;
}

class MyPool : public SceneSingleton<MyPool> {
 public:
  // Acquire and Release on the scene's pool; nothing (logged) while the scene has none.
  static t2::engine::Object* Instantiate(const t2::engine::Object* original);
  static t2::engine::Object* Instantiate(const t2::engine::Object* original, t2::engine::Vec3 position,
                                         t2::engine::Quat rotation);
  static void Destroy(t2::engine::Object* object);

  // A free copy of the template, switched on; nullptr (logged) for an absent template.
  t2::engine::Object* Acquire(const t2::engine::Object* original);
  // The same, placed at the pose before it is switched on.
  t2::engine::Object* Acquire(const t2::engine::Object* original, t2::engine::Vec3 position,
                              t2::engine::Quat rotation);
  // Switches the object off; it stays the pool's.
  void Release(t2::engine::Object* object);
  t2::engine::Object* GetPooledObject(const t2::engine::Object& original);
  // Destroys every copy; the recorded template names stay.
  void DestroySelf();
  void DebugPrint() {}

  // Copies made so far for a template, live ones only.
  size_t CopyCount(const t2::engine::Object& original) const;

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnDestroyed() override { DestroySelf(); }
  void OnApplicationQuit() override { DestroySelf(); }

 private:
  struct Pose {
    t2::engine::Vec3 position;
    t2::engine::Quat rotation;
  };
  // A free copy (placed first when a pose is given) or a new one.
  t2::engine::Object* Take(const t2::engine::Object& original, const Pose* pose);

  std::unordered_map<int32_t, std::vector<t2::engine::ObjectRef>> _pool;
  std::map<std::string, int32_t, std::less<>> _debugName;
};
