#pragma once
// The base of scene components that exist once per scene: Instance() finds the active one in the
// loaded scene and remembers it until it is destroyed.
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/world.h"

template <class T>
class SceneSingleton : public t2::engine::Component {
 public:
  // The cached component, or a fresh search when none is cached or the cached one is gone;
  // nullptr while the scene holds no active T.
  static T* Instance() {
    if (T* cached = cache_.Get()) return cached;
    T* found = t2::engine::World::Get().FindComponent<T>();
    cache_ = found ? found->template RefAs<T>() : t2::engine::Handle<T>();
    return found;
  }

 private:
  static inline t2::engine::Handle<T> cache_;
};
