/*
 * Checks the integer vector type against values worked out by hand. Rotations are given in
 * hundredths of a degree, so 9000 is 90 degrees, and results are read through the public _x and _y
 * or through Equal.
 */
#include "core/vector.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace t2 {
namespace {

TEST(VectorPolar, OffsetsRoundHalvesToEven) {
  // For 6000 and magnitude 5, y is 5 x 0.866 = 4.33, so 4; 4500 and 100 gives 70.7 on both axes,
  // so 71.
  struct Case { int32_t rotation, magnitude, x, y; };
  // cos(60 deg) = 0.5: 0.5 x 5 = 2.5 -> 2 and 0.5 x 7 = 3.5 -> 4.
  for (Case c : std::vector<Case>{{6000, 5, 2, 4}, {6000, 7, 4, 6}, {0, 100, 100, 0},
                                  {9000, 100, 0, 100}, {18000, 100, -100, 0},
                                  {-9000, 100, 0, -100}, {4500, 100, 71, 71}}) {
    Vector v = Vector::CreateByRotation(c.rotation, c.magnitude);
    EXPECT_EQ(v._x, c.x) << c.rotation << "/" << c.magnitude;
    EXPECT_EQ(v._y, c.y) << c.rotation << "/" << c.magnitude;
  }
}

TEST(VectorPolar, OffsetFromAPositionAndOverflow) {
  // The third argument is the starting point: (10, -20) + (0, 50) = (10, 30).
  Vector v = Vector::CreateByRotation(9000, 50, Vector(10, -20));
  EXPECT_TRUE(v.Equal(Vector(10, 30)));
  Vector w(1, 1);
  EXPECT_NO_THROW(w.SetByRotation(0, 2147483647, Vector(0, 0)));
  EXPECT_EQ(w._x, 2147483647);
  // Turning -2147483648 by 180 degrees gives +2147483648, one more than int32_t can hold, so the
  // call throws instead of wrapping.
  EXPECT_THROW(Vector::CreateByRotation(18000, -2147483647 - 1), std::overflow_error);
}

TEST(VectorQueries, DistancesAndRanges) {
  Vector a(0, 0);
  Vector b(300, 400);
  EXPECT_EQ(a.DistancePow2(b), 250000);
  EXPECT_EQ(a.Distance(b), 500);
  // The limit is itself squared and inclusive: 300² + 400² = 250000 passes, while 249999 fails.
  EXPECT_TRUE(a.CheckInRangePow2(b, 250000));
  EXPECT_FALSE(a.CheckInRangePow2(b, 249999));
  EXPECT_TRUE(a.CheckBetweenRangePow2(b, 250000, 250000));
  EXPECT_FALSE(a.CheckBetweenRangePow2(b, 250001, 300000));
  EXPECT_TRUE(Vector(5, 5).Between(Vector(5, 0), Vector(10, 5)));
  EXPECT_FALSE(Vector(5, 6).Between(Vector(5, 0), Vector(10, 5)));
}

TEST(VectorQueries, SidesAndDirections) {
  EXPECT_TRUE(Vector(1, 0).CheckBehind(Vector(5, 1)));
  EXPECT_FALSE(Vector(1, 0).CheckBehind(Vector(0, 1)));
  EXPECT_TRUE(Vector(0, 1).CheckLeft(Vector(1, 0)));
  EXPECT_FALSE(Vector(0, -1).CheckLeft(Vector(1, 0)));
  EXPECT_EQ(Vector(3, 4).Dot(Vector(-2, 5)), 14);
}

TEST(VectorInPlace, WritesTheReceiver) {
  Vector v(1, 2);
  v.Add(Vector(10, 20));
  EXPECT_TRUE(v.Equal(Vector(11, 22)));
  // Stores first minus second, (5 - 7, 5 - 1) = (-2, 4), and returns the receiver itself.
  Vector& r = v.SetByDiff(Vector(5, 5), Vector(7, 1));
  EXPECT_EQ(&r, &v);
  EXPECT_TRUE(v.Equal(Vector(-2, 4)));
  EXPECT_TRUE((Vector(1, 1) + Vector(2, 3)).Equal(Vector(3, 4)));
  EXPECT_TRUE((Vector(1, 1) - Vector(2, 3)).Equal(Vector(-1, -2)));
  EXPECT_EQ(Vector(12, -300).ToString(), "12,-300");
}

}  // namespace
}  // namespace t2
