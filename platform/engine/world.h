#pragma once
// The scene and its frame driver. One World per process (World::Get()); World::Reset() tears it
// down for the next test.
//
// Step() runs these phases, each over components in creation order:
//   1. time: frame delta from the installed clock (scaled, capped at maximumDeltaTime)
//   2. input: finished HTTP exchanges are published, queued input is applied, pointer events go
//      to the interface
//   3. fixed steps: as many OnFixedStep passes as whole fixed steps have accumulated; a component
//      whose OnFirstFrame has not run yet is left out
//   4. first frames: OnFirstFrame of every active component that has not had it
//   5. frames: OnFrame
//   6. tasks: routines, delayed calls, delayed destroys, tweens
//   7. late frames: OnLateFrame
//   8. destroys: OnDisabled and OnDestroyed of everything destroyed during the step; memory freed
//   9. scene switch: when one was asked for, the old scene (minus objects kept across scenes) is
//      destroyed with its callbacks and the new one is built
// Rules: destroying marks an object gone at once (every handle reads empty) and frees it at the end
// of the step; a phase iterates over a snapshot, so callbacks may create or destroy objects while
// it runs (new components join from the next phase); all OnCreated of a loaded scene or of a
// template copy run before any of their OnFirstFrame. Single-threaded.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/frame_time.h"
#include "platform/engine/handle.h"
#include "platform/engine/maths.h"
#include "platform/engine/object.h"

namespace t2::engine {

class Input;
class PlaybackJournal;
class UiSystem;
class Tweens;

class World {
 public:
  static World& Get();
  // Destroys every object (callbacks included) and starts a fresh world: time zero, no scenes
  // loaded; registered scenes stay registered.
  static void Reset();

  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Objects. A new object is active, at the origin, and a root unless given a parent.
  Object& CreateObject(std::string name, Object* parent = nullptr);
  // A copy of `original` with every descendant and component; the copy's root is named with the
  // "(Clone)" suffix and keeps the original's local pose unless one is given.
  Object& Instantiate(const Object& original, Object* parent = nullptr);
  Object& Instantiate(const Object& original, Vec3 position, Quat rotation, Object* parent = nullptr);
  void Destroy(Object* object);
  void Destroy(Object* object, double delaySeconds);
  void Destroy(Component* component);

  std::vector<Object*> Roots() const;
  // The live roots in order, without a copy: for a drawing pass that walks the scene every frame.
  const std::vector<Object*>& RootObjects() const { return roots_; }
  Object* FindRoot(std::string_view name) const;
  // "Root/Child/Grandchild" from a root of that name; active objects only.
  Object* Find(std::string_view path) const;
  template <class T>
  T* FindComponent(bool includeInactive = false) const {
    for (const auto& h : order_)
      if (auto* c = dynamic_cast<T*>(h.Get()))
        if (!c->Owner().IsTemplate() && (includeInactive || c->Owner().ActiveInHierarchy())) return c;
    return nullptr;
  }
  // The first T in creation order for which pred holds, without building a list.
  template <class T, class P>
  T* FindComponentIf(P&& pred, bool includeInactive = false) const {
    for (const auto& h : order_)
      if (auto* c = dynamic_cast<T*>(h.Get()))
        if (!c->Owner().IsTemplate() && (includeInactive || c->Owner().ActiveInHierarchy()) && pred(*c)) return c;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindComponents(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& h : order_)
      if (auto* c = dynamic_cast<T*>(h.Get()))
        if (!c->Owner().IsTemplate() && (includeInactive || c->Owner().ActiveInHierarchy())) out.push_back(c);
    return out;
  }

  // Templates live outside every scene: never active, no callbacks.
  Object& CreateTemplate(std::string name);
  // Copies of the template destroyed whole (through their root, or with what holds them) are
  // kept, up to `max` at a time,
  // instead of freed; Instantiate hands a kept one out again, set back to what a new copy is (its
  // objects' values and pose, its components' values, callbacks from OnCreated on, new handles),
  // so that a warmed copy allocates nothing. What a kept copy had gained (children, components)
  // is destroyed with it as usual; a copy that lost a part of its own is freed instead.
  // `ready` of them are made at once (without callbacks, which come when one is handed out), so
  // that the first copies to come after a burst of new ones needn't allocate either.
  void KeepCopiesOf(Object& original, size_t max, size_t ready = 0);
  size_t KeptCopyCount(const Object& original) const;

  // Scenes. Builders are process-wide; loading happens at the end of the step.
  static void RegisterScene(std::string name, std::function<void()> build);
  bool LoadScene(std::string_view name);
  const std::string& SceneName() const { return sceneName_; }
  bool SceneLoadPending() const { return !pendingScene_.empty(); }

  // Time.
  const FrameTime& Time() const { return time_; }
  void SetTimeScale(double scale) { time_.timeScale = scale < 0 ? 0 : scale; }
  void SetFixedDeltaTime(double seconds);
  void SetMaximumDeltaTime(double seconds) { time_.maximumDeltaTime = seconds; }
  void Step();
  // Ends the application: OnApplicationQuit for every active component, then the whole world is
  // destroyed with its callbacks. AppInfo records that quitting was asked for.
  void Quit();

