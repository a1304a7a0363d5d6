/*
 * Runs a tree of objects and their components from creation through frame callbacks to
 * destruction. Objects and components sit in two process-wide slot tables, while the world keeps
 * raw root pointers and a creation-ordered list of component handles that the frame phases walk.
 * Creation and activation lead to RefreshComponent, which turns the active and enabled state into
 * hooks; between BeginCreation and EndCreation the creation hooks are held back, so the two calls
 * must be paired. Destruction has two halves: MarkGone and Destroy empty the handles at once, and
 * FreeGone later runs the closing hooks and releases the slots. Guard logs exceptions thrown by
 * hooks so that the step goes on.
 */
#include "platform/engine/world.h"

#include "platform/engine/playback_journal.h"
#include "platform/engine/overlay.h"

#include <algorithm>
#include <exception>
#include <map>

#include "net/log.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine_log.h"
#include "platform/engine/input.h"
#include "platform/engine/platform.h"
#include "platform/engine/tween.h"
#include "platform/engine/ui_system.h"

namespace t2::engine {

namespace detail {

// The counter wraps from 4294967295 to 0, and the second increment then moves it on to 1.
uint32_t NextGeneration() {
  static uint32_t next = 0;
  ++next;
  if (next == 0) ++next;  // 0 marks an empty handle
  return next;
}

}  // namespace detail

// The table is a function-local static, built on first use. World::Reset empties it but does not
// destroy it, so it serves one world after another.
template <>
detail::SlotTable<Object>& detail::SlotTable<Object>::Instance() {
  static SlotTable<Object> table;
  return table;
}
template <>
detail::SlotTable<Component>& detail::SlotTable<Component>::Instance() {
  static SlotTable<Component> table;
  return table;
}

// One scheduled piece of work: a routine that is ticked until it finishes, or a function called
// once when its time has come. RunTasks looks at the routine first and uses fn and due only when
// there is none.
struct World::Task {
  TaskId id = 0;
  Handle<Component> owner;
  // Tells a task without an owner from one whose owner is gone, since the handle reads empty in
  // both cases. The first still runs, the second is dropped.
  bool owned = false;
  Routine routine;
  std::function<void()> fn;
  // A point on the scaled clock, or on the unscaled one when the next flag is set; not a remaining
  // delay.
  double due = 0;
  bool unscaled = false;
  bool done = false;
};

namespace {

// The transparent comparator lets LoadScene look up a string_view without building a string. The
// map lives outside the world, so registrations outlast a Reset.
std::map<std::string, std::function<void()>, std::less<>>& SceneBuilders() {
  static std::map<std::string, std::function<void()>, std::less<>> builders;
  return builders;
}

std::unique_ptr<World>& WorldSlot() {
  static std::unique_ptr<World> world;
  return world;
}

// Call this only from within a catch block: the bare throw raises the current exception again to
// read its message, and without one it would end the process.
void LogException(const std::string& where) {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error("exception in " + where + ": " + e.what());
  } catch (...) {
    Log::Error("exception in " + where);
  }
}

}  // namespace

int32_t World::NewInstanceId() {
  static int32_t next = 0;
  return ++next;
}

World& World::Get() {
  auto& w = WorldSlot();
  if (!w) w = std::make_unique<World>();
  return *w;
}

// Tears down in dependency order: hooks run in FreeGone while the world and both tables still
// stand, then the world goes, and the tables are emptied last.
void World::Reset() {
  auto& w = WorldSlot();
  if (w) {
    World& old = *w;
    old.pendingScene_.clear();
    // Walks a copy because MarkGone erases each root from roots_.
    for (Object* root : std::vector<Object*>(old.roots_)) old.MarkGone(*root);
    for (Object* t : std::vector<Object*>(old.templates_))
      if (t->self_) old.MarkGone(*t);
    old.FreeGone();
    // Kept copies go while the world still stands, in case their destructors look at it.
    old.keptCopies_.clear();
    old.tasks_.clear();
    w.reset();
  }
  detail::SlotTable<Component>::Instance().Clear();
  detail::SlotTable<Object>::Instance().Clear();
}

World::World()
    : input_(std::make_unique<Input>()), ui_(std::make_unique<UiSystem>()), tweens_(std::make_unique<Tweens>()),
      journal_(std::make_unique<PlaybackJournal>()) {
  EngineLog::Install();  // from the first scene on, Log writes to the engine's log
}

