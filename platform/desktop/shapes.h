#pragma once
// Our own shapes for the scene's mesh renderers, keyed by mesh or template name: the unit
// primitives that templates are built from (Box, Cylinder, Sphere, Capsule, Cone, Quad, taking
// the renderer's colour), and whole models for names without parts (hulls and turrets for
// vehicles, a squad of figures for infantry, bunkers, tents, rocks, trees, grass and ground tiles
// coloured by terrain). Each shape is a list of flat faces in the object's own space.
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/maths.h"

namespace t2::desktop {

// Drawn in this order; depth sorting happens inside a layer.
enum class DrawLayer { Ground = 0, Decal = 1, Solid = 2 };

struct ShapeFace {
  std::array<engine::Vec3, 4> v;  // counter-clockwise seen from outside
  int count = 4;                  // 3 or 4
  engine::Color color;
  bool tinted = true;  // takes the renderer's colour when the game set one
  engine::Vec3 normal;
};

struct Shape {
  std::vector<ShapeFace> faces;
  DrawLayer layer = DrawLayer::Solid;
  bool closed = true;  // a closed solid: faces turned away from the camera are skipped
  float radius = 1;    // bounding sphere in object space, for culling
};

class ShapeTable {
 public:
  // The built-in table.
  static const ShapeTable& Builtin();

  // By exact name (a copy's "(Clone)" suffix ignored), else by the first keyword the name
  // contains (case-insensitive); nullptr when nothing fits.
  const Shape* Find(std::string_view name) const;
  const Shape& Placeholder() const { return placeholder_; }

  void Add(std::string name, Shape shape);
  void AddKeyword(std::string keyword, std::string shapeName);

 private:
  std::map<std::string, Shape, std::less<>> shapes_;
  std::vector<std::pair<std::string, std::string>> keywords_;  // lower-case keyword, shape name
  Shape placeholder_;
};

// Builders, also for tests.
void AddBox(Shape& s, engine::Vec3 center, engine::Vec3 size, engine::Color color, bool tinted = true);
// An upright prism of n sides (a cylinder when n is large); top radius may differ (a cone at 0).
void AddPrism(Shape& s, engine::Vec3 base, float radius, float topRadius, float height, int sides,
              engine::Color color, bool tinted = true);
void AddFlat(Shape& s, engine::Vec3 center, engine::Vec2 size, engine::Color color, bool tinted = true);
// A solid of revolution about the y axis: `profile` runs bottom to top as (radius, height) pairs.
void AddLathe(Shape& s, const std::vector<engine::Vec2>& profile, int sides, engine::Color color, bool tinted = true);
void FinishShape(Shape& s);

}  // namespace t2::desktop
