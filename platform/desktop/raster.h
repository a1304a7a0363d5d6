#pragma once
// A small software rasteriser for the scene layer: convex polygons, flat-coloured or with a
// picture mapped on them, alpha-blended, into a 32-bit ARGB pixel buffer, with a depth buffer
// so that parts of models hide each other exactly wherever they overlap. Drawing the world here
// and showing it as one texture is far cheaper than many small geometry calls.
#include <SDL2/SDL.h>

#include <cstdint>

namespace t2::desktop {

// One corner of a polygon: pixel position (origin top left), picture coordinates (0..1) and a
// depth key that grows toward the viewer and runs linearly across the screen (1 / distance
// for a perspective view).
struct RasterPoint {
  float x, y;
  float u, v;
  float key;
};

class Raster {
 public:
  Raster() = default;
  // `pixels` is a width x height ARGB8888 buffer with `pitchBytes` bytes per row; `depth` holds
  // width x height keys.
  Raster(void* pixels, int width, int height, int pitchBytes, float* depth)
      : px_(static_cast<uint32_t*>(pixels)), depth_(depth), w_(width), h_(height), pitch_(pitchBytes / 4) {}

  int Width() const { return w_; }
  int Height() const { return h_; }
  // Fills the pixels with `c` and empties the depth buffer.
  void Clear(SDL_Color c);
  // Covers the pixels whose centres lie inside and in front of what is there. Opaque polygons
  // write their depth; translucent ones (alpha below 255) blend without hiding what follows.
  void FillPolygon(const RasterPoint* p, int n, SDL_Color c);
  // Covers the pixels whatever lies there, leaving the depth buffer as it is: for the ground,
  // drawn before everything that stands on it.
  void PaintPolygon(const RasterPoint* p, int n, SDL_Color c);
  // The picture's texels, tinted; blended, and never hiding what follows.
  void TexturePolygon(const RasterPoint* p, int n, const SDL_Surface& picture, SDL_Color tint);
  uint32_t At(int x, int y) const { return px_[y * pitch_ + x]; }

 private:
  template <class Span>
  void Scan(const RasterPoint* p, int n, Span&& span);

  uint32_t* px_ = nullptr;
  float* depth_ = nullptr;
  int w_ = 0, h_ = 0, pitch_ = 0;
};

}  // namespace t2::desktop
