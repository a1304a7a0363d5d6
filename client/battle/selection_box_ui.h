#pragma once
// A box spanned by two fingers, drawn over the view; nothing in the battle uses it.
#include "platform/engine/component.h"
#include "platform/engine/maths.h"

class SelectionBoxUI : public t2::engine::Component {
 public:
  static constexpr t2::engine::Color FILL{0.2f, 0.8f, 0.2f, 0.15f};
  static constexpr t2::engine::Color BORDER{0.2f, 0.8f, 0.2f, 1};
  static constexpr float BORDER_THICKNESS = 5;

  bool IsSelecting() const { return _isSelecting; }
  t2::engine::Vec2 StartPos() const { return _startPos; }
  t2::engine::Vec2 EndPos() const { return _endPos; }
  // The right mouse button held spans the box from its press to the pointer.
  void UpdateByMouse();

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnFrame() override;
  void OnLateFrame() override;

 private:
  bool _isSelecting = false;
  t2::engine::Vec2 _startPos;
  t2::engine::Vec2 _endPos;
};
