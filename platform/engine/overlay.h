#pragma once
// Flat shapes drawn over everything in screen pixels (selection boxes): filled rectangles and
// borders with their colours. Cleared when each step begins, so what one step drew stays
// readable, by tests and a window, until the next.
#include <vector>

#include "platform/engine/maths.h"

namespace t2::engine {

struct OverlayShape {
  Rect rect;          // screen pixels, x from the left and y down from the top
  Color color;
  float border = 0;   // 0 fills the rectangle, else the thickness of its frame
};

class Overlay {
 public:
  static Overlay& Get();
  void Fill(Rect rect, Color color) { shapes_.push_back({rect, color, 0}); }
  void Border(Rect rect, float thickness, Color color) { shapes_.push_back({rect, color, thickness}); }
  const std::vector<OverlayShape>& Shapes() const { return shapes_; }
  void Clear() { shapes_.clear(); }

 private:
  std::vector<OverlayShape> shapes_;
};

}  // namespace t2::engine
