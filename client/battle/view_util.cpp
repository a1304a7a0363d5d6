/*
 * Draws debug lines as short-lived scene objects grouped under one parent, and searches object
 * trees by name.
 */
#include "client/battle/view_util.h"

#include "client/battle/constant.h"
#include "core/tile_map.h"
#include "platform/engine/object.h"
#include "platform/engine/renderers.h"
#include "platform/engine/world.h"

using t2::engine::Color;
using t2::engine::LineRenderer;
using t2::engine::Object;
using t2::engine::Vec3;
using t2::engine::World;

namespace {

constexpr float GRID_HEIGHT = 0.1f;
// One day in seconds; DrawLine destroys each line after its duration, so the grid needs a long
// one.
constexpr float GRID_DURATION = 86400;
constexpr float GRID_WIDTH = 0.05f;

// Counts drawn lines, not units: with a step of 2 the UP colour returns every 10 units.
Color GridColor(int i) { return i % 5 == 0 ? CONSTANT::UP_COLOR : CONSTANT::DOWN_COLOR; }

}  // namespace

Object& ViewUtil::DrawLine(Vec3 start, Vec3 end, Color color, float duration, float startWidth, float endWidth) {
  World& world = World::Get();
  // Made on first use and then shared, so all lines hang under a single root object.
  Object* grid = world.FindRoot("Grid");
  if (!grid) grid = &world.CreateObject("Grid");
  Object& o = world.CreateObject("DrawLine", grid);
  o.SetPosition(start);
  auto& line = o.Add<LineRenderer>();
  line.material = LINE_SHADER;
  line.startColor = color;
  line.endColor = color;
  line.color = color;
  line.startWidth = startWidth;
  line.endWidth = endWidth;
  line.positions = {start, end};
  line.sortingOrder = 50;
  // The destruction is only scheduled here, so the returned reference holds until the duration has
  // passed.
  world.Destroy(&o, duration);
  return o;
}

void ViewUtil::DrawGrid(const t2::TileMap& tileMap, int xStep, int yStep) {
  // A step of 0 would keep the loops below from ever ending, and a negative one would walk away
  // from the upper bound.
  if (xStep <= 0 || yStep <= 0) return;
  // Bounds go from map units to whole engine units: 0 to 2000 becomes 0 to 20, which gives 21
  // lines at a step of 1, both edges included.
  const int x0 = tileMap.MinX() / 100, z0 = tileMap.MinY() / 100;
  const int x1 = tileMap.MaxX() / 100, z1 = tileMap.MaxY() / 100;
  int i = 0;
  for (int x = x0; x <= x1; x += xStep, ++i)
    DrawLine(Vec3(x, GRID_HEIGHT, z0), Vec3(x, GRID_HEIGHT, z1), GridColor(i), GRID_DURATION, GRID_WIDTH, GRID_WIDTH);
  i = 0;
  for (int z = z0; z <= z1; z += yStep, ++i)
    DrawLine(Vec3(x0, GRID_HEIGHT, z), Vec3(x1, GRID_HEIGHT, z), GridColor(i), GRID_DURATION, GRID_WIDTH, GRID_WIDTH);
}

Object* ViewUtil::FindRecursive(Object* current, std::string_view name) {
  if (!current) return nullptr;
  if (current->Name() == name) return current;
  for (Object* child : current->Children())
    if (Object* found = FindRecursive(child, name)) return found;
  return nullptr;
}
