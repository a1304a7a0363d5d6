/*
 * Builds simple solid shapes out of boxes, prisms, flat tiles and turned profiles, and finds them
 * again by name. The builders append faces to a Shape, and FinishShape must follow the last of
 * them, because it measures the radius that culling relies on. ShapeTable::Builtin runs the
 * builders once into one shared table, together with keywords and a placeholder. Find hands out
 * pointers into the table, so they are good only while the table and its entry exist.
 */
#include "platform/desktop/shapes.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace t2::desktop {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {

// The corners must go round the outline in either direction, and the normal must point outward:
// ScenePainter::AddMesh takes the side from it and works out the exact direction from the first
// three corners.
void Face4(Shape& s, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, Color color, bool tinted) {
  ShapeFace f;
  f.v = {a, b, c, d};
  f.count = 4;
  f.color = color;
  f.tinted = tinted;
  f.normal = n;
  s.faces.push_back(f);
}

void Face3(Shape& s, Vec3 a, Vec3 b, Vec3 c, Vec3 n, Color color, bool tinted) {
  ShapeFace f;
  // The fourth slot repeats the last corner only to fill the array; loops must stop at count.
  f.v = {a, b, c, c};
  f.count = 3;
  f.color = color;
  f.tinted = tinted;
  f.normal = n;
  s.faces.push_back(f);
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Compares in place without copying the name. The needle must already be lower case, which
// AddKeyword sees to; an empty needle matches everything.
bool ContainsNoCase(std::string_view hay, std::string_view lowerNeedle) {
  if (lowerNeedle.size() > hay.size()) return false;
  for (size_t i = 0; i + lowerNeedle.size() <= hay.size(); ++i) {
    size_t k = 0;
    while (k < lowerNeedle.size() &&
           std::tolower(static_cast<unsigned char>(hay[i + k])) == lowerNeedle[k])
      ++k;
    if (k == lowerNeedle.size()) return true;
  }
  return false;
}

std::string_view StripClone(std::string_view name) {
  constexpr std::string_view suffix = "(Clone)";
  // Loops because copies of copies carry the suffix more than once: "Tank (Clone)(Clone)" becomes
  // "Tank". Spaces are trimmed only after a suffix was removed. The result is a view into the
  // caller's text.
  while (name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix) {
    name.remove_suffix(suffix.size());
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  }
  return name;
}

constexpr Color kWhite{1, 1, 1};
constexpr Color kDark{0.16f, 0.16f, 0.15f};
constexpr Color kOlive{0.36f, 0.42f, 0.22f};
constexpr Color kSteel{0.30f, 0.31f, 0.30f};
constexpr Color kConcrete{0.58f, 0.57f, 0.53f};
constexpr Color kSkin{0.86f, 0.70f, 0.55f};

// Stands on y = 0 with its length along z. The body spans 0.12 to 0.32 in height, and that top is
// where the Tank shape seats its turret.
void Hull(Shape& s, Color body) {
  AddBox(s, {-0.33f, 0.11f, 0}, {0.18f, 0.22f, 1.1f}, kDark, false);  // tracks
  AddBox(s, {0.33f, 0.11f, 0}, {0.18f, 0.22f, 1.1f}, kDark, false);
  AddBox(s, {0, 0.22f, 0}, {0.56f, 0.2f, 1.0f}, body);
}

// y is the height of the turret's underside, so the same builder serves the complete tank and the
// turret as a shape of its own.
void Turret(Shape& s, Color body, float y) {
  AddBox(s, {0, y + 0.08f, -0.05f}, {0.42f, 0.16f, 0.48f}, body);
  AddBox(s, {0, y + 0.08f, 0.45f}, {0.07f, 0.07f, 0.55f}, kSteel, false);  // barrel
}

// at is the ground point between the feet; the figure rises 0.55 above it and its rifle points
// along +z.
void Figure(Shape& s, Vec3 at, Color body) {
  AddBox(s, at + Vec3{-0.045f, 0.11f, 0}, {0.06f, 0.22f, 0.08f}, kDark, false);  // legs
  AddBox(s, at + Vec3{0.045f, 0.11f, 0}, {0.06f, 0.22f, 0.08f}, kDark, false);
  AddBox(s, at + Vec3{0, 0.33f, 0}, {0.2f, 0.22f, 0.12f}, body);
  AddBox(s, at + Vec3{0, 0.5f, 0}, {0.1f, 0.1f, 0.1f}, kSkin, false);
  AddBox(s, at + Vec3{0.06f, 0.33f, 0.14f}, {0.03f, 0.03f, 0.25f}, kDark, false);  // rifle
}

// Takes a plain function pointer, so the builder lambdas must not capture anything. Closed allows
// AddMesh to skip faces turned from the camera; a shape meant to be seen from both sides passes
// false.
Shape Make(void (*build)(Shape&), DrawLayer layer = DrawLayer::Solid, bool closed = true) {
  Shape s;
  s.layer = layer;
  s.closed = closed;
  build(s);
  FinishShape(s);
  return s;
}

Shape Tile(Color c) {
  Shape s;
  s.layer = DrawLayer::Ground;
  s.closed = false;
  // Untinted, so a tile keeps its own colour whatever colour the renderer carries.
  AddFlat(s, {0, 0, 0}, {1, 1}, c, false);
  FinishShape(s);
  return s;
}

}  // namespace