// Defined here, where Task and the types behind the unique_ptr members are complete; the header
// only declares them.
World::~World() = default;

// A template without a parent joins neither a child list nor roots_, which keeps it out of Find,
// LiveObjectCount and scene switches. The template flag must therefore be set before this call.
void World::Register(Object& object, Object* parent) {
  object.instanceId_ = NewInstanceId();
  object.parent_ = parent;
  if (parent) parent->children_.push_back(&object);
  else if (!object.template_) roots_.push_back(&object);
}

Object& World::CreateObject(std::string name, Object* parent) {
  auto owned = std::make_unique<Object>(std::move(name));
  Object& o = *owned;
  // Anything made under a template becomes part of it, so Attach leaves its components out of the
  // frame order.
  if (parent && parent->template_) o.template_ = true;
  const auto [index, gen] = detail::SlotTable<Object>::Instance().Insert(std::move(owned));
  o.self_ = ObjectRef(index, gen);
  Register(o, parent);
  return o;
}

Object& World::CreateTemplate(std::string name) {
  auto owned = std::make_unique<Object>(std::move(name));
  Object& o = *owned;
  o.template_ = true;
  const auto [index, gen] = detail::SlotTable<Object>::Instance().Insert(std::move(owned));
  o.self_ = ObjectRef(index, gen);
  Register(o, nullptr);
  std::erase_if(templates_, [](Object* t) { return !t->self_; });
  templates_.push_back(&o);
  return o;
}

void World::Attach(Object& object, std::unique_ptr<Component> component) {
  Component& c = *component;
  c.owner_ = &object;
  const auto [index, gen] = detail::SlotTable<Component>::Instance().Insert(std::move(component));
  c.self_ = Handle<Component>(index, gen);
  object.components_.push_back(c.self_);
  // Components of templates stay out of order_, so neither the frame phases nor the FindComponent
  // family ever meet them.
  if (!object.template_) order_.push_back(c.self_);
  // Must come last: RefreshComponent returns at once without a handle, and it may run hooks that
  // expect the component to be in its owner's list.
  RefreshComponent(c);
}

// Callers set their state flags before calling this, so a hook that throws counts as having run
// and is not tried again.
void World::Guard(Component& c, const char* phase, void (Component::*hook)()) {
  try {
    (c.*hook)();
  } catch (...) {
    LogException(std::string(phase) + " of " + c.TypeName() + " on \"" + c.Owner().Name() + "\"");
  }
}

// Brings a component's hooks in line with its state, and does nothing if they already agree.
// OnCreated runs once, the first time the object is active, even if the component is disabled;
// OnEnabled and OnDisabled follow each change of live_.
void World::RefreshComponent(Component& c) {
  if (!c.self_) return;
  Object& o = *c.owner_;
  const bool active = o.ActiveInHierarchy();
  if (active && !c.created_) {
    // Inside a batch the component only queues, once, and EndCreation comes back to it. One that
    // already had OnCreated skips this branch and is enabled or disabled right away.
    if (batchDepth_ > 0) {
      if (std::find(batch_.begin(), batch_.end(), c.self_) == batch_.end()) batch_.push_back(c.self_);
      return;
    }
    c.created_ = true;
    Guard(c, "OnCreated", &Component::OnCreated);
    // OnCreated may have destroyed its own component.
    if (!c.self_) return;
  }
  // Activity is read again rather than taken from above, because OnCreated may have switched the
  // object off.
  const bool want = o.ActiveInHierarchy() && c.enabled_ && c.created_;
  if (want && !c.live_) {
    c.live_ = true;
    Guard(c, "OnEnabled", &Component::OnEnabled);
  } else if (!want && c.live_) {
    c.live_ = false;
    // Cancelled rather than paused: enabling the component again does not resume its routines or
    // delayed calls. With live_ already false, OnDisabled cannot start new ones either.
    CancelTasksOf(c);
    Guard(c, "OnDisabled", &Component::OnDisabled);
  }
}

