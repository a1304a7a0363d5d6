#pragma once
// A move-only void() callable kept inside the object, never on the heap: each loop timer holds
// one, so arming a timer costs no allocation. A callable bigger than the room does not compile.
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

template <size_t Room>
class InplaceCallback {
 public:
  InplaceCallback() = default;
  InplaceCallback(std::nullptr_t) {}  // NOLINT: as a function type converts from null
  template <class F, class T = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<T, InplaceCallback> && std::is_invocable_r_v<void, T&>>>
  InplaceCallback(F&& f) {  // NOLINT: converts from any callable, as a function type does
    static_assert(sizeof(T) <= Room, "the callable's captures do not fit the callback's room");
    static_assert(alignof(T) <= alignof(std::max_align_t));
    static_assert(std::is_nothrow_move_constructible_v<T>);
    ::new (static_cast<void*>(_store)) T(std::forward<F>(f));
    _ops = &kOps<T>;
  }
  InplaceCallback(InplaceCallback&& other) noexcept { Take(other); }
  InplaceCallback& operator=(InplaceCallback&& other) noexcept {
    if (this != &other) {
      Reset();
      Take(other);
    }
    return *this;
  }
  InplaceCallback& operator=(std::nullptr_t) noexcept {
    Reset();
    return *this;
  }
  InplaceCallback(const InplaceCallback&) = delete;
  InplaceCallback& operator=(const InplaceCallback&) = delete;
  ~InplaceCallback() { Reset(); }

  explicit operator bool() const { return _ops != nullptr; }
  // Calling an empty callback throws std::bad_function_call, as a function type does.
  void operator()();

 private:
  struct Ops {
    void (*call)(void*);
    void (*move)(void* to, void* from);  // move-constructs at to, then ends from
    void (*destroy)(void*);
  };
  template <class T>
  static constexpr Ops kOps = {
      [](void* p) { (*static_cast<T*>(p))(); },
      [](void* to, void* from) {
        ::new (to) T(std::move(*static_cast<T*>(from)));
        static_cast<T*>(from)->~T();
      },
      [](void* p) { static_cast<T*>(p)->~T(); },
  };

  void Take(InplaceCallback& other) noexcept {
    if (other._ops == nullptr) return;
    other._ops->move(_store, other._store);
    _ops = other._ops;
    other._ops = nullptr;
  }
  void Reset() noexcept {
    if (_ops == nullptr) return;
    const Ops* ops = _ops;
    _ops = nullptr;
    ops->destroy(_store);
  }

  alignas(std::max_align_t) unsigned char _store[Room];
  const Ops* _ops = nullptr;
};

template <size_t Room>
void InplaceCallback<Room>::operator()() {
  if (_ops == nullptr) throw std::bad_function_call();
  _ops->call(_store);
}