void AddBox(Shape& s, Vec3 c, Vec3 size, Color color, bool tinted) {
  // c is the centre and size the full extent: centre 0.11 with height 0.22 spans 0 to 0.22.
  const Vec3 h = size * 0.5f;
  const float x0 = c.x - h.x, x1 = c.x + h.x, y0 = c.y - h.y, y1 = c.y + h.y, z0 = c.z - h.z, z1 = c.z + h.z;
  Face4(s, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {0, 1, 0}, color, tinted);   // top
  Face4(s, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, {0, -1, 0}, color, tinted);  // bottom
  Face4(s, {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {0, 0, 1}, color, tinted);   // front
  Face4(s, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}, {0, 0, -1}, color, tinted);  // back
  Face4(s, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}, {1, 0, 0}, color, tinted);   // right
  Face4(s, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {-1, 0, 0}, color, tinted);  // left
}

// base is the centre of the lower ring, with radius r there and top at the upper end. No underside
// is built, so the shape is open from below.
void AddPrism(Shape& s, Vec3 base, float r, float top, float height, int sides, Color color, bool tinted) {
  const float step = 2 * engine::kPi / static_cast<float>(sides);
  // The upward part of the side normals: straight walls give 0, while radius 0.45 closing to a
  // point over height 1.1 gives about 0.41. The floor on height avoids dividing by zero.
  const float slope = (r - top) / std::max(height, 1e-4f);
  for (int i = 0; i < sides; ++i) {
    // The middle angle aims the normal at the centre of the flat side, not at one of its edges.
    const float a0 = step * static_cast<float>(i), a1 = step * static_cast<float>(i + 1), am = (a0 + a1) / 2;
    const Vec3 b0 = base + Vec3{r * std::cos(a0), 0, r * std::sin(a0)};
    const Vec3 b1 = base + Vec3{r * std::cos(a1), 0, r * std::sin(a1)};
    const Vec3 n = Vec3{std::cos(am), slope, std::sin(am)}.Normalized();
    // A top radius of zero makes a cone, with one triangle per side and no cap.
    if (top <= 0) {
      Face3(s, b0, b1, base + Vec3{0, height, 0}, n, color, tinted);
    } else {
      const Vec3 t0 = base + Vec3{top * std::cos(a0), height, top * std::sin(a0)};
      const Vec3 t1 = base + Vec3{top * std::cos(a1), height, top * std::sin(a1)};
      Face4(s, b0, b1, t1, t0, n, color, tinted);
      // The cap is a fan, one triangle per side around the centre, because a face holds at most
      // four corners.
      Face3(s, base + Vec3{0, height, 0}, t0, t1, {0, 1, 0}, color, tinted);
    }
  }
}

// size.y runs along z, since the patch lies level and faces up.
void AddFlat(Shape& s, Vec3 c, Vec2 size, Color color, bool tinted) {
  const float hx = size.x / 2, hz = size.y / 2;
  Face4(s, {c.x - hx, c.y, c.z - hz}, {c.x - hx, c.y, c.z + hz}, {c.x + hx, c.y, c.z + hz},
        {c.x + hx, c.y, c.z - hz}, {0, 1, 0}, color, tinted);
}