void World::Refresh(Object& object) {
  if (!object.self_) return;
  // Callbacks may add or remove components and children: walk copies of the lists as they were.
  const size_t compBase = refreshComponents_.size();
  // The lists are appended to a shared stack and read by index, because a hook that activates
  // another object re-enters here and may reallocate the vector. Each level cuts the stack back to
  // its own base when done.
  refreshComponents_.insert(refreshComponents_.end(), object.components_.begin(), object.components_.end());
  const size_t compEnd = refreshComponents_.size();
  for (size_t i = compBase; i < compEnd; ++i)
    if (Component* c = refreshComponents_[i].Get()) RefreshComponent(*c);
  refreshComponents_.resize(compBase);
  const size_t childBase = refreshChildren_.size();
  refreshChildren_.insert(refreshChildren_.end(), object.children_.begin(), object.children_.end());
  const size_t childEnd = refreshChildren_.size();
  for (size_t i = childBase; i < childEnd; ++i) {
    Object* child = refreshChildren_[i];
    // A hook may have destroyed this child or moved it to another parent since the list was
    // copied; either way it is no longer this walk's to refresh.
    if (child->self_ && child->parent_ == &object) Refresh(*child);
  }
  refreshChildren_.resize(childBase);
}

void World::EndCreation() {
  // An unmatched call is ignored, and in nested batches only the outermost call goes on.
  if (batchDepth_ == 0 || --batchDepth_ > 0) return;
  std::vector<Handle<Component>> batch;
  // The list is taken out first, since hooks may open a batch of their own and fill batch_ again.
  batch.swap(batch_);
  for (const auto& h : batch) {
    Component* c = h.Get();
    // A component whose object is inactive by now is passed over; it gets OnCreated when the
    // object is activated.
    if (!c || c->created_ || !c->owner_->ActiveInHierarchy()) continue;
    c->created_ = true;
    Guard(*c, "OnCreated", &Component::OnCreated);
  }
  // A second pass, so that enabling starts after the creation pass is through: with A and B
  // waiting, the hooks run OnCreated A, OnCreated B, OnEnabled A, OnEnabled B.
  for (const auto& h : batch)
    if (Component* c = h.Get()) RefreshComponent(*c);
  // Hand the room back for the next creation unless a nested one started a new batch.
  batch.clear();
  if (batch_.empty()) batch_.swap(batch);
}

// Copies depth first, parent before children. It relies on the caller's open batch: without it,
// OnCreated would run while parts of the tree were still missing.
Object& World::CopyTree(const Object& original, Object* parent, bool isRoot) {
  Object& copy = CreateObject(isRoot ? original.name_ + "(Clone)" : original.name_, parent);
  copy.template_ = false;
  copy.source_ = original.self_;
  // Marks the top of a copy, so that MarkGone can keep it separately even when it is destroyed as
  // part of something larger.
  copy.copyRoot_ = isRoot;
  copy.tag_ = original.tag_;
  copy.layer_ = original.layer_;
  // Set before the components are attached, because RefreshComponent decides by it and a new
  // object starts out active.
  copy.activeSelf_ = original.activeSelf_;
  copy.localPosition_ = original.localPosition_;
  copy.localRotation_ = original.localRotation_;
  copy.localScale_ = original.localScale_;
  for (const auto& h : original.components_) {
    const Component* c = h.Get();
    if (!c) continue;
    std::unique_ptr<Component> clone = c->Clone();
    if (clone) clone->copied_ = true;
    if (clone) Attach(copy, std::move(clone));
    else Log::Error("component " + c->TypeName() + " on \"" + original.name_ + "\" cannot be copied");
  }
  for (const Object* child : original.children_)
    if (child->self_) CopyTree(*child, &copy, false);
  return copy;
}

Object& World::Copy(const Object& original, Object* parent) {
  // A copy made under a template would be a template part: it becomes a root instead, listed
  // with the others when it is registered.
  if (parent && parent->template_) parent = nullptr;
  if (Object* kept = ReuseCopy(original, parent)) return *kept;
  return CopyTree(original, parent, true);
}

Object& World::Instantiate(const Object& original, Object* parent) {
  BeginCreation();
  Object& copy = Copy(original, parent);
  EndCreation();
  return copy;
}

Object& World::Instantiate(const Object& original, Vec3 position, Quat rotation, Object* parent) {
  BeginCreation();
  Object& copy = Copy(original, parent);
  // The pose is set before the batch ends, so OnCreated and OnEnabled already see it.
  copy.SetPosition(position);
  copy.SetRotation(rotation);
  EndCreation();
  return copy;
}

