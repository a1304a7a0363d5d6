/*
 * Checks the direction from one point to another in three ways: by the signs of the coordinate
 * differences, and by angle in four or eight sectors.
 */
#include "core/direction.h"

#include <gtest/gtest.h>

#include <vector>

namespace t2 {
namespace {

// Covers all nine sign combinations; equal points give NONE.
TEST(Direction, ByCoordinates) {
  struct Case { Vector b; DIRECTION d; };
  for (Case c : std::vector<Case>{{{1, 1}, DIRECTION::UP_RIGHT},  {{1, -1}, DIRECTION::DOWN_RIGHT},
                                  {{1, 0}, DIRECTION::RIGHT},     {{-1, 1}, DIRECTION::UP_LEFT},
                                  {{-1, -1}, DIRECTION::DOWN_LEFT}, {{-1, 0}, DIRECTION::LEFT},
                                  {{0, 1}, DIRECTION::UP},        {{0, -1}, DIRECTION::DOWN},
                                  {{0, 0}, DIRECTION::NONE}}) {
    EXPECT_EQ(Direction::Get(Vector(0, 0), c.b), c.d) << c.b.ToString();
  }
}

// A four-way sector ends on its diagonal: 45 degrees is still RIGHT, 135 still UP, 225 still LEFT
// and 315 still DOWN. Equal points have angle 0 here and give RIGHT, unlike the NONE of Get.
TEST(Direction, SectorsAreInclusiveOnTheirUpperBound) {
  struct Case { Vector b; DIRECTION d4, d8; };
  for (Case c : std::vector<Case>{
           {{100, 100}, DIRECTION::RIGHT, DIRECTION::UP_RIGHT},
           {{-100, -1}, DIRECTION::LEFT, DIRECTION::LEFT},
           {{0, 0}, DIRECTION::RIGHT, DIRECTION::RIGHT},
           {{0, 100}, DIRECTION::UP, DIRECTION::UP},
           {{-100, 100}, DIRECTION::UP, DIRECTION::UP_LEFT},
           {{-100, -100}, DIRECTION::LEFT, DIRECTION::DOWN_LEFT},
           {{0, -100}, DIRECTION::DOWN, DIRECTION::DOWN},
           {{100, -100}, DIRECTION::DOWN, DIRECTION::DOWN_RIGHT},
           {{100, -1}, DIRECTION::RIGHT, DIRECTION::RIGHT},
       }) {
    EXPECT_EQ(Direction::Get4(Vector(0, 0), c.b), c.d4) << c.b.ToString();
    EXPECT_EQ(Direction::Get8(Vector(0, 0), c.b), c.d8) << c.b.ToString();
  }
}

}  // namespace
}  // namespace t2