  Input& GetInput() { return *input_; }
  UiSystem& Ui() { return *ui_; }
  Tweens& GetTweens() { return *tweens_; }
  // What particles, audio sources and animation players were asked to play, newest last.
  PlaybackJournal& Journal() { return *journal_; }
  Vec2 ScreenSize() const { return screenSize_; }
  void SetScreenSize(Vec2 size) { screenSize_ = size; }

  // Everything made between these two calls gets its creation callbacks together at the end.
  void BeginCreation() { ++batchDepth_; }
  void EndCreation();

  size_t LiveObjectCount() const;

 private:
  friend class Object;
  friend class Component;

  struct Task;
  // A destroyed copy's own objects and components in copy order, with each object's number of
  // components; held by raw pointer until the destroy phase hands them over.
  struct KeptCopy {
    int32_t templateId = 0;
    std::vector<Object*> pendingObjects;
    std::vector<Component*> pendingComponents;
    std::vector<std::unique_ptr<Object>> objects;
    std::vector<std::unique_ptr<Component>> components;
    std::vector<uint32_t> componentCounts;
    void Clear();
  };

  static int32_t NewInstanceId();
  void Register(Object& object, Object* parent);
  // A copy of `original` under `parent` (or a root), kept or new, inside a creation batch.
  Object& Copy(const Object& original, Object* parent);
  void Attach(Object& object, std::unique_ptr<Component> component);
  Object& CopyTree(const Object& original, Object* parent, bool isRoot);
  // Kept copies: collected when their root is destroyed, handed over in the destroy phase, set
  // back to their template when reused.
  bool StartKeep(Object& root);
  bool CollectOwn(Object& copy, const Object& original, KeptCopy& kept);
  void FinishKeeps();
  Object* ReuseCopy(const Object& original, Object* parent);
  static bool Fits(const KeptCopy& kept, const Object& original, size_t& object, size_t& component);
  // A kept copy of `original` made apart from the world: objects linked, components cloned.
  static void BuildKept(const Object& original, Object* parent, KeptCopy& kept);
  Object& Reinstate(KeptCopy& kept, const Object& original, Object* parent, bool isRoot, size_t& object,
                    size_t& component);
  void Refresh(Object& object);
  void RefreshComponent(Component& c);
  void Teardown(Component& c);
  void MarkGone(Object& object);
  void CancelTasksOf(const Component& c);
  TaskId AddTask(std::unique_ptr<Task> task);
  // An empty task, reused when one is spare.
  std::unique_ptr<Task> NewTask();
  void RunTasks();
  void FreeGone();
  void SwitchScene();
  template <class F>
  void Each(F&& f);
  void Guard(Component& c, const char* phase, void (Component::*hook)());

  std::vector<Handle<Component>> order_;  // creation order of every live component
  std::vector<Object*> roots_;
  std::vector<Object*> templates_;
  std::vector<ObjectRef> goneObjects_;    // destroyed this step, freed in the destroy phase
  std::vector<uint32_t> goneObjectSlots_;
  std::vector<Component*> goneComponents_;
  std::vector<uint32_t> goneComponentSlots_;
  std::vector<std::unique_ptr<Task>> tasks_;
  // Finished tasks, emptied, for the next ones to reuse; doneTasks_ is the scratch list of a sweep.
  std::vector<std::unique_ptr<Task>> spareTasks_;
  std::vector<std::unique_ptr<Task>> doneTasks_;
  std::vector<Handle<Component>> batch_;
  int batchDepth_ = 0;
  TaskId nextTaskId_ = 1;
  int64_t lastClockMicros_ = -1;
  double fixedAccumulator_ = 0;
  FrameTime time_;
  std::string sceneName_;
  std::string pendingScene_;
  Vec2 screenSize_{1920, 1080};
  std::unique_ptr<Input> input_;
  std::unique_ptr<UiSystem> ui_;
  std::unique_ptr<Tweens> tweens_;
  std::unique_ptr<PlaybackJournal> journal_;
  bool steppingTasks_ = false;
  // Reused scratch lists of the frame phases and of destruction.
  std::vector<std::unique_ptr<std::vector<Handle<Component>>>> eachSnapshots_;
  size_t eachDepth_ = 0;
  std::vector<Object*> markStack_;
  std::vector<Component*> freeComponents_;
  std::vector<uint32_t> freeComponentSlots_;
  std::vector<uint32_t> freeObjectSlots_;
  // Stacks of the (de)activation walk: each level works on its own tail, so callbacks may nest.
  std::vector<Handle<Component>> refreshComponents_;
  std::vector<Object*> refreshChildren_;
  // Kept copies by template instance id, those waiting for the destroy phase, and spare records.
  std::map<int32_t, std::vector<std::unique_ptr<KeptCopy>>> keptCopies_;
  std::vector<std::unique_ptr<KeptCopy>> pendingKeeps_;
  std::vector<std::unique_ptr<KeptCopy>> spareKeeps_;
};

}  // namespace t2::engine