// Marks a whole subtree gone without running its closing hooks, which wait for FreeGone.
// Destroying something twice is harmless, as the handle is empty the second time.
void World::MarkGone(Object& object) {
  if (!object.self_) return;
  // Detach from the live hierarchy at once; the subtree stays linked below it until freed.
  auto& list = object.parent_ ? object.parent_->children_ : roots_;
  std::erase(list, &object);
  // Remembers where this call's kept records begin, so the last loop leaves those of earlier calls
  // alone.
  const size_t firstKeep = pendingKeeps_.size();
  StartKeep(object);
  std::vector<Object*>& stack = markStack_;
  stack.clear();
  stack.push_back(&object);
  while (!stack.empty()) {
    // The newest entry is taken first, so parents go before children and the last child before the
    // first: R with children A and B is marked R, B, A, and the closing hooks follow that order.
    Object* o = stack.back();
    stack.pop_back();
    // A whole copy inside (a unit's dust under the unit) is kept on its own.
    if (o != &object && o->copyRoot_ && !o->keptIn_) StartKeep(*o);
    for (const auto& h : o->components_)
      if (Component* c = h.Get()) Destroy(c);
    goneObjects_.push_back(o->self_);
    goneObjectSlots_.push_back(o->self_.Index());
    detail::SlotTable<Object>::Instance().MarkGone(o->self_.Index());
    for (Object* child : o->children_) stack.push_back(child);
  }
  // A kept copy loses what it had gained; that goes as usual (or is kept apart).
  for (size_t i = firstKeep; i < pendingKeeps_.size(); ++i) {
    const KeptCopy* kept = pendingKeeps_[i].get();
    for (Object* o : kept->pendingObjects)
      std::erase_if(o->children_, [kept](const Object* child) { return child->keptIn_ != kept; });
  }
}

void World::Destroy(Object* object) {
  if (object) MarkGone(*object);
}

// A delay of zero or less destroys at once. Otherwise the time is scaled: asked at 10 with a delay
// of 2.5, the object goes in the first tasks phase at 12.5 or later, and not while the time scale
// is 0.
void World::Destroy(Object* object, double delaySeconds) {
  if (!object || !object->self_) return;
  if (delaySeconds <= 0) return Destroy(object);
  auto task = NewTask();
  task->due = time_.time + delaySeconds;
  // Captures a handle, not the pointer, so an object destroyed earlier by other means makes this a
  // no-op.
  task->fn = [ref = object->Ref(), this] { Destroy(ref.Get()); };
  AddTask(std::move(task));
}

void World::Destroy(Component* c) {
  if (!c || !c->self_) return;
  CancelTasksOf(*c);
  // This list and the slot list grow together: entry i of one belongs to entry i of the other, and
  // FreeGone relies on that pairing.
  goneComponents_.push_back(c);
  goneComponentSlots_.push_back(c->self_.Index());
  detail::SlotTable<Component>::Instance().MarkGone(c->self_.Index());
}

// Only undoes what was done: OnDisabled needs a live component and OnDestroyed one that had
// OnCreated, so a component that was never active goes silently.
void World::Teardown(Component& c) {
  if (c.teardownDone_) return;
  c.teardownDone_ = true;
  if (c.live_) {
    c.live_ = false;
    Guard(c, "OnDisabled", &Component::OnDisabled);
  }
  if (c.created_) Guard(c, "OnDestroyed", &Component::OnDestroyed);
}

void World::FreeGone() {
  // Callbacks may destroy more; keep going until nothing is left.
  // The scratch lists swap with the gone lists, so both keep their room for the next step.
  std::vector<Component*>& comps = freeComponents_;
  std::vector<uint32_t>& compSlots = freeComponentSlots_;
  std::vector<uint32_t>& objSlots = freeObjectSlots_;
  while (!goneComponents_.empty() || !goneObjectSlots_.empty()) {
    comps.clear();
    comps.swap(goneComponents_);
    compSlots.clear();
    compSlots.swap(goneComponentSlots_);
    // Hooks for the whole round run before anything in it is freed, so a hook can still reach a
    // neighbour destroyed with it through a plain pointer.
    for (Component* c : comps) Teardown(*c);
    for (Component* c : comps) std::erase(c->owner_->components_, c->self_);
    for (size_t i = 0; i < comps.size(); ++i)
      if (!comps[i]->kept_) detail::SlotTable<Component>::Instance().Free(compSlots[i]);
    comps.clear();
    compSlots.clear();
    // Components that the hooks destroyed go through their own round first. Their owners must
    // still exist then, because each is erased from its owner's list.
    if (!goneComponents_.empty()) continue;
    objSlots.clear();
    objSlots.swap(goneObjectSlots_);
    goneObjects_.clear();
    FinishKeeps();  // their slots are free then, and skipped below
    for (uint32_t slot : objSlots) detail::SlotTable<Object>::Instance().Free(slot);
    objSlots.clear();
  }
  std::erase_if(order_, [](const Handle<Component>& h) { return !h.Get(); });
}

