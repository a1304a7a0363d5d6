// Kept template copies: a copy destroyed whole is held apart instead of freed, and the next
// Instantiate of its template sets it back to a new copy's values in the room it already has.
#include <algorithm>
#include <typeinfo>

#include "net/log.h"
#include "platform/engine/world.h"

namespace t2::engine {

// Empties the record for reuse: objects and components still owned here are destroyed, while the
// vectors keep their capacity, so a spare record can be filled again without growing them.
void World::KeptCopy::Clear() {
  templateId = 0;
  pendingObjects.clear();
  pendingComponents.clear();
  objects.clear();
  components.clear();
  componentCounts.clear();
}

// Sets how many copies may be held and builds some ahead. The limit is capped at 65535 to fit its
// field, and `ready` at the limit: max 4 with ready 10 builds 4. Copies already held count towards
// `ready`, and a lower limit on a later call frees none of them.
void World::KeepCopiesOf(Object& original, size_t max, size_t ready) {
  if (!original.template_) {
    Log::Error("only a template's copies are kept, not those of \"" + original.name_ + "\"");
    return;
  }
  original.keepCopies_ = static_cast<uint16_t>(std::min<size_t>(max, UINT16_MAX));
  // The room is made now, so that keeping a copy later allocates nothing.
  auto& kept = keptCopies_[original.instanceId_];
  kept.reserve(original.keepCopies_);
  while (kept.size() < std::min<size_t>(ready, original.keepCopies_)) {
    auto copy = std::make_unique<KeptCopy>();
    copy->templateId = original.instanceId_;
    BuildKept(original, nullptr, *copy);
    kept.push_back(std::move(copy));
  }
}

// Builds a copy, parents before children, into flat lists that Fits and Reinstate walk in the same
// order. A root with two components and a child with one gives two objects, componentCounts {2, 1}
// and three components, the root's first. Ids and table slots are left to Reinstate.
void World::BuildKept(const Object& original, Object* parent, KeptCopy& kept) {
  auto owned = std::make_unique<Object>(original.name_);
  Object& copy = *owned;
  copy.parent_ = parent;
  if (parent) parent->children_.push_back(&copy);
  kept.objects.push_back(std::move(owned));
  const size_t countAt = kept.componentCounts.size();
  kept.componentCounts.push_back(0);
  for (const auto& h : original.components_) {
    const Component* tc = h.Get();
    if (!tc) continue;
    std::unique_ptr<Component> c = tc->Clone();
    if (!c) continue;  // Reinstate logs it, as CopyTree does
    c->owner_ = &copy;
    kept.components.push_back(std::move(c));
    ++kept.componentCounts[countAt];
  }
  for (const Object* child : original.children_)
    if (child->self_) BuildKept(*child, &copy, kept);
}

size_t World::KeptCopyCount(const Object& original) const {
  const auto it = keptCopies_.find(original.instanceId_);
  return it == keptCopies_.end() ? 0 : it->second.size();
}

// True means the whole tree now waits in pendingKeeps_ until FinishKeeps takes it over; false
// leaves it unmarked.
bool World::StartKeep(Object& root) {
  if (!root.copyRoot_) return false;
  const Object* original = root.source_.Get();
  if (!original || !original->template_ || original->keepCopies_ == 0) return false;
  const auto it = keptCopies_.find(original->instanceId_);
  if (it == keptCopies_.end()) return false;
  const auto pending = std::count_if(pendingKeeps_.begin(), pendingKeeps_.end(),
                                     [&](const auto& k) { return k->templateId == original->instanceId_; });
  // Copies still pending count too: with a limit of 3, two held and one pending refuse another.
  if (it->second.size() + static_cast<size_t>(pending) >= original->keepCopies_) return false;
  std::unique_ptr<KeptCopy> kept;
  if (spareKeeps_.empty()) {
    kept = std::make_unique<KeptCopy>();
  } else {
    kept = std::move(spareKeeps_.back());
    spareKeeps_.pop_back();
  }
  if (!CollectOwn(root, *original, *kept)) {
    kept->Clear();
    spareKeeps_.push_back(std::move(kept));
    return false;
  }
  kept->templateId = original->instanceId_;
  // The marks are set only after the whole tree has passed CollectOwn, so a refused tree carries
  // none.
  for (Object* o : kept->pendingObjects) o->keptIn_ = kept.get();
  for (Component* c : kept->pendingComponents) c->kept_ = true;
  pendingKeeps_.push_back(std::move(kept));
  return true;
}

// The copy's own parts are those made from `original`, still where the copy put them; anything
// else on them was gained later. False when an own part is gone or moved.
bool World::CollectOwn(Object& copy, const Object& original, KeptCopy& kept) {
  if (!(copy.source_ == original.self_)) return false;
  kept.pendingObjects.push_back(&copy);
  const size_t countAt = kept.componentCounts.size();
  kept.componentCounts.push_back(0);
  // `next` runs once through the copy's components, so own parts must stand in template order.
  // With template A, B and copy A, X, B, a later gained X is skipped because its copied_ is false.
  size_t next = 0;
  for (const auto& h : original.components_) {
    const Component* tc = h.Get();
    if (!tc) continue;
    Component* own = nullptr;
    for (; next < copy.components_.size() && !own; ++next) {
      Component* c = copy.components_[next].Get();
      if (!c) return false;  // destroyed this step: perhaps one of its own
      if (c->copied_) own = c;
    }
    if (!own || typeid(*own) != typeid(*tc)) return false;
    kept.pendingComponents.push_back(own);
    ++kept.componentCounts[countAt];
  }
  // Past the last match only gained components may remain: another copied_ one has no counterpart
  // in the template.
  for (; next < copy.components_.size(); ++next) {
    const Component* c = copy.components_[next].Get();
    if (!c || c->copied_) return false;
  }
  // Children are paired in order. For template children P, Q, a copy holding P, an extra and Q
  // ends with j at 2 and passes; Q before P ends at 1 and fails.
  size_t j = 0;
  const auto& own = original.children_;
  for (Object* child : copy.children_) {
    while (j < own.size() && !own[j]->self_) ++j;
    if (j < own.size() && child->source_ == own[j]->self_) {
      if (!CollectOwn(*child, *own[j], kept)) return false;
      ++j;
    }
  }
  while (j < own.size() && !own[j]->self_) ++j;
  return j == own.size();
}

// Moves ownership out of the slot tables into the records. Releasing in pending order keeps the
// components aligned with componentCounts.
void World::FinishKeeps() {
  for (auto& kept : pendingKeeps_) {
    for (Component* c : kept->pendingComponents)
      kept->components.push_back(detail::SlotTable<Component>::Instance().Release(c->self_.Index()));
    for (Object* o : kept->pendingObjects)
      kept->objects.push_back(detail::SlotTable<Object>::Instance().Release(o->self_.Index()));
    kept->pendingComponents.clear();
    kept->pendingObjects.clear();
    keptCopies_[kept->templateId].push_back(std::move(kept));
  }
  pendingKeeps_.clear();
}

// Takes the copy held most recently; nullptr when none is held or its shape no longer matches. The
// record leaves the list before Reinstate runs, so no other call can be handed the same copy.
Object* World::ReuseCopy(const Object& original, Object* parent) {
  if (original.keepCopies_ == 0) return nullptr;
  const auto it = keptCopies_.find(original.instanceId_);
  if (it == keptCopies_.end() || it->second.empty()) return nullptr;
  std::unique_ptr<KeptCopy> kept = std::move(it->second.back());
  it->second.pop_back();
  Object* copy = nullptr;
  size_t object = 0;
  size_t component = 0;
  // The template may have changed since: then the kept copy is freed.
  if (Fits(*kept, original, object, component) && object == kept->objects.size() &&
      component == kept->components.size()) {
    // Fits left both cursors at the end of the lists; Reinstate walks them again from the start.
    object = component = 0;
    copy = &Reinstate(*kept, original, parent, true, object, component);
  }
  kept->Clear();
  spareKeeps_.push_back(std::move(kept));
  return copy;
}

// Compares shape and component types only, since Reinstate overwrites the values. It finishes
// before anything is moved out, so a mismatch deep in the tree cannot leave a half-built copy. The
// cursors end past this subtree, which lets ReuseCopy detect leftovers.
bool World::Fits(const KeptCopy& kept, const Object& original, size_t& object, size_t& component) {
  if (object >= kept.objects.size()) return false;
  const Object& o = *kept.objects[object];
  const uint32_t count = kept.componentCounts[object];
  ++object;
  uint32_t n = 0;
  for (const auto& h : original.components_) {
    const Component* tc = h.Get();
    if (!tc) continue;
    if (n >= count || component + n >= kept.components.size()) return false;
    const Component& kc = *kept.components[component + n];
    if (typeid(kc) != typeid(*tc)) return false;
    ++n;
  }
  if (n != count) return false;
  component += count;
  size_t j = 0;
  for (const Object* child : original.children_) {
    if (!child->self_) continue;
    if (j >= o.children_.size()) return false;
    ++j;
    if (!Fits(kept, *child, object, component)) return false;
  }
  return j == o.children_.size();
}

// The same steps, in the same order, as CopyTree: so ids, creation order and callbacks match.
Object& World::Reinstate(KeptCopy& kept, const Object& original, Object* parent, bool isRoot, size_t& object,
                         size_t& component) {
  std::unique_ptr<Object> owned = std::move(kept.objects[object]);
  const uint32_t count = kept.componentCounts[object];
  ++object;
  // This reference outlives the move of `owned` into the table, because moving a unique_ptr does
  // not move the object.
  Object& copy = *owned;
  copy.name_ = original.name_;
  if (isRoot) copy.name_ += "(Clone)";
  copy.tag_ = original.tag_;
  copy.layer_ = original.layer_;
  copy.activeSelf_ = original.activeSelf_;
  copy.template_ = false;
  copy.keep_ = false;
  copy.keptIn_ = nullptr;
  copy.keepCopies_ = 0;
  copy.source_ = original.self_;
  copy.copyRoot_ = isRoot;
  copy.localPosition_ = original.localPosition_;
  copy.localRotation_ = original.localRotation_;
  copy.localScale_ = original.localScale_;
  copy.components_.clear();
  const auto [index, gen] = detail::SlotTable<Object>::Instance().Insert(std::move(owned));
  copy.self_ = ObjectRef(index, gen);
  // Its children are in its list already; only the root joins a parent (or the roots).
  if (isRoot) Register(copy, parent);
  else copy.instanceId_ = NewInstanceId();
  uint32_t used = 0;
  for (const auto& h : original.components_) {
    const Component* tc = h.Get();
    if (!tc) continue;
    std::unique_ptr<Component> c = used < count ? std::move(kept.components[component + used]) : nullptr;
    ++used;
    // A component that declines the assignment is replaced by a fresh clone.
    if (!c || !c->AssignFrom(*tc)) c = tc->Clone();
    if (!c) {
      Log::Error("component " + tc->TypeName() + " on \"" + original.name_ + "\" cannot be copied");
      continue;
    }
    // A reused component still carries the flags of its earlier life. copied_ marks it as an own
    // part for the next CollectOwn.
    c->created_ = c->live_ = c->firstFrameDone_ = c->teardownDone_ = c->kept_ = false;
    c->copied_ = true;
    Attach(copy, std::move(c));
  }
  component += count;
  for (const Object* child : original.children_)
    if (child->self_) Reinstate(kept, *child, &copy, false, object, component);
  return copy;
}

}  // namespace t2::engine
