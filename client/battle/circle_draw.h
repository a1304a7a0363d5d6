#pragma once
// A circle drawn with a line renderer about the object's world position, on the ground or
// upright.
#include "platform/engine/handle.h"
#include "platform/engine/maths.h"
#include "platform/engine/component.h"

namespace t2::engine {
class LineRenderer;
}

class CircleDraw : public t2::engine::Component {
 public:
  enum class Plain { XZ = 0, XY = 1 };
  static constexpr const char* SHADER = "Legacy Shaders/Particles/Alpha Blended Premultiply";

  float radius = 3;
  float theta_scale = 0.01f;
  Plain plain = Plain::XZ;
  t2::engine::Color color = t2::engine::Color::White();
  float width = 0.02f;

  int Size() const { return size; }
  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnCreated() override;
  void OnFrame() override;

 private:
  int size = 0;
  t2::engine::Handle<t2::engine::LineRenderer> lineRenderer;
};
