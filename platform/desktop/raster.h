#pragma once
// A small software rasteriser for the scene layer: convex polygons, flat-coloured or with a
// picture mapped on them, alpha-blended, into a 32-bit ARGB pixel buffer. Drawing the world
// here and showing it as one texture is far cheaper than many small geometry calls.
#include <SDL2/SDL.h>

#include <cstdint>

namespace t2::desktop {

class Raster {
 public:
  Raster() = default;
  // `pixels` is a width x height ARGB8888 buffer with `pitchBytes` bytes per row.
  Raster(void* pixels, int width, int height, int pitchBytes)
      : px_(static_cast<uint32_t*>(pixels)), w_(width), h_(height), pitch_(pitchBytes / 4) {}

  int Width() const { return w_; }
  int Height() const { return h_; }
  void Clear(SDL_Color c);
  // Points in pixels (origin top left); pixels whose centres lie inside are covered.
  void FillPolygon(const SDL_FPoint* p, int n, SDL_Color c);
  // The picture's texels mapped by `uv` (0..1), tinted by `tint`.
  void TexturePolygon(const SDL_FPoint* p, const SDL_FPoint* uv, int n, const SDL_Surface& picture, SDL_Color tint);
  uint32_t At(int x, int y) const { return px_[y * pitch_ + x]; }

 private:
  template <class Span>
  void Scan(const SDL_FPoint* p, const SDL_FPoint* uv, int n, Span&& span);

  uint32_t* px_ = nullptr;
  int w_ = 0, h_ = 0, pitch_ = 0;
};

}  // namespace t2::desktop
