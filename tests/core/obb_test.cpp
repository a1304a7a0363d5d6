#include "core/obb.h"

#include <gtest/gtest.h>

namespace t2 {
namespace {

TEST(OrientedBox, CornersInsideAndNearestCrossing) {
  OBB box;
  box.Init(200, 100);
  box.Set(Vector(0, 0), 0);
  // Half diagonal 111 (integer root) at 2656 (lower arctangent index): the corners come out
  // one unit short in x, exactly as every build computes them.
  EXPECT_TRUE(box.A().Equal(Vector(99, 50))) << box.A().ToString();
  EXPECT_TRUE(box.B().Equal(Vector(-99, 50))) << box.B().ToString();
  EXPECT_TRUE(box.C().Equal(Vector(-99, -50))) << box.C().ToString();
  EXPECT_TRUE(box.D().Equal(Vector(99, -50))) << box.D().ToString();
  EXPECT_TRUE(box.InRect(Vector(0, 0)));
  EXPECT_TRUE(box.InRect(Vector(99, 49)));
  EXPECT_FALSE(box.InRect(Vector(0, 60)));
  Vector hit;
  ASSERT_TRUE(box.CheckLineIntersect(Vector(-300, 0), Vector(300, 0), hit));
  EXPECT_TRUE(hit.Equal(Vector(-99, 0))) << hit.ToString();
  EXPECT_FALSE(box.CheckLineIntersect(Vector(-300, 80), Vector(300, 80), hit));

  box.Set(Vector(0, 0), 9000);  // turned a quarter: now 100 wide and 200 high
  EXPECT_TRUE(box.InRect(Vector(0, 99)));
  EXPECT_FALSE(box.InRect(Vector(99, 0)));
}

}  // namespace
}  // namespace t2
