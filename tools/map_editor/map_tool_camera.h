#pragma once
// The editor's top-down camera: minus and equals zoom, the arrows pan one unit a frame, Tab
// turns the view between portrait and landscape.
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace t2::engine {
class Camera;
}

class MapToolCamera : public t2::engine::Component {
 public:
  int camMin = 10;
  int camMax = 30;
  bool Landscape() const { return _landscape; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnCreated() override;
  void OnFrame() override;

 private:
  t2::engine::Ref<t2::engine::Camera> _cam;
  bool _landscape = false;
};
