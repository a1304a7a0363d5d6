/*
 * Paints small square pictures in code and caches them by name as SDL surfaces and textures. A
 * request goes through Lookup, which searches a word table for a painter, runs it over the pixels
 * with Draw and stores the result, so later requests for the name cost one map search. Surface
 * hands out the pixels directly, while Texture uploads them on first need. A name that matches
 * nothing is stored as well, with a null surface, which keeps the report to a single one. Painters
 * work in pixel coordinates with y pointing down.
 */
#include "platform/desktop/sprite_book.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

#include "platform/engine/maths.h"

namespace t2::desktop {

namespace {

using Paint = std::function<void(float x, float y, float& r, float& g, float& b, float& a)>;

// Coverage of a shape given its signed distance in pixels (negative inside), with a soft edge.
float Cover(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

// Calls the painter once per pixel and packs the result. The returned pointer is null when SDL
// cannot create the surface, and Lookup then treats the name as missing.
SurfacePtr Draw(const Paint& paint) {
  const int n = SpriteBook::SIZE;
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!s) return s;
  auto* px = static_cast<uint32_t*>(s->pixels);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      // Sampling at pixel centres keeps shapes symmetric around C: columns 0 and 63 are both 31.5
      // away from it.
      paint(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, r, g, b, a);
      auto u8 = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
      // The pitch is in bytes, so it is divided by 4 to step in 32-bit pixels; rows may be padded,
      // which is why n is not used instead.
      px[y * (s->pitch / 4) + x] = (u8(a) << 24) | (u8(r) << 16) | (u8(g) << 8) | u8(b);
    }
  SDL_SetSurfaceBlendMode(s.get(), SDL_BLENDMODE_BLEND);
  return s;
}

// Both the centre coordinate and the half-width of the picture: 32 for a 64-pixel square.
constexpr float C = SpriteBook::SIZE / 2.0f;

// The disc has radius C - 2 = 30, which leaves room for the soft edge. The ring is centred 4
// pixels inside the rim with a half-width of 2, so radii 24 to 28 are darkened by 35 percent.
void Disc(float x, float y, float& r, float& g, float& b, float& a, float cr, float cg, float cb) {
  const float d = std::hypot(x - C, y - C) - (C - 2);
  a = Cover(d);
  const float ring = Cover(std::fabs(d + 4) - 2);
  r = cr * (1 - 0.35f * ring);
  g = cg * (1 - 0.35f * ring);
  b = cb * (1 - 0.35f * ring);
}

// Signed distance to a centred rounded square, negative inside. With half 31 and radius 10, the
// centre gives qx = qy = -21 and a result of -31; the middle of a side gives 0.
float RoundRect(float x, float y, float half, float radius) {
  const float qx = std::fabs(x - C) - (half - radius), qy = std::fabs(y - C) - (half - radius);
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

struct Look {
  const char* word;
  Paint paint;
};

// Order matters twice: Find takes the first word that matches, and an entry with a null painter
// borrows from the nearest painted entry above it. Moving or inserting a line can therefore change
// the picture of the null entries below it.
const std::vector<Look>& Looks() {
  static const std::vector<Look> looks = {
      {"coin", [](float x, float y, float& r, float& g, float& b, float& a) { Disc(x, y, r, g, b, a, 1, 0.82f, 0.2f); }},
      {"gold", [](float x, float y, float& r, float& g, float& b, float& a) { Disc(x, y, r, g, b, a, 1, 0.82f, 0.2f); }},
      {"gem",
       [](float x, float y, float& r, float& g, float& b, float& a) {
         // The edge is where |dx| + |dy| reaches 28; dividing by the square root of 2 turns that
         // sum into a true distance, so the soft edge stays one pixel wide.
         const float d = (std::fabs(x - C) + std::fabs(y - C)) / 1.41421f - (C - 4) / 1.41421f;
         a = Cover(d);
         r = 0.3f, g = 0.85f, b = 1.0f;
         if (y < C) r = 0.6f, g = 0.95f;
       }},
      {"diamond", nullptr},
      {"star",
       [](float x, float y, float& r, float& g, float& b, float& a) {
         const float ang = std::atan2(y - C, x - C), rad = std::hypot(x - C, y - C);
         // The radius swings between 29 at the five tips and 2.9 between them. Adding a quarter
         // turn puts one tip straight up, where atan2 gives -pi/2 because y points down.
         const float edge = (C - 3) * (0.55f + 0.45f * std::cos(5 * (ang + engine::kPi / 2)));
         a = Cover(rad - edge);
         r = 1, g = 0.85f, b = 0.15f;
       }},
      {"flag",
       [](float, float y, float& r, float& g, float& b, float& a) {
         // Rows 10 to 54 are split into three bands of about 14.7 pixels, the middle one light; x
         // plays no part.
         a = (y > 10 && y < 54) ? 1.0f : 0.0f;
         const int band = static_cast<int>((y - 10) / 44 * 3);
         r = band == 1 ? 0.9f : 0.2f, g = band == 1 ? 0.9f : 0.3f, b = band == 1 ? 0.9f : 0.6f;
       }},
      {"arrow",
       [](float x, float y, float& r, float& g, float& b, float& a) {
         // Points right: a triangle whose width shrinks toward the tip.
         const float t = (x - 8) / 48, half = (1 - t) * 24;
         a = (t >= 0 && t <= 1) ? Cover(std::fabs(y - C) - half) : 0.0f;
         r = g = b = 1;
       }},
      {"check",
       [](float x, float y, float& r, float& g, float& b, float& a) {
         // Both strokes pass through (24, 36). The divisors are the lengths of the line normals,
         // sqrt(1 + 1) and sqrt(1 + 1.44), and make the distances real pixels.
         const float d1 = std::fabs((y - 36) - (x - 24) * 1.0f) / 1.41421f;  // short stroke
         const float d2 = std::fabs((y - 36) + (x - 24) * 1.2f) / 1.56f;       // long stroke
         const bool s1 = x > 12 && x < 26, s2 = x > 22 && x < 54;
         a = std::max(s1 ? Cover(d1 - 4) : 0.0f, s2 ? Cover(d2 - 4) : 0.0f);
         r = g = b = 1;
       }},
      {"grass",
       [](float x, float y, float& r, float& g, float& b, float& a) {
         // Tufts: thin blades leaning from the bottom of each of five clumps.
         a = 0;
         for (int k = 0; k < 5; ++k) {
           const float cx = 8 + 12 * static_cast<float>(k), by = 56 - 6 * static_cast<float>(k % 2);
           // Runs from 0 at the clump's base to 1 at 34 pixels above it; the blades spread and
           // thin out with it.
           const float t = (by - y) / 34;
           if (t < 0 || t > 1) continue;
           for (int blade = -1; blade <= 1; ++blade) {
             const float bx = cx + static_cast<float>(blade) * 6 * t;
             a = std::max(a, Cover(std::fabs(x - bx) - 1.6f * (1 - t)));
           }
         }
         r = 0.35f, g = 0.7f, b = 0.25f;
       }},
      {"crater",
       [](float x, float y, float& r, float& g, float& b, float& a) {
         // Distance as a share of the radius. Alpha is 0.85 in the middle, still 0.74 at half way,
         // and fades to 0 at the rim.
         const float d = std::hypot(x - C, y - C) / (C - 2);
         a = d < 1 ? 0.85f * (1 - d * d * d) : 0.0f;
         r = 0.16f, g = 0.13f, b = 0.1f;
       }},
      {"selectionmark",
       [](float x, float y, float& r, float& g, float& b, float& a) {
         a = Cover(std::fabs(std::hypot(x - C, y - C) - (C - 6)) - 2.5f);
         r = 0.3f, g = 1, b = 0.3f;
       }},
      {"rect",
       [](float x, float y, float& r, float& g, float& b, float& a) {
         const float d = std::max(std::fabs(x - C), std::fabs(y - C));
         a = d > C - 4 ? 1.0f : 0.15f;
         r = 0.3f, g = 1, b = 0.3f;
       }},
      {"skill/",
       [](float x, float y, float& r, float& g, float& b, float& a) {
         // A badge: a dark disc with a bright burst.
         const float dx = x - C, dy = y - C, rad = std::hypot(dx, dy);
         a = Cover(rad - (C - 2));
         const float ang = std::atan2(dy, dx);
         // Eight rays reach 18 pixels from the centre and shrink to 1.8 between them.
         const float burst = Cover(rad - (C - 14) * (0.55f + 0.45f * std::cos(8 * ang)));
         r = 0.18f + 0.8f * burst, g = 0.2f + 0.62f * burst, b = 0.24f;
       }},
      {"units/",
       [](float x, float y, float& r, float& g, float& b, float& a) {
         // A vehicle seen from the side: tracks, hull, turret and gun.
         const bool tracks = y > 40 && y < 50 && x > 8 && x < 56;
         const bool hull = y > 30 && y <= 40 && x > 10 && x < 54;
         const bool turret = y > 22 && y <= 30 && x > 22 && x < 42;
         const bool gun = y > 24 && y < 28 && x >= 42 && x < 60;
         a = tracks || hull || turret || gun ? 1.0f : 0.0f;
         r = tracks ? 0.2f : 0.45f, g = tracks ? 0.2f : 0.5f, b = tracks ? 0.2f : 0.3f;
       }},
      {"panel",
       [](float x, float y, float& r, float& g, float& b, float& a) {
         // The panel is painted in white and light grey so that a colour multiplied in at draw
         // time shows through; the border is only 25 percent darker.
         const float d = RoundRect(x, y, C - 1, 10);
         a = Cover(d);
         const float border = Cover(std::fabs(d + 2) - 1.5f);
         r = g = b = 1 - 0.25f * border;
       }},
      {"button", nullptr}, {"frame", nullptr}, {"background", nullptr}, {"bg", nullptr},
      {"box", nullptr},    {"window", nullptr}, {"popup", nullptr},     {"bar", nullptr},
      {"slot", nullptr},   {"tab", nullptr},    {"card", nullptr},      {"fill", nullptr},
      {"circle",
       [](float x, float y, float& r, float& g, float& b, float& a) {
         a = Cover(std::hypot(x - C, y - C) - (C - 2));
         r = g = b = 1;
       }},
      {"round", nullptr},
      {"dot", nullptr},
      {"icon", nullptr},
      {"knob", nullptr},
      {"handle", nullptr},
  };
  return looks;
}

// Returns a pointer into the static table, so it stays valid for the rest of the run. "Background"
// also contains "round", but the earlier entry "background" wins and borrows the panel painter.
const Paint* Find(std::string_view name, bool folders) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto& looks = Looks();
  for (size_t i = 0; i < looks.size(); ++i) {
    const std::string_view word = looks[i].word;
    if ((word.back() == '/') != folders) continue;  // folder words match paths, the rest names
    if (lower.find(word) == std::string::npos) continue;
    // A word without a painter of its own shares the painter of the nearest entry above it.
    for (size_t k = i + 1; k-- > 0;)
      if (looks[k].paint) return &looks[k].paint;
  }
  return nullptr;
}

}  // namespace