std::vector<Object*> World::Roots() const { return roots_; }

// Takes the first root of that name whether or not it is active, unlike Find.
Object* World::FindRoot(std::string_view name) const {
  for (Object* r : roots_)
    if (r->name_ == name) return r;
  return nullptr;
}

Object* World::Find(std::string_view path) const {
  while (path.starts_with('/')) path.remove_prefix(1);
  // For "/HUD/Score" the slash is stripped, the root name is "HUD" and the rest, "Score", is
  // searched below it. Without a further slash the root itself is the result.
  const size_t cut = path.find('/');
  const std::string_view rootName = path.substr(0, cut);
  // Several roots may share a name, so a root without an active match does not end the search.
  for (Object* r : roots_) {
    if (r->name_ != rootName || !r->activeSelf_) continue;
    Object* o = cut == std::string_view::npos ? r : r->Find(path.substr(cut + 1));
    if (o && o->ActiveInHierarchy()) return o;
  }
  return nullptr;
}

namespace {

size_t CountTree(const Object& o) {
  size_t n = 1;
  for (const Object* child : o.Children()) n += CountTree(*child);
  return n;
}

}  // namespace

// Inactive objects count; templates and anything already marked gone do not, as they are not under
// roots_.
size_t World::LiveObjectCount() const {
  size_t n = 0;
  for (const Object* root : roots_) n += CountTree(*root);
  return n;
}

void World::RegisterScene(std::string name, std::function<void()> build) {
  SceneBuilders().insert_or_assign(std::move(name), std::move(build));
}

// Only records the request. A later call in the same step replaces it, while an unknown name
// leaves an earlier request standing.
bool World::LoadScene(std::string_view name) {
  if (SceneBuilders().find(name) == SceneBuilders().end()) {
    Log::Error("unknown scene \"" + std::string(name) + "\"");
    return false;
  }
  pendingScene_ = std::string(name);
  return true;
}

void World::SwitchScene() {
  const std::string name = std::move(pendingScene_);
  // Cleared before any hook or builder runs, so a LoadScene made by one of them stands and is
  // taken up at the end of the next step.
  pendingScene_.clear();
  for (Object* root : std::vector<Object*>(roots_))
    if (!root->keep_) MarkGone(*root);
  // The old scene's closing hooks finish before the new scene builds anything.
  FreeGone();
  const auto it = SceneBuilders().find(name);
  if (it == SceneBuilders().end()) return;
  sceneName_ = name;
  Log::Info("scene \"" + name + "\" loaded");
  BeginCreation();
  try {
    it->second();
  } catch (...) {
    LogException("building scene \"" + name + "\"");
  }
  // Outside the try block so that the batch closes even if the builder threw; otherwise no later
  // component would ever get OnCreated. Whatever was built before the failure stays.
  EndCreation();
}

void World::SetFixedDeltaTime(double seconds) {
  // Zero or a negative value is ignored, as the fixed-step loop in Step would never use up its
  // time with it.
  if (seconds > 0) time_.fixedDeltaTime = seconds;
}

template <class F>
void World::Each(F&& f) {
  // One reused snapshot per nesting level, so a warmed step allocates nothing.
  if (eachDepth_ == eachSnapshots_.size()) eachSnapshots_.push_back(std::make_unique<std::vector<Handle<Component>>>());
  std::vector<Handle<Component>>& snapshot = *eachSnapshots_[eachDepth_];
  snapshot.assign(order_.begin(), order_.end());
  ++eachDepth_;
  struct Leave {
    size_t& depth;
    ~Leave() { --depth; }
  } leave{eachDepth_};
  for (const auto& h : snapshot) {
    Component* c = h.Get();
    // Checked when its turn comes, so a component destroyed or disabled earlier in the pass is
    // skipped.
    if (c && c->live_) f(*c);
  }
}

