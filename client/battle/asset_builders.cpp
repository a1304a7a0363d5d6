/*
 * Helpers that each add one child object or component, fill in its fields and mostly hand back a
 * reference for further changes. Part combines Child and Mesh, while the picture and image helpers
 * register a sprite path before loading it. Objects come from the world and hang under the parent
 * they are given.
 */
#include "client/battle/asset_builders.h"

#include <cmath>
#include <numbers>

#include "platform/engine/object.h"
#include "platform/engine/playback.h"
#include "platform/engine/renderers.h"
#include "platform/engine/resources.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"

namespace assets {

using namespace t2::engine;

Object& Child(Object& parent, std::string name, Vec3 localPosition, Vec3 localScale) {
  Object& c = World::Get().CreateObject(std::move(name), &parent);
  c.SetLocalPosition(localPosition);
  c.SetLocalScale(localScale);
  return c;
}

MeshRenderer& Mesh(Object& o, const char* mesh, Color color) {
  auto& r = o.Add<MeshRenderer>();
  r.mesh = mesh;
  r.color = color;
  return r;
}

Object& Part(Object& parent, std::string name, const char* mesh, Color color, Vec3 localPosition, Vec3 localScale) {
  Object& c = Child(parent, std::move(name), localPosition, localScale);
  Mesh(c, mesh, color);
  return c;
}

ParticleSystem& Particles(Object& o, Color color, double lifetime, double duration, bool loop, bool playOnAwake) {
  auto& ps = o.Add<ParticleSystem>();
  ps.startColor = color;
  ps.startLifetime = lifetime;
  ps.duration = duration;
  ps.loop = loop;
  ps.playOnAwake = playOnAwake;
  return ps;
}

LineRenderer& Line(Object& o, Color color, float width, Vec3 from, Vec3 to) {
  auto& l = o.Add<LineRenderer>();
  // The single colour and both end colours are set together so that no part of the line keeps a
  // default. Positions are in the object's own space, so the line follows its moves and turns.
  l.color = l.startColor = l.endColor = color;
  l.startWidth = l.endWidth = width;
  l.useWorldSpace = false;
  l.positions = {from, to};
  return l;
}

LineRenderer& Ring(Object& o, Color color, float radius, float width, int points) {
  auto& l = o.Add<LineRenderer>();
  l.color = l.startColor = l.endColor = color;
  l.startWidth = l.endWidth = width;
  l.useWorldSpace = false;
  l.loop = true;
  for (int i = 0; i < points; ++i) {
    // Points are spaced evenly: with 32 points they lie 11.25 degrees apart, and point 8 falls on
    // +z. The first point is not repeated at the end because loop closes the ring, and points must
    // be above zero to give any shape.
    const double a = 2 * std::numbers::pi * i / points;
    l.positions.emplace_back(static_cast<float>(radius * std::cos(a)), 0.0f, static_cast<float>(radius * std::sin(a)));
  }
  return l;
}

SpriteRenderer& Picture(Object& o, const std::string& path, Color color) {
  Resources::RegisterSprite(path);
  auto& r = o.Add<SpriteRenderer>();
  r.sprite = Resources::LoadSprite(path);
  r.color = color;
  return r;
}

void Rect(Object& o, float width, float height, Vec2 anchoredPosition) {
  // Reuses a rectangle that is already there, so calling this again resizes it instead of adding a
  // second one.
  auto& r = o.Get<RectTransform>() ? *o.Get<RectTransform>() : o.Add<RectTransform>();
  r.sizeDelta = {width, height};
  r.anchoredPosition = anchoredPosition;
}

Image& UiImage(Object& o, const std::string& spritePath, Color color, bool filled) {
  Resources::RegisterSprite(spritePath);
  auto& img = o.Add<Image>();
  img.sprite = Resources::LoadSprite(spritePath);
  img.color = color;
  img.filled = filled;
  // Images made here are display only and do not catch pointer input.
  img.raycastTarget = false;
  return img;
}

Text& UiText(Object& o, std::string text, Color color, float fontSize) {
  auto& t = o.Add<Text>();
  t.text = std::move(text);
  t.color = color;
  t.fontSize = fontSize;
  return t;
}

}  // namespace assets