bool SpriteBook::Knows(std::string_view name, std::string_view path) {
  return Find(name, false) != nullptr || Find(path, true) != nullptr;
}

// Without a name, the path serves as both search text and key. Map nodes do not move, so the
// returned pointer survives later insertions.
SpriteBook::Entry* SpriteBook::Lookup(std::string_view name, std::string_view path) {
  if (name.empty()) name = path;
  auto it = entries_.find(name);
  if (it == entries_.end()) {
    Entry e;
    const Paint* p = Find(name, false);
    // Folder words are tried only after the name has failed, so a telling name beats its folder.
    if (!p) p = Find(path, true);
    if (p) e.surface = Draw(*p);
    if (!e.surface) missing_.Report("picture", name);
    it = entries_.emplace(std::string(name), std::move(e)).first;
  }
  return it->second.surface ? &it->second : nullptr;
}

SDL_Surface* SpriteBook::Surface(std::string_view name, std::string_view path) {
  Entry* e = Lookup(name, path);
  return e ? e->surface.get() : nullptr;
}

SDL_Texture* SpriteBook::Texture(std::string_view name, std::string_view path) {
  Entry* e = Lookup(name, path);
  if (!e) return nullptr;
  // A failed upload leaves the texture null and is tried again on the next call; with no renderer
  // the result stays null.
  if (!e->texture && renderer_) {
    e->texture.reset(SDL_CreateTextureFromSurface(renderer_, e->surface.get()));
    if (e->texture) SDL_SetTextureBlendMode(e->texture.get(), SDL_BLENDMODE_BLEND);
  }
  return e->texture.get();
}

}  // namespace t2::desktop
