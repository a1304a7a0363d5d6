#pragma once
// Draws the scene as the main camera sees it: mesh renderers as our shaded shapes, sprite
// renderers as pictures on quads, line and trail renderers as strips, running particle systems
// as a few fading dots, terrains as tiles coloured by their blend. Everything is clipped at the
// near plane and rasterised with a depth buffer: opaque polygons first, then translucent ones
// and pictures far to near. Buffers are kept between frames, so a frame like the last one
// allocates nothing.
#include <SDL2/SDL.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/desktop/missing_names.h"
#include "platform/desktop/projector.h"
#include "platform/desktop/raster.h"
#include "platform/desktop/shapes.h"
#include "platform/desktop/sprite_book.h"
#include "platform/engine/camera.h"
#include "platform/engine/object.h"
#include "platform/engine/playback.h"
#include "platform/engine/renderers.h"
#include "platform/engine/terrain.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"

namespace t2::desktop {

class ScenePainter {
 public:
  ScenePainter(const ShapeTable& shapes, MissingNames& missing, SpriteBook& sprites)
      : shapes_(shapes), missing_(missing), sprites_(sprites) {}

  // False when the scene has no active main camera (nothing of the world is drawn).
  bool Draw(Raster& raster, const engine::World& world, engine::Vec2 screen);
  // The root canvases met on the way (a canvas inside another draws with its root), in
  // hierarchy order; valid until the next Draw.
  const std::vector<const engine::Canvas*>& Canvases() const { return canvases_; }
  // Polygons and strips of the last frame.
  size_t ItemCount() const { return items_.size(); }

 private:
  struct Item {
    float depth;
    bool ground;  // drawn first, far to near, without the depth buffer
    bool translucent;
    SDL_Color color;
    const SDL_Surface* picture;
    uint32_t first, count;  // polygon points in points_
  };
  struct CachedShape {
    const Shape* shape = nullptr;
    std::string mesh, name;
  };
  struct TrailPoint {
    engine::Vec3 at;
    double time;
  };
  struct Trail {
    std::vector<TrailPoint> points;
    int clears = 0;
    int64_t seen = 0;
  };

  void Collect(const engine::Object& o, bool underCanvas);
  void AddMesh(const engine::MeshRenderer& m);
  void AddSprite(const engine::SpriteRenderer& s);
  void AddLine(const engine::LineRenderer& l);
  void AddTrail(const engine::TrailRenderer& t, double now);
  void AddParticles(const engine::ParticleSystem& p, double now);
  void AddTerrain(const engine::Terrain& t);
  // A polygon in camera space (up to 4 points, clipped here at the near plane).
  void AddPolygon(const engine::Vec3* view, const engine::Vec2* uv, int count, SDL_Color color, int layer,
                  const SDL_Surface* picture);
  void AddStrip(engine::Vec3 a, engine::Vec3 b, float widthA, float widthB, SDL_Color color, int layer);
  // The depth key of a camera-space point (grows toward the viewer), nudged by layer so that
  // decals win over the ground they lie on.
  float Key(float z, int layer) const;
  void AddDot(engine::Vec3 view, float pixels, SDL_Color color);
  const Shape& ShapeFor(const engine::MeshRenderer& m);
  SDL_FPoint ToSdl(engine::Vec3 view) const;
  float Shade(engine::Vec3 viewNormal) const;

  const ShapeTable& shapes_;
  MissingNames& missing_;
  SpriteBook& sprites_;
  Projector proj_;
  float screenHeight_ = 0, screenWidth_ = 0;
  std::vector<engine::Color> layerColors_;
  engine::Vec3 toLight_{0, 1, 0}, toLightView_{0, 1, 0};
  const engine::Camera* camera_ = nullptr;
  const engine::Light* light_ = nullptr;
  std::vector<const engine::MeshRenderer*> meshes_;
  std::vector<const engine::SpriteRenderer*> spriteRenderers_;
  std::vector<const engine::LineRenderer*> lines_;
  std::vector<const engine::TrailRenderer*> trailRenderers_;
  std::vector<const engine::ParticleSystem*> particles_;
  std::vector<const engine::Terrain*> terrains_;
  std::vector<const engine::Canvas*> canvases_;
  std::vector<RasterPoint> points_;
  std::vector<Item> items_;
  std::unordered_map<const engine::MeshRenderer*, CachedShape> shapeCache_;
  std::unordered_map<const engine::TrailRenderer*, Trail> trails_;
  int64_t frame_ = 0;
};

}  // namespace t2::desktop
