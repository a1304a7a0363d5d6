#pragma once
// A mutable pair of integer map coordinates (hundredths of an engine unit). In-place
// operations write the receiver; arithmetic is 32-bit with wrap-around.
#include <cstdint>
#include <string>

namespace t2 {

class Vector {
 public:
  int32_t _x = 0;
  int32_t _y = 0;

  Vector() = default;
  Vector(int32_t x100, int32_t y100) : _x(x100), _y(y100) {}

  void Set(const Vector& rhs);
  void Set(int32_t x, int32_t y);
  void Add(const Vector& rhs);
  // Becomes v1 - v2.
  Vector& SetByDiff(const Vector& v1, const Vector& v2);
  // Becomes the polar offset (cos, sin of rotation) x magnitude, rounded half to even.
  void SetByRotation(int32_t rotation, int32_t magnitude);
  void SetByRotation(int32_t rotation, int32_t magnitude, const Vector& pos);

  static Vector CreateByRotation(int32_t rotation, int32_t magnitude);
  static Vector CreateByRotation(int32_t rotation, int32_t magnitude, const Vector& pos);

  Vector operator+(const Vector& rhs) const;
  Vector operator-(const Vector& rhs) const;

  int32_t Dot(const Vector& v) const;
  int32_t DistancePow2(const Vector& rhs) const;
  int32_t Distance(const Vector& rhs) const;
  bool CheckInRangePow2(const Vector& rhs, int32_t maxRangePow2) const;
  bool CheckBetweenRangePow2(const Vector& rhs, int32_t minRangePow2, int32_t maxRangePow2) const;
  bool Between(const Vector& minPos, const Vector& maxPos) const;
  bool CheckBehind(const Vector& rhs) const;
  // True when this vector lies counter-clockwise of rhs.
  bool CheckLeft(const Vector& rhs) const;
  bool Equal(const Vector& rhs) const { return _x == rhs._x && _y == rhs._y; }
  std::string ToString() const;
};

}  // namespace t2
