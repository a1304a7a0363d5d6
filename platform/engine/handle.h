#pragma once
// Generation-checked handles to scene objects and components. A handle never dangles: once its
// target is destroyed it reads as empty, even while the memory is still held until the step ends,
// and a slot reused later carries a generation the old handle does not match.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace t2::engine {

class Object;
class Component;

namespace detail {

// Process-wide and never repeating, so handles stay unique across world resets.
uint32_t NextGeneration();

template <class Base>
class SlotTable {
 public:
  static SlotTable& Instance();

  std::pair<uint32_t, uint32_t> Insert(std::unique_ptr<Base> item) {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<uint32_t>(slots_.size());
      slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.gen = NextGeneration();
    s.gone = false;
    s.item = std::move(item);
    return {index, s.gen};
  }
  Base* Resolve(uint32_t index, uint32_t gen) const {
    if (gen == 0 || index >= slots_.size()) return nullptr;
    const Slot& s = slots_[index];
    return s.gen == gen && !s.gone ? s.item.get() : nullptr;
  }
  void MarkGone(uint32_t index) { slots_[index].gone = true; }
  // Hands the item out; the slot is free, so every handle to it reads empty.
  std::unique_ptr<Base> Release(uint32_t index) {
    std::unique_ptr<Base> item = std::move(slots_[index].item);
    slots_[index].gen = 0;
    slots_[index].gone = true;
    free_.push_back(index);
    return item;
  }
  // Releases the item; its destructor runs after the slot is already empty. A slot already
  // released or freed stays as it is.
  void Free(uint32_t index) {
    if (slots_[index].gen == 0) return;
    std::unique_ptr<Base> doomed = std::move(slots_[index].item);
    slots_[index].gen = 0;
    slots_[index].gone = true;
    free_.push_back(index);
    doomed.reset();
  }
  void Clear() {
    std::vector<Slot> old;
    old.swap(slots_);
    free_.clear();
    old.clear();
  }
  size_t Live() const { return slots_.size() - free_.size(); }

 private:
  struct Slot {
    uint32_t gen = 0;
    bool gone = true;
    std::unique_ptr<Base> item;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

template <>
SlotTable<Object>& SlotTable<Object>::Instance();
template <>
SlotTable<Component>& SlotTable<Component>::Instance();

}  // namespace detail

template <class T>
struct HandleBase {
  using type = Component;
};
template <>
struct HandleBase<Object> {
  using type = Object;
};

template <class T>
class Handle {
 public:
  using Base = typename HandleBase<T>::type;

  Handle() = default;
  Handle(uint32_t index, uint32_t gen) : index_(index), gen_(gen) {}

  // The target, or nullptr once it is destroyed.
  T* Get() const { return static_cast<T*>(detail::SlotTable<Base>::Instance().Resolve(index_, gen_)); }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsNull() const { return gen_ == 0; }
  bool operator==(const Handle& o) const { return index_ == o.index_ && gen_ == o.gen_; }

  // The same target seen as U (a base or derived component class); empty when it is not a U.
  template <class U>
  Handle<U> As() const {
    Base* p = detail::SlotTable<Base>::Instance().Resolve(index_, gen_);
    return p && dynamic_cast<U*>(p) ? Handle<U>(index_, gen_) : Handle<U>();
  }

  uint32_t Index() const { return index_; }
  uint32_t Generation() const { return gen_; }

 private:
  uint32_t index_ = 0;
  uint32_t gen_ = 0;
};

using ObjectRef = Handle<Object>;
template <class T>
using Ref = Handle<T>;

}  // namespace t2::engine
