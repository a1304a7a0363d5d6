#pragma once
// A scene object: a name, an active flag, a place in the hierarchy, a transform (position,
// rotation and scale relative to its parent) and its components. Made and destroyed only through
// World; keep an ObjectRef, not a pointer, across frames.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/maths.h"

namespace t2::engine {

class Object {
 public:
  explicit Object(std::string name);
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectRef Ref() const { return self_; }
  // Unique per object made in this process.
  int32_t InstanceId() const { return instanceId_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);
  bool IsTemplate() const { return template_; }
  bool IsGone() const { return !self_; }
  // Keeps this object's root when another scene loads.
  void KeepAcrossScenes();
  bool KeptAcrossScenes() const;

  // Hierarchy. Children are in sibling order; destroyed children are already gone from it.
  Object* Parent() const { return parent_; }
  void SetParent(Object* parent, bool keepWorldPose = true);
  size_t ChildCount() const { return children_.size(); }
  Object* Child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  const std::vector<Object*>& Children() const { return children_; }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(parent_ ? parent_->children_.size() : 0)); }
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  Object& Root();
  // A child path such as "Tilt/Parent/Main Camera", inactive objects included.
  Object* Find(std::string_view path) const;
  // The first descendant of that name, depth-first.
  Object* FindInDescendants(std::string_view name) const;
  bool IsChildOf(const Object& ancestor) const;

  // Transform.
  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  Quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) { localRotation_ = q.Normalized(); }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }
  Vec3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::Euler(e)); }

  Vec3 Position() const;
  void SetPosition(Vec3 p);
  Quat Rotation() const;
  void SetRotation(Quat q);
  Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
  Vec3 LossyScale() const;
  void SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
  }

  Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
  Vec3 Right() const { return Rotation() * Vec3::Right(); }
  Vec3 Up() const { return Rotation() * Vec3::Up(); }
  void SetForward(Vec3 f) { SetRotation(Quat::LookRotation(f)); }

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
  Vec3 InverseTransformDirection(Vec3 world) const { return Quat::Inverse(Rotation()) * world; }

  void Translate(Vec3 delta, bool inWorldSpace = false);
  void Rotate(Vec3 eulerDegrees, bool inWorldSpace = false);
  void RotateAround(Vec3 point, Vec3 axis, float degrees);
  void LookAt(Vec3 target, Vec3 up = Vec3::Up());

  // Components.
  template <class T, class... Args>
  T& Add(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }
  template <class T>
  T* Get() const {
    for (const auto& h : components_)
      if (auto* c = dynamic_cast<T*>(h.Get())) return c;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetAll() const {
    std::vector<T*> out;
    for (const auto& h : components_)
      if (auto* c = dynamic_cast<T*>(h.Get())) out.push_back(c);
    return out;
  }
  // This object first, then its descendants depth-first; inactive ones only when asked.
  template <class T>
  T* GetInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* c = Get<T>()) return c;
    for (Object* child : children_)
      if (T* c = child->GetInChildren<T>(includeInactive)) return c;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetAllInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // Calls fn on each T of this object and its descendants, in GetAllInChildren order, without
  // building a list.
  template <class T, class F>
  void ForEachInChildren(F&& fn, bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    for (size_t i = 0; i < components_.size(); ++i)
      if (auto* c = dynamic_cast<T*>(components_[i].Get())) fn(*c);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->ForEachInChildren<T>(fn, includeInactive);
  }
  // This object first, then its ancestors.
  template <class T>
  T* GetInParent() const {
    for (const Object* o = this; o; o = o->parent_)
      if (T* c = o->Get<T>()) return c;
    return nullptr;
  }
  size_t ComponentCount() const { return components_.size(); }
  // The component at `index` in attach order (nullptr when gone or out of range); lets a drawing
  // pass look at every component without building a list.
  Component* ComponentAt(size_t index) const {
    return index < components_.size() ? components_[index].Get() : nullptr;
  }

 private:
  friend class World;

  void Attach(std::unique_ptr<Component> component);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    for (T* c : GetAll<T>()) out.push_back(c);
    for (Object* child : children_) child->CollectInChildren<T>(out, includeInactive);
  }

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  int32_t instanceId_ = 0;
  ObjectRef self_;
  bool activeSelf_ = true;
  bool template_ = false;
  bool keep_ = false;
  // Copies: what this object was copied from, and whether it is the copy's root.
  ObjectRef source_;
  bool copyRoot_ = false;
  const void* keptIn_ = nullptr;  // the kept copy it is part of, until that is handed over
  uint16_t keepCopies_ = 0;   // templates: how many destroyed copies to keep
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  std::vector<Handle<Component>> components_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::One();
};

template <class T>
T* Component::Get() const {
  return owner_->Get<T>();
}

}  // namespace t2::engine