// Each profile point is a radius and a height, listed from bottom to top, because the normal takes
// its outward side from that direction. A profile that starts and ends at radius 0 closes both
// ends.
void AddLathe(Shape& s, const std::vector<Vec2>& profile, int sides, Color color, bool tinted) {
  const float step = 2 * engine::kPi / static_cast<float>(sides);
  for (size_t k = 0; k + 1 < profile.size(); ++k) {
    const Vec2 a = profile[k], b = profile[k + 1];
    const float dr = b.x - a.x, dy = b.y - a.y;
    for (int i = 0; i < sides; ++i) {
      const float a0 = step * static_cast<float>(i), a1 = step * static_cast<float>(i + 1), am = (a0 + a1) / 2;
      auto at = [](Vec2 p, float ang) { return Vec3{p.x * std::cos(ang), p.y, p.x * std::sin(ang)}; };
      // Outward: the profile's direction turned a quarter, then about the axis.
      const Vec3 n = Vec3{dy * std::cos(am), -dr, dy * std::sin(am)}.Normalized();
      // On the axis a ring shrinks to one point, so the face becomes a triangle. Here a quad would
      // repeat its first corner, its cross product in AddMesh would be zero, and the face would be
      // skipped.
      if (a.x <= 0) Face3(s, at(a, a0), at(b, a1), at(b, a0), n, color, tinted);
      else if (b.x <= 0) Face3(s, at(a, a0), at(a, a1), at(b, a0), n, color, tinted);
      else Face4(s, at(a, a0), at(a, a1), at(b, a1), at(b, a0), n, color, tinted);
    }
  }
}

void FinishShape(Shape& s) {
  // Measured from the origin, not from the middle of the shape, because AddMesh centres its
  // culling sphere on the object's origin. A centred cube of side 1 gives 0.87.
  float r = 0;
  for (const ShapeFace& f : s.faces)
    for (int i = 0; i < f.count; ++i) r = std::max(r, f.v[static_cast<size_t>(i)].Magnitude());
  // The floor gives even a shape without faces a positive radius.
  s.radius = std::max(r, 0.01f);
}

// Adding a name again replaces the earlier shape.
void ShapeTable::Add(std::string name, Shape shape) { shapes_[std::move(name)] = std::move(shape); }

// Keywords are tried in the order they were added, so a longer word must come before a shorter one
// it contains, as "soldiercontainer" does before "soldier".
void ShapeTable::AddKeyword(std::string keyword, std::string shapeName) {
  keywords_.emplace_back(Lower(keyword), std::move(shapeName));
}

const Shape* ShapeTable::Find(std::string_view name) const {
  name = StripClone(name);
  // A name made of nothing but clone suffixes ends here too, and the caller moves on to its next
  // candidate.
  if (name.empty()) return nullptr;
  if (auto it = shapes_.find(name); it != shapes_.end()) return &it->second;
  // Runs only when no shape has the exact name. "TankTurret" gives the turret, because that
  // keyword was added before "tank". A keyword whose shape is not in the table is passed over and
  // the search goes on.
  for (const auto& [keyword, shape] : keywords_)
    if (ContainsNoCase(name, keyword))
      if (auto it = shapes_.find(shape); it != shapes_.end()) return &it->second;
  return nullptr;
}

