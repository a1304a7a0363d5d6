/*
 * Hands out copies of templates and takes them back by switching them off. The static calls find
 * the scene's pool and pass on to Acquire and Release; Take does the search. There is no separate
 * free list: a copy counts as free when it is inactive in the hierarchy, so switching one off
 * elsewhere, or its parent, also offers it for reuse.
 */
#include "client/battle/my_pool.h"

#include "net/log.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"

using t2::engine::Object;
using t2::engine::ObjectRef;
using t2::engine::Quat;
using t2::engine::Vec3;
using t2::engine::World;

namespace {

// Release strips this ending to get from a copy's name back to its template's, as from
// "Shell(Clone)" to "Shell".
constexpr std::string_view CLONE_SUFFIX = "(Clone)";

MyPool* ScenePool() {
  MyPool* pool = MyPool::Instance();
  if (!pool) Log::Error(">>>>> no MyPool in the scene");
  return pool;
}

}  // namespace

Object* MyPool::Instantiate(const Object* original) {
  MyPool* pool = ScenePool();
  return pool ? pool->Acquire(original) : nullptr;
}

Object* MyPool::Instantiate(const Object* original, Vec3 position, Quat rotation) {
  MyPool* pool = ScenePool();
  return pool ? pool->Acquire(original, position, rotation) : nullptr;
}

void MyPool::Destroy(Object* object) {
  if (!object) return;
  if (MyPool* pool = ScenePool()) pool->Release(object);
  else object->SetActive(false);
}

Object* MyPool::Acquire(const Object* original) {
  if (!original) {
    Log::Error(">>>>> MyPool.Acquire: no template");
    return nullptr;
  }
  return GetPooledObject(*original);
}

Object* MyPool::Acquire(const Object* original, Vec3 position, Quat rotation) {
  if (!original) {
    Log::Error(">>>>> MyPool.Acquire: no template");
    return nullptr;
  }
  const Pose pose{position, rotation};
  return Take(*original, &pose);
}

Object* MyPool::GetPooledObject(const Object& original) { return Take(original, nullptr); }

Object* MyPool::Take(const Object& original, const Pose* pose) {
  const int32_t key = original.InstanceId();
  // Lists are keyed by instance id, so two templates with the same name do not share copies.
  auto it = _pool.find(key);
  if (it == _pool.end()) {
    it = _pool.emplace(key, std::vector<ObjectRef>()).first;
    _debugName.insert_or_assign(original.Name(), key);
  }
  std::vector<ObjectRef>& copies = it->second;
  // Handles of destroyed copies go first; the loop below uses ref.Get() without a null test.
  std::erase_if(copies, [](const ObjectRef& r) { return !r; });
  for (const ObjectRef& ref : copies) {
    Object* copy = ref.Get();
    if (copy->ActiveInHierarchy()) continue;
    // Under a switched-off parent it would stay invisible however it is switched on.
    if (Object* parent = copy->Parent(); parent && !parent->ActiveInHierarchy()) copy->SetParent(nullptr, true);
    // Placed before it is switched on, so what starts on switching on starts where it is shown.
    if (pose) {
      copy->SetPosition(pose->position);
      copy->SetRotation(pose->rotation);
    }
    copy->SetActive(true);
    return copy;
  }
  Object& copy = pose ? World::Get().Instantiate(original, pose->position, pose->rotation)
                      : World::Get().Instantiate(original);
  // The list grows whenever no copy is free; there is no upper limit. The reference to it stays
  // valid even if another template was added meanwhile, since unordered_map keeps its elements in
  // place.
  copies.push_back(copy.Ref());
  return &copy;
}

void MyPool::Release(Object* object) {
  if (!object) return;
  object->SetActive(false);
  std::string_view name = object->Name();
  if (name.ends_with(CLONE_SUFFIX)) name.remove_suffix(CLONE_SUFFIX.size());
  // The check only reports: an object with an unknown name has already been switched off.
  if (_debugName.find(name) == _debugName.end()) Log::Error(">>>>> not pooled object: " + object->Name());
}

void MyPool::DestroySelf() {
  for (auto& [key, copies] : _pool) {
    // Copies may have died since the last Take, so each handle is tested here.
    for (const ObjectRef& ref : copies)
      if (Object* copy = ref.Get()) World::Get().Destroy(copy);
    copies.clear();
  }
  _pool.clear();
}

size_t MyPool::CopyCount(const Object& original) const {
  auto it = _pool.find(original.InstanceId());
  if (it == _pool.end()) return 0;
  size_t n = 0;
  // Counts copies in use as well as free ones; dead handles still in the list add 0.
  for (const ObjectRef& r : it->second) n += r ? 1 : 0;
  return n;
}
