#pragma once
// Oriented box in map coordinates: four corners kept as vectors and refreshed in place
// when the box moves or turns.
#include <cstdint>
#include <vector>

#include "core/vector.h"

namespace t2 {

class OBB {
 public:
  void Init(int32_t width, int32_t height);
  void Set(const Vector& pos, int32_t rotation);
  bool InRect(const Vector& pos);
  // Nearest crossing of the segment with the box's sides (the first of equals).
  bool CheckLineIntersect(const Vector& start, const Vector& end, Vector& collision);

  const Vector& A() const { return _a; }
  const Vector& B() const { return _b; }
  const Vector& C() const { return _c; }
  const Vector& D() const { return _d; }

 private:
  int32_t _distance = 0;
  int32_t _rotation = 0;
  Vector _a, _b, _c, _d;
  Vector _ab, _bc;
  Vector _am, _bm;
  std::vector<Vector> _cols;
};

}  // namespace t2
