#pragma once
// Draws a unit's remaining tile path on the ground with a marker at its end; nothing in the
// battle uses it.
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/maths.h"

namespace t2 {
class Path;
}
namespace t2::engine {
class LineRenderer;
}

class PathView : public t2::engine::Component {
 public:
  static constexpr t2::engine::Vec3 HIDDEN_POS{-1000, -1000, -1000};
  static constexpr float LINE_HEIGHT = 0.1f;

  void Draw(const t2::Path& path);
  void Clear();
  t2::engine::Object* Marker() const { return _trDestRect.Get(); }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnCreated() override;

 private:
  t2::engine::Handle<t2::engine::LineRenderer> _line;
  t2::engine::Vec3 _temp;
  t2::engine::ObjectRef _trDestRect;
};
