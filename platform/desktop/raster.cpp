/*
 * Fills convex polygons one scanline at a time. Scan finds the left and right crossings of each
 * row and hands the covered pixel range to a callback, which does the depth test, colouring and
 * blending for its kind of polygon. Only opaque flat polygons write depth, so they must be drawn
 * before the translucent and textured ones they should hide.
 */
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
  // Adding 127 before dividing rounds to the nearest value: 255 at coverage 128 over black gives
  // 32767 / 255 = 128. The result is always opaque.
  return Pack(255, (r * a + dr * ia + 127) / 255, (g * a + dg * ia + 127) / 255, (b * a + db * ia + 127) / 255);
}

// One side of a scanline: where it crosses the polygon, with the corner values there.
struct Edge {
  float x, u, v, key;
};

}  // namespace

void Raster::Clear(SDL_Color c) {
  const uint32_t v = Pack(255, c.r, c.g, c.b);
  // Rows are filled one by one because the pitch may exceed the width; the depth buffer has no
  // such padding.
  for (int y = 0; y < h_; ++y) std::fill_n(px_ + y * pitch_, w_, v);
  // Keys grow toward the viewer, so zero is the farthest and any positive key passes.
  if (depth_) std::fill_n(depth_, static_cast<size_t>(w_) * static_cast<size_t>(h_), 0.0f);
}

template <class Span>
void Raster::Scan(const RasterPoint* p, int n, Span&& span) {
  if (n < 3 || !px_ || !depth_) return;
  float minY = p[0].y, maxY = p[0].y;
  for (int i = 1; i < n; ++i) {
    minY = std::min(minY, p[i].y);
    maxY = std::max(maxY, p[i].y);
  }
  // A row belongs to the polygon when its centre lies in [minY, maxY). From 1.2 to 3.5 that is
  // rows 1 and 2; centre 3.5 is left to a polygon starting there, so a shared edge is not painted
  // twice.
  const int y0 = std::max(0, static_cast<int>(std::ceil(minY - 0.5f)));
  const int y1 = std::min(h_ - 1, static_cast<int>(std::ceil(maxY - 0.5f)) - 1);
  for (int y = y0; y <= y1; ++y) {
    const float yc = static_cast<float>(y) + 0.5f;
    Edge l{1e30f, 0, 0, 0}, r{-1e30f, 0, 0, 0};
    for (int i = 0; i < n; ++i) {
      const RasterPoint& a = p[i];
      const RasterPoint& b = p[i + 1 == n ? 0 : i + 1];
      // This also skips horizontal edges, so the division below never has a zero divisor.
      if ((yc < a.y) == (yc < b.y)) continue;  // the scanline does not cross this edge
      const float t = (yc - a.y) / (b.y - a.y);
      const Edge e{a.x + (b.x - a.x) * t, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t, a.key + (b.key - a.key) * t};
      // Only the outermost crossings are kept, which is why the polygon must be convex; a notch
      // would be filled in.
      if (e.x < l.x) l = e;
      if (e.x > r.x) r = e;
    }
    if (l.x > r.x) continue;
    // Columns follow the same half-open rule as rows, then are clipped to the buffer.
    const int x0 = std::max(0, static_cast<int>(std::ceil(l.x - 0.5f)));
    const int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(r.x - 0.5f)) - 1);
    if (x0 > x1) continue;
    span(px_ + y * pitch_, depth_ + static_cast<size_t>(y) * static_cast<size_t>(w_), x0, x1, l, r);
  }
}

void Raster::FillPolygon(const RasterPoint* p, int n, SDL_Color c) {
  if (c.a == 0) return;
  const uint32_t solid = Pack(255, c.r, c.g, c.b);
  const bool opaque = c.a == 255;
  Scan(p, n, [&](uint32_t* row, float* depth, int x0, int x1, const Edge& l, const Edge& r) {
    const float span = std::max(r.x - l.x, 1e-4f);
    const float step = (r.key - l.key) / span;
    // The key is taken at the first drawn pixel's centre, which may lie far from l.x when the left
    // side was clipped.
    float key = l.key + (static_cast<float>(x0) + 0.5f - l.x) * step;
    for (int x = x0; x <= x1; ++x, key += step) {
      // An equal key passes, so of two coplanar polygons the later one shows.
      if (key < depth[x]) continue;
      if (opaque) {
        row[x] = solid;
        depth[x] = key;
      } else {
        row[x] = Blend(row[x], c.r, c.g, c.b, c.a);
      }
    }
  });
}

void Raster::PaintPolygon(const RasterPoint* p, int n, SDL_Color c) {
  if (c.a == 0) return;
  const uint32_t solid = Pack(255, c.r, c.g, c.b);
  Scan(p, n, [&](uint32_t* row, float*, int x0, int x1, const Edge&, const Edge&) {
    if (c.a == 255) {
      std::fill(row + x0, row + x1 + 1, solid);
      return;
    }
    for (int x = x0; x <= x1; ++x) row[x] = Blend(row[x], c.r, c.g, c.b, c.a);
  });
}

void Raster::TexturePolygon(const RasterPoint* p, int n, const SDL_Surface& pic, SDL_Color tint) {
  // Texels are read as 32-bit ARGB words, so a picture in another format is not drawn.
  if (tint.a == 0 || pic.format->format != SDL_PIXELFORMAT_ARGB8888) return;
  const auto* texels = static_cast<const uint32_t*>(pic.pixels);
  const int tp = pic.pitch / 4, tw = pic.w, th = pic.h;
  Scan(p, n, [&](uint32_t* row, float* depth, int x0, int x1, const Edge& l, const Edge& r) {
    const float span = std::max(r.x - l.x, 1e-4f);
    for (int x = x0; x <= x1; ++x) {
      const float t = (static_cast<float>(x) + 0.5f - l.x) / span;
      if (l.key + (r.key - l.key) * t < depth[x]) continue;
      // A coordinate of exactly 1 would index one past the last texel; the clamp brings it back to
      // tw - 1.
      const int tx = std::clamp(static_cast<int>((l.u + (r.u - l.u) * t) * static_cast<float>(tw)), 0, tw - 1);
      const int ty = std::clamp(static_cast<int>((l.v + (r.v - l.v) * t) * static_cast<float>(th)), 0, th - 1);
      const uint32_t s = texels[ty * tp + tx];
      // Texel and tint alpha multiply: 128 with a tint of 128 gives 64.
      const uint32_t a = ((s >> 24) * tint.a + 127) / 255;
      if (a == 0) continue;
      const uint32_t cr = (((s >> 16) & 0xFF) * tint.r + 127) / 255, cg = (((s >> 8) & 0xFF) * tint.g + 127) / 255,
                     cb = ((s & 0xFF) * tint.b + 127) / 255;
      row[x] = a == 255 ? Pack(255, cr, cg, cb) : Blend(row[x], cr, cg, cb, a);
    }
  });
}

}  // namespace t2::desktop
