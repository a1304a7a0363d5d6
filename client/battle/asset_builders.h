#pragma once
// Small steps the asset catalogue builds its templates from: named children, shapes with a
// colour, particle systems, lines, rings, pictures and interface parts.
#include <string>

#include "platform/engine/maths.h"

namespace t2::engine {
class Object;
class ParticleSystem;
class LineRenderer;
class MeshRenderer;
class SpriteRenderer;
class Image;
class Text;
}  // namespace t2::engine

namespace assets {

using t2::engine::Color;
using t2::engine::Object;
using t2::engine::Vec3;

// Mesh names a window draws: a unit box, cylinder, sphere, capsule, cone and a flat quad.
inline constexpr const char* BOX = "Box";
inline constexpr const char* CYLINDER = "Cylinder";
inline constexpr const char* SPHERE = "Sphere";
inline constexpr const char* CAPSULE = "Capsule";
inline constexpr const char* CONE = "Cone";
inline constexpr const char* QUAD = "Quad";

Object& Child(Object& parent, std::string name, Vec3 localPosition = {}, Vec3 localScale = Vec3::One());
t2::engine::MeshRenderer& Mesh(Object& o, const char* mesh, Color color);
// A named child carrying one shape.
Object& Part(Object& parent, std::string name, const char* mesh, Color color, Vec3 localPosition, Vec3 localScale);
t2::engine::ParticleSystem& Particles(Object& o, Color color, double lifetime, double duration, bool loop = false,
                                      bool playOnAwake = true);
t2::engine::LineRenderer& Line(Object& o, Color color, float width, Vec3 from, Vec3 to);
// A closed ring of `points` points around the object's origin on the ground plane.
t2::engine::LineRenderer& Ring(Object& o, Color color, float radius, float width, int points = 32);
// Registers the picture under its path and shows it.
t2::engine::SpriteRenderer& Picture(Object& o, const std::string& path, Color color);
// Interface parts: a rectangle, an image (optionally a filled one) and a text.
void Rect(Object& o, float width, float height, t2::engine::Vec2 anchoredPosition = {});
t2::engine::Image& UiImage(Object& o, const std::string& spritePath, Color color, bool filled = false);
t2::engine::Text& UiText(Object& o, std::string text, Color color, float fontSize);

}  // namespace assets
