/*
 * Stores only a local position, rotation and scale and works out world values by walking the
 * parent links on each call, so moving an ancestor needs no update below it. World setters convert
 * back through the current parent before storing. A child sits in its parent's list, a parentless
 * object outside templates in the World's root list. Changes of activity or parent end in
 * World::Refresh, except for templates and objects without a ref.
 */
#include "platform/engine/object.h"

#include <algorithm>

#include "platform/engine/world.h"

namespace t2::engine {

Object::Object(std::string name) : name_(std::move(name)) {}

// A template, or an object below an inactive ancestor, counts as inactive whatever its own flag
// says.
bool Object::ActiveInHierarchy() const {
  if (template_) return false;
  for (const Object* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (!template_ && self_) World::Get().Refresh(*this);
}

void Object::KeepAcrossScenes() { Root().keep_ = true; }
bool Object::KeptAcrossScenes() const {
  const Object* o = this;
  while (o->parent_) o = o->parent_;
  return o->keep_;
}

Object& Object::Root() {
  Object* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

// Refuses the object itself and its descendants, since a cycle would make the parent walks
// endless. The world pose is read before the links change and written back through the new parent;
// without keepWorldPose the local values stay, so the object may jump in the world.
void Object::SetParent(Object* parent, bool keepWorldPose) {
  if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) return;
  const Vec3 pos = Position();
  const Quat rot = Rotation();
  const Vec3 scale = LossyScale();
  World& world = World::Get();
  auto& oldList = parent_ ? parent_->children_ : world.roots_;
  std::erase(oldList, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  else if (!template_) world.roots_.push_back(this);
  if (keepWorldPose) {
    SetPosition(pos);
    SetRotation(rot);
    const Vec3 ps = parent_ ? parent_->LossyScale() : Vec3::One();
    // Under a parent scale of 2, a world scale of 3 is stored as 1.5; a zero parent axis keeps the
    // world value instead of dividing by zero.
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    localScale_ = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
  }
  if (!template_ && self_) world.Refresh(*this);
}

int Object::SiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : World::Get().roots_;
  const auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

// The index counts the siblings left once this one is taken out: in A, B, C, moving A to 1 gives
// B, A, C. Values out of range are clamped to the ends.
void Object::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : World::Get().roots_;
  std::erase(list, this);
  const size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), this);
}

// Empty parts are skipped, so "a//b" equals "a/b", and an empty path gives null. Each step takes
// the first child of that name and does not go back to try a namesake.
Object* Object::Find(std::string_view path) const {
  const Object* at = this;
  while (!path.empty()) {
    const size_t cut = path.find('/');
    const std::string_view part = path.substr(0, cut);
    path = cut == std::string_view::npos ? std::string_view{} : path.substr(cut + 1);
    if (part.empty()) continue;
    const Object* next = nullptr;
    for (const Object* c : at->children_)
      if (c->name_ == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = next;
  }
  return at == this ? nullptr : const_cast<Object*>(at);
}

Object* Object::FindInDescendants(std::string_view name) const {
  for (Object* c : children_) {
    if (c->name_ == name) return c;
    if (Object* d = c->FindInDescendants(name)) return d;
  }
  return nullptr;
}

bool Object::IsChildOf(const Object& ancestor) const {
  for (const Object* o = parent_; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

Vec3 Object::Position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Object::SetPosition(Vec3 p) { localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p; }

Quat Object::Rotation() const {
  return parent_ ? (parent_->Rotation() * localRotation_).Normalized() : localRotation_;
}

void Object::SetRotation(Quat q) {
  localRotation_ = parent_ ? (Quat::Inverse(parent_->Rotation()) * q).Normalized() : q.Normalized();
}

Vec3 Object::LossyScale() const {
  return parent_ ? Vec3::Scale(parent_->LossyScale(), localScale_) : localScale_;
}

Vec3 Object::TransformPoint(Vec3 local) const {
  return Position() + Rotation() * Vec3::Scale(LossyScale(), local);
}

Vec3 Object::InverseTransformPoint(Vec3 world) const {
  const Vec3 s = LossyScale();
  const Vec3 v = Quat::Inverse(Rotation()) * (world - Position());
  // A flattened axis has no inverse, so it maps to 0.
  auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

void Object::Translate(Vec3 delta, bool inWorldSpace) {
  SetPosition(Position() + (inWorldSpace ? delta : Rotation() * delta));
}

void Object::Rotate(Vec3 eulerDegrees, bool inWorldSpace) {
  const Quat q = Quat::Euler(eulerDegrees);
  if (inWorldSpace) SetRotation(q * Rotation());
  else SetLocalRotation(localRotation_ * q);
}

void Object::RotateAround(Vec3 point, Vec3 axis, float degrees) {
  const Quat q = Quat::AngleAxis(degrees, axis);
  SetPosition(point + q * (Position() - point));
  SetRotation(q * Rotation());
}

void Object::LookAt(Vec3 target, Vec3 up) {
  const Vec3 dir = target - Position();
  // With the target practically at this position there is no direction to face, so the rotation
  // stays.
  if (dir.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quat::LookRotation(dir, up));
}

void Object::Attach(std::unique_ptr<Component> component) { World::Get().Attach(*this, std::move(component)); }

}  // namespace t2::engine
