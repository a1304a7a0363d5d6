/*
 * Does integer vector arithmetic for map positions: componentwise sums, polar offsets, and
 * distance and side tests. Sums and products go through wrap32, so overflow wraps instead of being
 * undefined. The range tests compare squared distances and so avoid the square root that Distance
 * takes.
 */
#include "core/vector.h"

#include "core/math.h"
#include "core/rounding.h"
#include "core/wrap32.h"

namespace t2 {

void Vector::Set(const Vector& rhs) {
  _x = rhs._x;
  _y = rhs._y;
}

void Vector::Set(int32_t x, int32_t y) {
  _x = x;
  _y = y;
}

void Vector::Add(const Vector& rhs) {
  _x = wrap32::Add(_x, rhs._x);
  _y = wrap32::Add(_y, rhs._y);
}

Vector& Vector::SetByDiff(const Vector& v1, const Vector& v2) {
  _x = wrap32::Sub(v1._x, v2._x);
  _y = wrap32::Sub(v1._y, v2._y);
  return *this;
}

void Vector::SetByRotation(int32_t rotation, int32_t magnitude) {
  _x = RoundToInt32(Math::Cos(rotation) * magnitude);
  _y = RoundToInt32(Math::Sin(rotation) * magnitude);
}

void Vector::SetByRotation(int32_t rotation, int32_t magnitude, const Vector& pos) {
  // The offset is rounded before the position is added, so the same rotation and magnitude give
  // the same whole offset at any position.
  int32_t x = RoundToInt32(Math::Cos(rotation) * magnitude);
  int32_t y = RoundToInt32(Math::Sin(rotation) * magnitude);
  _x = wrap32::Add(pos._x, x);
  _y = wrap32::Add(pos._y, y);
}

Vector Vector::CreateByRotation(int32_t rotation, int32_t magnitude) {
  Vector v;
  v.SetByRotation(rotation, magnitude);
  return v;
}

Vector Vector::CreateByRotation(int32_t rotation, int32_t magnitude, const Vector& pos) {
  Vector v;
  v.SetByRotation(rotation, magnitude, pos);
  return v;
}

Vector Vector::operator+(const Vector& rhs) const {
  return {wrap32::Add(_x, rhs._x), wrap32::Add(_y, rhs._y)};
}

Vector Vector::operator-(const Vector& rhs) const {
  return {wrap32::Sub(_x, rhs._x), wrap32::Sub(_y, rhs._y)};
}

int32_t Vector::Dot(const Vector& v) const {
  return wrap32::Add(wrap32::Mul(_x, v._x), wrap32::Mul(_y, v._y));
}

int32_t Vector::DistancePow2(const Vector& rhs) const {
  // The result is exact only while the squares sum to at most 2147483647, which holds for a
  // separation up to 46340; beyond that it wraps.
  int32_t dx = wrap32::Sub(_x, rhs._x);
  int32_t dy = wrap32::Sub(_y, rhs._y);
  return wrap32::Add(wrap32::Mul(dx, dx), wrap32::Mul(dy, dy));
}

int32_t Vector::Distance(const Vector& rhs) const { return Math::Sqrt(DistancePow2(rhs)); }

bool Vector::CheckInRangePow2(const Vector& rhs, int32_t maxRangePow2) const {
  return DistancePow2(rhs) <= maxRangePow2;
}

bool Vector::CheckBetweenRangePow2(const Vector& rhs, int32_t minRangePow2,
                                   int32_t maxRangePow2) const {
  int32_t d = DistancePow2(rhs);
  return minRangePow2 <= d && d <= maxRangePow2;
}

bool Vector::Between(const Vector& minPos, const Vector& maxPos) const {
  return minPos._x <= _x && _x <= maxPos._x && minPos._y <= _y && _y <= maxPos._y;
}

// A positive dot product means the two directions are less than 90 degrees apart; perpendicular or
// zero vectors give false.
bool Vector::CheckBehind(const Vector& rhs) const { return Dot(rhs) > 0; }

// The sign of the cross product decides: 0,1 against 1,0 gives 1 and true, while parallel vectors
// give 0 and false.
bool Vector::CheckLeft(const Vector& rhs) const {
  return wrap32::Sub(wrap32::Mul(rhs._x, _y), wrap32::Mul(rhs._y, _x)) > 0;
}

std::string Vector::ToString() const { return std::to_string(_x) + "," + std::to_string(_y); }

}  // namespace t2
