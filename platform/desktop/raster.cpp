#include "platform/desktop/raster.h"

#include <algorithm>
#include <cmath>

namespace t2::desktop {

namespace {

inline uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// src over dst with coverage a (0..255).
inline uint32_t Blend(uint32_t dst, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  const uint32_t ia = 255 - a;
  const uint32_t dr = (dst >> 16) & 0xFF, dg = (dst >> 8) & 0xFF, db = dst & 0xFF;
  return Pack(255, (r * a + dr * ia + 127) / 255, (g * a + dg * ia + 127) / 255, (b * a + db * ia + 127) / 255);
}

// A run of one value, eight at a time: the loop the scene's big flat areas spend their time in.
inline void FillRun(uint32_t* d, int n, uint32_t v) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    d[i] = v, d[i + 1] = v, d[i + 2] = v, d[i + 3] = v;
    d[i + 4] = v, d[i + 5] = v, d[i + 6] = v, d[i + 7] = v;
  }
  for (; i < n; ++i) d[i] = v;
}

}  // namespace

void Raster::Clear(SDL_Color c) {
  const uint32_t v = Pack(255, c.r, c.g, c.b);
  for (int y = 0; y < h_; ++y) FillRun(px_ + y * pitch_, w_, v);
}

template <class Span>
void Raster::Scan(const SDL_FPoint* p, const SDL_FPoint* uv, int n, Span&& span) {
  if (n < 3 || !px_) return;
  float minY = p[0].y, maxY = p[0].y;
  for (int i = 1; i < n; ++i) {
    minY = std::min(minY, p[i].y);
    maxY = std::max(maxY, p[i].y);
  }
  const int y0 = std::max(0, static_cast<int>(std::ceil(minY - 0.5f)));
  const int y1 = std::min(h_ - 1, static_cast<int>(std::ceil(maxY - 0.5f)) - 1);
  for (int y = y0; y <= y1; ++y) {
    const float yc = static_cast<float>(y) + 0.5f;
    float xl = 1e30f, xr = -1e30f;
    SDL_FPoint ul{0, 0}, ur{0, 0};
    for (int i = 0; i < n; ++i) {
      const SDL_FPoint& a = p[i];
      const SDL_FPoint& b = p[(i + 1) % n];
      if ((yc < a.y) == (yc < b.y)) continue;  // the scanline does not cross this edge
      const float t = (yc - a.y) / (b.y - a.y);
      const float x = a.x + (b.x - a.x) * t;
      SDL_FPoint u{0, 0};
      if (uv) {
        const SDL_FPoint& ua = uv[i];
        const SDL_FPoint& ub = uv[(i + 1) % n];
        u = {ua.x + (ub.x - ua.x) * t, ua.y + (ub.y - ua.y) * t};
      }
      if (x < xl) xl = x, ul = u;
      if (x > xr) xr = x, ur = u;
    }
    if (xl > xr) continue;
    const int x0 = std::max(0, static_cast<int>(std::ceil(xl - 0.5f)));
    const int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(xr - 0.5f)) - 1);
    if (x0 > x1) continue;
    span(px_ + y * pitch_, x0, x1, xl, xr, ul, ur);
  }
}

void Raster::FillPolygon(const SDL_FPoint* p, int n, SDL_Color c) {
  if (c.a == 0) return;
  const uint32_t solid = Pack(255, c.r, c.g, c.b);
  Scan(p, nullptr, n, [&](uint32_t* row, int x0, int x1, float, float, SDL_FPoint, SDL_FPoint) {
    if (c.a == 255) {
      FillRun(row + x0, x1 - x0 + 1, solid);
      return;
    }
    for (int x = x0; x <= x1; ++x) row[x] = Blend(row[x], c.r, c.g, c.b, c.a);
  });
}

void Raster::TexturePolygon(const SDL_FPoint* p, const SDL_FPoint* uv, int n, const SDL_Surface& pic, SDL_Color tint) {
  if (tint.a == 0 || pic.format->format != SDL_PIXELFORMAT_ARGB8888) return;
  const auto* texels = static_cast<const uint32_t*>(pic.pixels);
  const int tp = pic.pitch / 4, tw = pic.w, th = pic.h;
  Scan(p, uv, n, [&](uint32_t* row, int x0, int x1, float xl, float xr, SDL_FPoint ul, SDL_FPoint ur) {
    const float span = std::max(xr - xl, 1e-4f);
    for (int x = x0; x <= x1; ++x) {
      const float t = (static_cast<float>(x) + 0.5f - xl) / span;
      const int tx = std::clamp(static_cast<int>((ul.x + (ur.x - ul.x) * t) * static_cast<float>(tw)), 0, tw - 1);
      const int ty = std::clamp(static_cast<int>((ul.y + (ur.y - ul.y) * t) * static_cast<float>(th)), 0, th - 1);
      const uint32_t s = texels[ty * tp + tx];
      const uint32_t a = ((s >> 24) * tint.a + 127) / 255;
      if (a == 0) continue;
      const uint32_t r = (((s >> 16) & 0xFF) * tint.r + 127) / 255, g = (((s >> 8) & 0xFF) * tint.g + 127) / 255,
                     b = ((s & 0xFF) * tint.b + 127) / 255;
      row[x] = a == 255 ? Pack(255, r, g, b) : Blend(row[x], r, g, b, a);
    }
  });
}

}  // namespace t2::desktop
