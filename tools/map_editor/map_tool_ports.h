#pragma once
// What the editor core calls on the rest of the editor scene: the palette's selection, the
// terrain painter, the terrain switch and the gesture source. The scene wires the components
// that implement them; a port left unwired logs once and its operation does nothing.
#include <functional>
#include <string>
#include <string_view>

#include "net/zorvo/stat_enums.h"
#include "net/log.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/maths.h"

class IPaletteSelection {
 public:
  virtual ~IPaletteSelection() = default;
  virtual zorvo::UID Selected() const = 0;
};

class ITerrainPainter {
 public:
  virtual ~ITerrainPainter() = default;
  virtual void Paint() = 0;
};

class ITerrainSwitch {
 public:
  virtual ~ITerrainSwitch() = default;
  virtual void Load(const std::string& mapName) = 0;
};

class IGestureSource {
 public:
  using PointFn = std::function<void(t2::engine::Vec2)>;
  using PairFn = std::function<void(t2::engine::Vec2, t2::engine::Vec2)>;
  virtual ~IGestureSource() = default;
  virtual void RegisterCallback(PointFn onClick, PointFn onDblClick, PairFn onGroupSelect, PointFn onPointerDown,
                                PointFn onPointerUp, PointFn onPointerDrag) = 0;
};

// A component that implements I, held by handle.
template <class I>
class Port {
 public:
  explicit Port(const char* what) : what_(what) {}
  void Wire(t2::engine::Component* c) {
    handle_ = c ? c->Ref() : t2::engine::Handle<t2::engine::Component>();
    warned_ = false;
  }
  I* Get() {
    t2::engine::Component* c = handle_.Get();
    I* i = c ? dynamic_cast<I*>(c) : nullptr;
    if (!i && !warned_) {
      Log::Error(std::string("map editor: no ") + what_ + " in the scene");
      warned_ = true;
    }
    return i;
  }

 private:
  const char* what_;
  t2::engine::Handle<t2::engine::Component> handle_;
  bool warned_ = false;
};