void World::Step() {
  // 1. time
  const int64_t now = Clock::Current().NowMicros();
  // The first step has no earlier reading and gets a delta of 0; below, a clock that ran backwards
  // also counts as 0.
  const double wall = lastClockMicros_ < 0 ? 0.0 : static_cast<double>(now - lastClockMicros_) / 1e6;
  lastClockMicros_ = now;
  time_.unscaledDeltaTime = wall < 0 ? 0 : wall;
  // The cap applies before the scale: 0.5 s of real time with a cap of 0.1 and a scale of 2 gives
  // 0.2. The unscaled delta stays uncapped.
  time_.deltaTime = std::min(time_.unscaledDeltaTime, time_.maximumDeltaTime) * time_.timeScale;
  time_.unscaledTime += time_.unscaledDeltaTime;
  time_.time += time_.deltaTime;
  // The first measured step seeds the smoothed value; later ones move it a fifth of the way.
  time_.smoothDeltaTime = time_.frameCount <= 1 ? time_.deltaTime
                                                : time_.smoothDeltaTime + (time_.deltaTime - time_.smoothDeltaTime) * 0.2;
  ++time_.frameCount;
  Overlay::Get().Clear();

  // 2. input
  Platform::PollServices();
  input_->BeginFrame();
  ui_->Dispatch(*this);

  // 3. fixed steps
  fixedAccumulator_ += time_.deltaTime;
  // Leftover time carries over: with a fixed step of 0.02, a delta of 0.05 runs two passes and
  // leaves 0.01. The small tolerance stops rounding from pushing a due pass into the next frame.
  while (fixedAccumulator_ + 1e-9 >= time_.fixedDeltaTime) {
    fixedAccumulator_ -= time_.fixedDeltaTime;
    time_.fixedTime += time_.fixedDeltaTime;
    time_.inFixedStep = true;
    Each([this](Component& c) {
      if (c.firstFrameDone_) Guard(c, "OnFixedStep", &Component::OnFixedStep);
    });
    time_.inFixedStep = false;
  }

  // 4. first frames, 5. frames
  Each([this](Component& c) {
    if (c.firstFrameDone_) return;
    c.firstFrameDone_ = true;
    Guard(c, "OnFirstFrame", &Component::OnFirstFrame);
  });
  Each([this](Component& c) {
    // A component made during the first-frame pass was not in that snapshot, so it is held back
    // here and starts with OnFirstFrame in the next step.
    if (c.firstFrameDone_) Guard(c, "OnFrame", &Component::OnFrame);
  });

  // 6. tasks and tweens
  RunTasks();
  tweens_->Run(time_);

  // 7. late frames
  Each([this](Component& c) {
    if (c.firstFrameDone_) Guard(c, "OnLateFrame", &Component::OnLateFrame);
  });

  // 8. destroys, 9. scene switch
  FreeGone();
  if (!pendingScene_.empty()) SwitchScene();
}

void World::Quit() {
  Platform::App().quitRequested = true;
  Each([this](Component& c) { Guard(c, "OnApplicationQuit", &Component::OnApplicationQuit); });
  // Comes after the hooks, so a scene asked for in OnApplicationQuit is dropped.
  pendingScene_.clear();
  for (Object* root : std::vector<Object*>(roots_)) MarkGone(*root);
  FreeGone();
  tasks_.clear();
}

TaskId World::AddTask(std::unique_ptr<Task> task) {
  // Numbers start at 1, leaving 0 for a task that was refused. A reused record gets a new number,
  // so an old id cannot cancel its new work.
  task->id = nextTaskId_++;
  const TaskId id = task->id;
  tasks_.push_back(std::move(task));
  return id;
}

void World::CancelTasksOf(const Component& c) {
  // Only marks the tasks, because RunTasks may be in the middle of this list; its sweep removes
  // them.
  for (auto& t : tasks_)
    if (t->owned && t->owner == c.self_) t->done = true;
}

