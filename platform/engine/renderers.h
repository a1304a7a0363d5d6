/*
 * Holds the display state of lines, trails, sprites, meshes and lights as plain public fields.
 * Game code writes them directly and nothing here draws, checks or animates them. Each concrete
 * class supplies its own Clone and AssignFrom, handing itself to the shared helpers under its own
 * type; a new class needs the same pair to be copied with its own fields.
 */
#pragma once
// Renderers and lights record what they were asked to show; a drawing backend may read them later.
#include <string>
#include <vector>

#include "platform/engine/assets.h"
#include "platform/engine/component.h"
#include "platform/engine/maths.h"

namespace t2::engine {

// The common part of what can be drawn; visibility is worked out on each call from the component's
// state, so there is no flag to keep in step.
class Renderer : public Component {
 public:
  Color color = Color::White();
  std::string material;  // the material or shader asked for, by name
  int sortingOrder = 0;
  Vec2 textureScale{1, 1};  // of its first material
  // Shown when its object is active and the renderer enabled.
  bool IsVisible() const { return IsActiveAndEnabled(); }
};

class LineRenderer : public Renderer {
 public:
  std::vector<Vec3> positions;
  Color startColor = Color::White();
  Color endColor = Color::White();
  float startWidth = 1;
  float endWidth = 1;
  // Only a flag: changing it does not convert the stored positions.
  bool useWorldSpace = true;
  bool loop = false;

  size_t PositionCount() const { return positions.size(); }
  // Growing adds default points at the end and shrinking drops the last ones.
  void SetPositionCount(size_t n) { positions.resize(n); }
  void SetPosition(size_t index, Vec3 p) {
    // An index past the end is ignored and does not grow the list, so set the count first.
    if (index < positions.size()) positions[index] = p;
  }
  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }
  bool AssignFrom(const Component& o) override { return AssignOf(*this, o); }
};

class TrailRenderer : public Renderer {
 public:
  float time = 5;  // seconds a point stays
  bool emitting = true;
  float startWidth = 1;
  float endWidth = 0;
  // Counted instead of flagged, so a reader that remembers the last count can tell that a clear
  // happened since, even if there were several.
  void Clear() { ++clears_; }
  int Clears() const { return clears_; }
  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }
  bool AssignFrom(const Component& o) override { return AssignOf(*this, o); }

 private:
  int clears_ = 0;
};

class SpriteRenderer : public Renderer {
 public:
  Sprite sprite;
  bool flipX = false;
  bool flipY = false;
  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }
  bool AssignFrom(const Component& o) override { return AssignOf(*this, o); }
};

class MeshRenderer : public Renderer {
 public:
  std::string mesh;
  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }
  bool AssignFrom(const Component& o) override { return AssignOf(*this, o); }
};

// Derives from Component directly, so it has no material, sorting order or IsVisible.
class Light : public Component {
 public:
  enum class Kind { Directional, Point, Spot };
  Kind kind = Kind::Point;
  Color color = Color::White();
  float intensity = 1;
  float range = 10;
  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }
  bool AssignFrom(const Component& o) override { return AssignOf(*this, o); }
};

}  // namespace t2::engine
