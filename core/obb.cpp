/*
 * Describes a box by its half diagonal and that diagonal's angle, from which the corners are
 * placed for each position and rotation. Init must come before Set, and Set before the queries,
 * which read the corners and side vectors it leaves behind. The queries write to member scratch,
 * so one box cannot serve two threads at once.
 */
#include "core/obb.h"

#include "core/line_segments.h"
#include "core/math.h"

namespace t2 {

void OBB::Init(int32_t width, int32_t height) {
  Vector corner(width / 2, height / 2);
  _distance = corner.Distance(Vector());
  _rotation = Math::Atan(corner._y, corner._x);
}

void OBB::Set(const Vector& pos, int32_t rotation) {
  int32_t r0 = _rotation;
  // Opposite corners lie half a turn apart. A square box has r0 = 4500, so at rotation 0 the
  // corners a to d sit at 4500, 13500, 22500 and 31500.
  _a.SetByRotation(Math::WrapTo360(rotation + r0), _distance, pos);
  _b.SetByRotation(Math::WrapTo360(rotation - r0 + Math::D180), _distance, pos);
  _c.SetByRotation(Math::WrapTo360(rotation + r0 + Math::D180), _distance, pos);
  _d.SetByRotation(Math::WrapTo360(rotation - r0), _distance, pos);
  _ab.SetByDiff(_b, _a);
  _bc.SetByDiff(_c, _b);
}

bool OBB::InRect(const Vector& pos) {
  _am.SetByDiff(pos, _a);
  _bm.SetByDiff(pos, _b);
  int32_t abam = _ab.Dot(_am);
  int32_t bcbm = _bc.Dot(_bm);
  // Comparing each projection with the side's own squared length avoids a division; points on the
  // border count as inside.
  return 0 <= abam && abam <= _ab.Dot(_ab) && 0 <= bcbm && bcbm <= _bc.Dot(_bc);
}

bool OBB::CheckLineIntersect(const Vector& start, const Vector& end, Vector& collision) {
  _cols.clear();
  // The first corner is repeated so that the side from d back to a needs no special case.
  const Vector* corners[5] = {&_a, &_b, &_c, &_d, &_a};
  Vector hit;
  for (int i = 0; i < 4; ++i) {
    if (LineSegments::CheckIntersect(start, end, *corners[i], *corners[i + 1], hit)) {
      _cols.push_back(hit);
    }
  }
  if (_cols.empty()) return false;
  const Vector* best = &_cols.front();
  int32_t bestDistance = start.Distance(*best);
  for (const Vector& c : _cols) {
    int32_t d = start.Distance(c);
    if (d < bestDistance) {
      best = &c;
      bestDistance = d;
    }
  }
  collision.Set(*best);
  return true;
}

}  // namespace t2