void World::RunTasks() {
  const RoutineClock now{time_.frameCount, time_.time, time_.unscaledTime};
  // The count is fixed up front, so tasks added while this runs wait for the next step. Records
  // are held by pointer, so the reference below stays good when the list grows.
  const size_t n = tasks_.size();
  for (size_t i = 0; i < n; ++i) {
    Task& t = *tasks_[i];
    if (t.done) continue;
    Component* owner = t.owned ? t.owner.Get() : nullptr;
    if (t.owned && (!owner || !owner->live_)) {
      t.done = true;
      continue;
    }
    try {
      if (t.routine.Valid()) {
        if (t.routine.Tick(now)) {
          t.done = true;
          // A routine hands its exception over instead of throwing it; raising it here sends it to
          // the same log as a failing delayed call.
          if (t.routine.Error()) std::rethrow_exception(t.routine.Error());
        }
      } else if ((t.unscaled ? now.unscaledTime : now.time) + 1e-9 >= t.due) {
        // Marked first, so a call that throws is not repeated. The tolerance above covers rounding
        // in the summed frame times.
        t.done = true;
        if (t.fn) t.fn();
      }
    } catch (...) {
      t.done = true;
      const std::string where =
          owner ? owner->TypeName() + " on \"" + owner->Owner().Name() + "\"" : "a delayed call";
      LogException("a task of " + where);
    }
  }
  // Finished tasks are emptied apart from the list (their routines' ends may start new tasks),
  // then kept for reuse.
  size_t kept = 0;
  // Closes the gaps in place and keeps the remaining tasks in the order they were added.
  for (auto& t : tasks_) {
    if (t->done) doneTasks_.push_back(std::move(t));
    else tasks_[kept++] = std::move(t);
  }
  tasks_.resize(kept);
  for (auto& t : doneTasks_) *t = Task{};
  for (auto& t : doneTasks_) spareTasks_.push_back(std::move(t));
  doneTasks_.clear();
}

std::unique_ptr<World::Task> World::NewTask() {
  if (spareTasks_.empty()) return std::make_unique<Task>();
  std::unique_ptr<Task> t = std::move(spareTasks_.back());
  spareTasks_.pop_back();
  return t;
}

// Component task operations live here, beside the scheduler.

TaskId Component::StartRoutine(Routine routine) {
  World& w = World::Get();
  if (!live_) {
    Log::Error("routine not started: " + TypeName() + " on \"" + (owner_ ? owner_->Name() : "") +
               "\" is not active");
    return 0;
  }
  auto task = w.NewTask();
  task->owner = self_;
  task->owned = true;
  task->routine = std::move(routine);
  // The pointer is moved into the list on the next line, so the record is reached through this
  // reference.
  World::Task& t = *task;
  const TaskId id = w.AddTask(std::move(task));
  const RoutineClock now{w.time_.frameCount, w.time_.time, w.time_.unscaledTime};
  try {
    // The first tick happens here, inside the caller, not in the tasks phase. A routine that
    // finishes at once still returns its id, which then has nothing left to cancel.
    if (t.routine.Tick(now)) {
      t.done = true;
      if (t.routine.Error()) std::rethrow_exception(t.routine.Error());
    }
  } catch (...) {
    t.done = true;
    LogException("a routine of " + TypeName());
  }
  return id;
}

TaskId Component::CallLater(double seconds, std::function<void()> fn, bool unscaled) {
  World& w = World::Get();
  // Refused without a log entry, unlike StartRoutine. A delay of 0 does not call fn here either;
  // it waits for RunTasks.
  if (!live_) return 0;
  auto task = w.NewTask();
  task->owner = self_;
  task->owned = true;
  task->fn = std::move(fn);
  task->unscaled = unscaled;
  task->due = (unscaled ? w.time_.unscaledTime : w.time_.time) + seconds;
  return w.AddTask(std::move(task));
}

void Component::CancelTask(TaskId id) {
  // The owner must match too, so a component cannot cancel another's task by its id.
  for (auto& t : World::Get().tasks_)
    if (t->id == id && t->owner == self_) t->done = true;
}

void Component::CancelTasks() { World::Get().CancelTasksOf(*this); }

size_t Component::RunningTasks() const {
  size_t n = 0;
  // Leaves out tasks that are finished or cancelled but not yet swept from the list.
  for (const auto& t : World::Get().tasks_) n += t->owned && t->owner == self_ && !t->done ? 1 : 0;
  return n;
}

}  // namespace t2::engine
