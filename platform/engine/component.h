#pragma once
// The base of everything attached to a scene object. Lifecycle, in this order for each component:
// OnCreated (once, when its object is first active in the hierarchy), OnEnabled, OnFirstFrame
// (before its first OnFrame and before its first OnFixedStep), then per step OnFixedStep, OnFrame,
// OnLateFrame while active and enabled; OnDisabled when switched off; OnDestroyed at the end of
// the step in which it or its object was destroyed. Routines and delayed calls belong to the
// component and all end when it is disabled or destroyed. OnApplicationQuit reaches every active
// component when the application ends.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/engine/handle.h"
#include "platform/engine/routine.h"

namespace t2::engine {

class World;
using TaskId = uint64_t;

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;

  Object& Owner() const { return *owner_; }
  ObjectRef OwnerRef() const;
  Handle<Component> Ref() const { return self_; }
  template <class T>
  Handle<T> RefAs() const { return self_.template As<T>(); }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // True between OnEnabled and OnDisabled: its object is active in the hierarchy and it is enabled.
  bool IsActiveAndEnabled() const { return live_; }
  bool IsGone() const { return !self_; }

  template <class T>
  T* Get() const;

  // Runs the routine at once up to its first wait; 0 (and a log line) when the component is not
  // active and enabled.
  TaskId StartRoutine(Routine routine);
  // Calls `fn` once `seconds` of engine (or unscaled) time have passed, in the task phase.
  TaskId CallLater(double seconds, std::function<void()> fn, bool unscaled = false);
  void CancelTask(TaskId id);
  void CancelTasks();
  size_t RunningTasks() const;

  // A copy for a template instance: the values set on it, none of its run-time state. Copies
  // resolve their parts by child path in OnCreated.
  virtual std::unique_ptr<Component> Clone() const = 0;
  // Sets this kept copy to the values of `original` (a template's component of the same type), as
  // Clone would, but into the room it already has; false for a type that can't, which is then
  // made anew. See World::KeepCopiesOf.
  virtual bool AssignFrom(const Component& original) {
    (void)original;
    return false;
  }

  // For log lines.
  virtual std::string TypeName() const;

 protected:
  Component(const Component& o) : enabled_(o.enabled_) {}
  // Values only: which object holds it and where it is in its life stay.
  Component& operator=(const Component& o) {
    enabled_ = o.enabled_;
    return *this;
  }

  template <class D>
  static std::unique_ptr<Component> CloneOf(const D& self) {
    return std::make_unique<D>(self);
  }
  // A template's run-time fields are never set, so a member-wise copy of it is what Clone makes.
  // A class that doesn't override AssignFrom itself falls back to Clone rather than keep the
  // fields of its own that a base's assignment wouldn't reach.
  template <class D>
  static bool AssignOf(D& self, const Component& original) {
    if (typeid(self) != typeid(D) || typeid(original) != typeid(D)) return false;
    self = static_cast<const D&>(original);
    return true;
  }

  virtual void OnCreated() {}
  virtual void OnEnabled() {}
  virtual void OnDisabled() {}
  virtual void OnFirstFrame() {}
  virtual void OnFrame() {}
  virtual void OnFixedStep() {}
  virtual void OnLateFrame() {}
  virtual void OnDestroyed() {}
  // The application is about to end (World::Quit), before anything is destroyed.
  virtual void OnApplicationQuit() {}

 private:
  friend class World;
  friend class Object;

  Object* owner_ = nullptr;
  Handle<Component> self_;
  bool enabled_ = true;
  bool created_ = false;
  bool live_ = false;
  bool firstFrameDone_ = false;
  bool teardownDone_ = false;
  bool copied_ = false;  // made from a template's component
  bool kept_ = false;    // its copy is being kept for reuse: not freed
};

}  // namespace t2::engine