const ShapeTable& ShapeTable::Builtin() {
  // A function-local static is built on the first call only, and the language makes that safe
  // across threads; later calls return the same table.
  static const ShapeTable table = [] {
    ShapeTable t;
    // The unit primitives, centred on the origin: a cube of side 1; a cylinder, capsule and cone
    // of radius 0.5 and height 2; a sphere of diameter 1; a flat quad of side 1 upright in the
    // x-y plane (templates turn it down onto the ground).
    t.Add("Box", Make([](Shape& s) { AddBox(s, {0, 0, 0}, {1, 1, 1}, kWhite); }));
    // The first and last points on the axis produce the two end discs.
    t.Add("Cylinder", Make([](Shape& s) { AddLathe(s, {{0, -1}, {0.5f, -1}, {0.5f, 1}, {0, 1}}, 10, kWhite); }));
    t.Add("Cone", Make([](Shape& s) { AddLathe(s, {{0, -1}, {0.5f, -1}, {0, 1}}, 10, kWhite); }));
    // 0.354 is 0.5 times the sine of 45 degrees, which puts the middle rings on the sphere.
    t.Add("Sphere", Make([](Shape& s) {
      AddLathe(s, {{0, -0.5f}, {0.354f, -0.354f}, {0.5f, 0}, {0.354f, 0.354f}, {0, 0.5f}}, 10, kWhite);
    }));
    // The ends are half spheres of radius 0.5 about y = -0.5 and 0.5, hence the ring at 0.5 +
    // 0.354 = 0.854.
    t.Add("Capsule", Make([](Shape& s) {
      AddLathe(s, {{0, -1}, {0.354f, -0.854f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0.354f, 0.854f}, {0, 1}}, 10, kWhite);
    }));
    // Built by hand because AddFlat only makes level patches; not closed, so it shows from behind
    // as well.
    t.Add("Quad", Make([](Shape& s) {
      Face4(s, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1}, kWhite, true);
    }, DrawLayer::Solid, false));
    t.Add("Tank", Make([](Shape& s) {
      Hull(s, kOlive);
      // 0.32 is the top of the hull's body; a change in Hull must be carried over here.
      Turret(s, kOlive, 0.32f);
    }));
    t.Add("Hull", Make([](Shape& s) { Hull(s, kOlive); }));
    t.Add("Turret", Make([](Shape& s) { Turret(s, kOlive, 0); }));
    t.Add("Gun", Make([](Shape& s) {  // hull-gun and artillery vehicles: no turret, a long gun
      Hull(s, kOlive);
      AddBox(s, {0, 0.4f, 0.2f}, {0.46f, 0.16f, 0.36f}, kOlive);
      AddBox(s, {0, 0.42f, 0.7f}, {0.08f, 0.08f, 0.75f}, kSteel, false);
    }));
    t.Add("Soldier", Make([](Shape& s) { Figure(s, {0, 0, 0}, kOlive); }));
    t.Add("Squad", Make([](Shape& s) {
      for (Vec3 at : {Vec3{0, 0, 0.28f}, Vec3{-0.28f, 0, 0}, Vec3{0.28f, 0, 0}, Vec3{0, 0, -0.28f}})
        Figure(s, at, kOlive);
    }));
    t.Add("Bunker", Make([](Shape& s) {
      AddBox(s, {0, 0.3f, 0}, {1.6f, 0.6f, 1.6f}, kConcrete);
      AddBox(s, {0, 0.66f, 0}, {1.8f, 0.12f, 1.8f}, kConcrete);
      // The slit spans z 0.78 to 0.82, so it stands 0.02 proud of the wall at 0.8; flush with it,
      // the two would compete for the same depth.
      AddBox(s, {0, 0.42f, 0.8f}, {0.9f, 0.1f, 0.04f}, kDark, false);  // firing slit
    }));
    t.Add("Tent", Make([](Shape& s) {
      const Color c{0.62f, 0.58f, 0.40f};
      const float w = 0.6f, l = 0.7f, h = 0.7f;
      // (-h, w) is at right angles to the roof's slope (w, h), as the products cancel, and it
      // points out and up. The other side mirrors it.
      Face4(s, {-w, 0, -l}, {-w, 0, l}, {0, h, l}, {0, h, -l}, Vec3{-h, w, 0}.Normalized(), c, true);
      Face4(s, {w, 0, -l}, {0, h, -l}, {0, h, l}, {w, 0, l}, Vec3{h, w, 0}.Normalized(), c, true);
      Face3(s, {-w, 0, l}, {w, 0, l}, {0, h, l}, {0, 0, 1}, c, true);
      Face3(s, {-w, 0, -l}, {0, h, -l}, {w, 0, -l}, {0, 0, -1}, c, true);
      AddBox(s, {0, 0.002f, 0.75f}, {0.3f, 0.004f, 0.1f}, {0.8f, 0.1f, 0.1f}, false);  // red cross mat
    }));
    t.Add("Rock", Make([](Shape& s) {
      AddPrism(s, {0, 0, 0}, 0.48f, 0.25f, 0.45f, 7, {0.5f, 0.49f, 0.47f});
    }));
    t.Add("Tree", Make([](Shape& s) {
      AddPrism(s, {0, 0, 0}, 0.08f, 0.08f, 0.35f, 6, {0.40f, 0.27f, 0.14f}, false);
      // The crown starts at 0.3, below the trunk's top at 0.35, so no gap shows between them.
      AddPrism(s, {0, 0.3f, 0}, 0.45f, 0, 1.1f, 8, {0.16f, 0.40f, 0.16f});
    }));
    t.Add("Grass", Make([](Shape& s) {
      const Color g{0.35f, 0.62f, 0.22f};
      for (Vec3 at : {Vec3{-0.25f, 0, -0.2f}, Vec3{0.2f, 0, -0.25f}, Vec3{0, 0, 0.15f}, Vec3{-0.3f, 0, 0.3f},
                      Vec3{0.3f, 0, 0.25f}})
        AddPrism(s, at, 0.12f, 0, 0.35f, 4, g);
    }, DrawLayer::Solid));
    t.Add("Sandbag", Make([](Shape& s) {
      const Color c{0.72f, 0.64f, 0.45f};
      AddBox(s, {0, 0.1f, 0}, {0.9f, 0.2f, 0.3f}, c);
      AddBox(s, {0, 0.28f, 0}, {0.8f, 0.16f, 0.26f}, c);
    }));
    t.Add("Wall", Make([](Shape& s) { AddBox(s, {0, 0.4f, 0}, {1, 0.8f, 1}, kConcrete); }));
    t.Add("Cube", Make([](Shape& s) { AddBox(s, {0, 0, 0}, {1, 1, 1}, {0.9f, 0.9f, 0.9f}); }));
    t.Add("Projectile", Make([](Shape& s) { AddBox(s, {0, 0, 0}, {0.08f, 0.08f, 0.3f}, {1, 0.85f, 0.3f}); }));
    // Starts at -0.2 so its height of 0.4 is centred on the origin, unlike the shapes that stand
    // on y = 0.
    t.Add("Bomb", Make([](Shape& s) { AddPrism(s, {0, -0.2f, 0}, 0.1f, 0.1f, 0.4f, 6, kSteel); }));
    t.Add("Mine", Make([](Shape& s) { AddPrism(s, {0, 0, 0}, 0.2f, 0.16f, 0.06f, 10, kDark); }));
    // A thin disc lifted just off the ground; its layer also enters the depth key, which settles
    // near ties with whatever it lies on.
    t.Add("Crater", Make([](Shape& s) { AddPrism(s, {0, 0.005f, 0}, 0.6f, 0.6f, 0.001f, 12, {0.2f, 0.17f, 0.12f}); },
                         DrawLayer::Decal, false));
    // The alpha of 0.55 makes AddPolygon mark its faces translucent, so they are drawn after the
    // opaque ones.
    t.Add("Smoke", Make([](Shape& s) { AddPrism(s, {0, 0, 0}, 1.2f, 0.9f, 1.0f, 10, {0.85f, 0.85f, 0.85f, 0.55f}); }));
    t.Add("Tile", Tile({0.42f, 0.55f, 0.28f}));
    // The specific tiles are reached by exact name. A longer name that merely contains "TileGrass"
    // goes through the keywords, where "grass" comes before "tile" and gives the Grass shape.
    t.Add("TileGrass", Tile({0.42f, 0.58f, 0.27f}));
    t.Add("TileDirt", Tile({0.52f, 0.43f, 0.30f}));
    t.Add("TileSand", Tile({0.78f, 0.70f, 0.50f}));
    t.Add("TileRoad", Tile({0.45f, 0.44f, 0.42f}));
    t.Add("TileWater", Tile({0.22f, 0.42f, 0.62f}));
    t.Add("TileSnow", Tile({0.90f, 0.92f, 0.95f}));
    t.Add("Ground", Tile({0.42f, 0.55f, 0.28f}));
    // Words that template and mesh names carry; the first match wins.
    for (auto [k, v] : {std::pair{"turret", "Turret"}, {"hull", "Hull"}, {"soldiercontainer", "Squad"},
                        {"squad", "Squad"}, {"infantry", "Squad"}, {"soldier", "Soldier"}, {"bunker", "Bunker"},
                        {"tent", "Tent"}, {"rock", "Rock"}, {"stone", "Rock"}, {"tree", "Tree"},
                        {"grass", "Grass"}, {"bush", "Grass"}, {"sandbag", "Sandbag"}, {"wall", "Wall"},
                        {"crater", "Crater"}, {"smoke", "Smoke"}, {"mine", "Mine"}, {"airbomb", "Bomb"},
                        {"projectile", "Projectile"}, {"ballistic", "Projectile"}, {"cube", "Cube"},
                        {"tile", "Tile"}, {"ground", "Ground"}, {"tank", "Tank"}, {"vehicle", "Tank"},
                        {"gun", "Gun"}})
      t.AddKeyword(k, v);
    // The placeholder bypasses Make, so it needs its own FinishShape call. It is untinted so that
    // a renderer's colour cannot disguise it.
    Shape& p = t.placeholder_;
    AddBox(p, {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f}, {1, 0, 1}, false);
    FinishShape(p);
    return t;
  }();
  return table;
}

}  // namespace t2::desktop
