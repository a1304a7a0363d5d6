/*
 * Turns two touches into a box: the frame step stores the fingers as corners, and the late step
 * draws them through the overlay. Any other number of touches ends the selection and clears both
 * corners.
 */
#include "client/battle/selection_box_ui.h"

#include <algorithm>

#include "platform/engine/input.h"
#include "platform/engine/overlay.h"
#include "platform/engine/world.h"

using t2::engine::Vec2;
using t2::engine::World;

void SelectionBoxUI::OnFrame() {
  const auto& touches = World::Get().GetInput().Touches();
  if (touches.size() == 2) {
    _startPos = touches[0].position;
    _endPos = touches[1].position;
    _isSelecting = true;
  } else {
    _isSelecting = false;
    _startPos = _endPos = {};
  }
}

void SelectionBoxUI::UpdateByMouse() {
  const auto& input = World::Get().GetInput();
  if (input.GetMouseButtonDown(1)) _startPos = input.MousePosition();
  _isSelecting = input.GetMouseButton(1);
  if (_isSelecting) _endPos = input.MousePosition();
}

void SelectionBoxUI::OnLateFrame() {
  if (!_isSelecting) return;
  // Touches count y up from the bottom, the overlay down from the top.
  const float h = World::Get().ScreenSize().y;
  const Vec2 a{_startPos.x, h - _startPos.y}, b{_endPos.x, h - _endPos.y};
  // The fingers may lie in any order, so the smaller coordinates give the corner. With a height of
  // 1000, touches (300, 200) and (100, 700) give x 100, y 300, width 200, height 500.
  const t2::engine::Rect r{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y)};
  auto& overlay = t2::engine::Overlay::Get();
  overlay.Fill(r, FILL);
  overlay.Border(r, BORDER_THICKNESS, BORDER);
}
