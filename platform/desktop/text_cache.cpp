/*
 * Turns a text and its look into one texture per owner and reuses it until the look changes. Get
 * compares the request with what the entry was made from and calls Render on a difference. Render
 * parses the text into runs, places words and pictures on lines, measures the lines, draws the
 * pieces on a canvas and uploads it. EndFrame advances the frame counter that ages the entries, so
 * it has to run once per frame.
 */
#include "platform/desktop/text_cache.h"

#include <algorithm>
#include <cstdlib>

namespace t2::desktop {

namespace fs = std::filesystem;

namespace {

SDL_Color ToSdl(engine::Color c) {
  auto u8 = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return {u8(c.r), u8(c.g), u8(c.b), u8(c.a)};
}

// One placed piece of a line: a word run or an inline picture.
struct Piece {
  // Stays null for a picture piece, which is recognised by its non-empty sprite name.
  TTF_Font* font = nullptr;
  std::string text;
  std::string sprite;
  SDL_Color color{};
  int x = 0, width = 0, height = 0, line = 0;
};

}  // namespace

fs::path TextCache::FindFont(bool bold) {
  // The override applies to the regular face only. If it names a file that does not exist, the
  // result is empty and the folders below are not searched.
  if (const char* env = std::getenv("T2_FONT"); env && *env && !bold) return fs::exists(env) ? fs::path(env) : fs::path();
  const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF"}) {
    const fs::path p = fs::path(dir) / file;
    std::error_code ec;
    if (fs::exists(p, ec)) return p;
  }
  return {};
}

TextCache::TextCache(SDL_Renderer* renderer, MissingNames& missing, SpriteBook& sprites)
    : renderer_(renderer), missing_(missing), sprites_(sprites), fontPath_(FindFont(false)), boldPath_(FindFont(true)) {
  if (fontPath_.empty()) missing_.Report("font", "DejaVuSans.ttf");
  // A missing bold face falls back to the regular file without a report.
  if (boldPath_.empty()) boldPath_ = fontPath_;
}

// Failed opens are cached as null too, so a size that cannot be opened is tried and reported once,
// not on each render.
TTF_Font* TextCache::Font(int size, bool bold) {
  size = std::clamp(size, 4, 400);
  auto key = std::make_pair(size, bold);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second.get();
  FontPtr f(TTF_OpenFont((bold ? boldPath_ : fontPath_).c_str(), size));
  if (!f) missing_.Report("font", (bold ? boldPath_ : fontPath_).string());
  return fonts_.emplace(key, std::move(f)).first->second.get();
}

const TextCache::Entry* TextCache::Get(const void* owner, const TextLook& look) {
  if (!HasFont() || look.text.empty()) return nullptr;
  auto [it, fresh] = entries_.try_emplace(owner);
  Entry& e = it->second;
  e.lastUsed = frame_;
  // A new entry must not count as unchanged, even if its default values happen to equal the
  // request.
  const bool same = !fresh && e.text == look.text && e.rich == look.rich && e.color == look.color &&
                    e.pixelSize == look.pixelSize && e.maxWidth == look.maxWidth && e.align == look.align;
  if (!same) {
    // The look holds only a view of the text, so the entry keeps its own copy. Storing the values
    // before rendering also means a failed render is not repeated until something changes.
    e.text.assign(look.text);
    e.rich = look.rich;
    e.color = look.color;
    e.pixelSize = look.pixelSize;
    e.maxWidth = look.maxWidth;
    e.align = look.align;
    e.texture.reset();
    e.width = e.height = 0;
    Render(e);
  }
  return e.texture ? &e : nullptr;
}

bool TextCache::Render(Entry& e) {
  ++renders_;
  ParseRichText(e.text, e.color, e.rich, runs_);
  std::vector<Piece> pieces;
  int line = 0, x = 0;
  TTF_Font* base = Font(e.pixelSize, false);
  if (!base) return false;
  const int lineSkip = TTF_FontLineSkip(base);
  auto place = [&](Piece p) {
    // The x > 0 test leaves a piece wider than the limit alone on its line instead of wrapping it
    // forever. With maxWidth 100 and x at 70, a piece 40 wide moves to the next line.
    if (e.maxWidth > 0 && x > 0 && x + p.width > e.maxWidth) {
      ++line;
      x = 0;
      if (!p.text.empty() && p.text.front() == ' ') {  // a wrapped line does not start with its space
        p.text.erase(0, 1);
        int w = 0, h = 0;
        TTF_SizeUTF8(p.font, p.text.c_str(), &w, &h);
        p.width = w;
      }
    }
    p.x = x;
    p.line = line;
    x += p.width;
    pieces.push_back(std::move(p));
  };
  for (const TextRun& r : runs_) {
    if (r.lineBreak) {
      ++line;
      x = 0;
      continue;
    }
    // A run size of 36 equals the entry's own pixel size, and others scale with it: 18 in a
    // 24-pixel text gives 12.
    const int size = r.size > 0 ? static_cast<int>(r.size * e.pixelSize / 36.0f + 0.5f) : e.pixelSize;
    TTF_Font* font = Font(r.size > 0 ? std::max(size, 4) : e.pixelSize, r.bold);
    if (!font) continue;
    if (!r.sprite.empty()) {
      Piece p;
      p.sprite = r.sprite;
      p.width = p.height = TTF_FontHeight(font);
      p.color = ToSdl(r.color);
      place(std::move(p));
      continue;
    }
    // Words keep their leading space so that wrapping can break before them.
    size_t start = 0;
    while (start < r.text.size()) {
      // Searching from start + 1 skips the leading space, so "a bc" splits into "a" and " bc".
      size_t end = r.text.find(' ', start + 1);
      if (end == std::string::npos) end = r.text.size();
      Piece p;
      p.font = font;
      p.text = r.text.substr(start, end - start);
      p.color = ToSdl(r.color);
      int w = 0, h = 0;
      TTF_SizeUTF8(font, p.text.c_str(), &w, &h);
      p.width = w;
      p.height = h;
      place(std::move(p));
      start = end;
    }
  }
  // A text of line breaks alone ends here without a texture, and Get returns nullptr.
  if (pieces.empty()) return false;
  const int lines = line + 1;
  std::vector<int> widths(static_cast<size_t>(lines), 0);
  for (const Piece& p : pieces) widths[static_cast<size_t>(p.line)] = std::max(widths[static_cast<size_t>(p.line)], p.x + p.width);
  const int width = std::max(1, *std::max_element(widths.begin(), widths.end()));
  const int height = lines * lineSkip;
  SurfacePtr canvas(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!canvas) return false;
  SDL_FillRect(canvas.get(), nullptr, 0);
  for (const Piece& p : pieces) {
    const int lw = widths[static_cast<size_t>(p.line)];
    // In a canvas 200 wide, a line of 120 starts at 0, 80 or 40 for left, right or centre.
    const int offset = e.align == HAlign::Left ? 0 : e.align == HAlign::Right ? width - lw : (width - lw) / 2;
    SDL_Rect dst{offset + p.x, p.line * lineSkip + (lineSkip - p.height) / 2, p.width, p.height};
    if (!p.sprite.empty()) {
      if (SDL_Surface* s = sprites_.Surface(p.sprite)) {
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
        SDL_BlitScaled(s, nullptr, canvas.get(), &dst);
      } else {
        const SDL_Rect box{dst.x + 2, dst.y + 2, dst.w - 4, dst.h - 4};
        SDL_FillRect(canvas.get(), &box, SDL_MapRGBA(canvas->format, 255, 0, 255, 255));
      }
      continue;
    }
    SurfacePtr glyphs(TTF_RenderUTF8_Blended(p.font, p.text.c_str(), p.color));
    if (!glyphs) continue;
    // Blended glyphs carry their own alpha; copying them unblended keeps it for the texture's
    // own blending later (pieces never overlap).
    SDL_SetSurfaceBlendMode(glyphs.get(), SDL_BLENDMODE_NONE);
    SDL_Rect src{0, 0, glyphs->w, glyphs->h};
    SDL_Rect to{dst.x, dst.y, glyphs->w, glyphs->h};
    SDL_BlitSurface(glyphs.get(), &src, canvas.get(), &to);
  }
  e.texture.reset(SDL_CreateTextureFromSurface(renderer_, canvas.get()));
  if (!e.texture) return false;
  SDL_SetTextureBlendMode(e.texture.get(), SDL_BLENDMODE_BLEND);
  e.width = width;
  e.height = height;
  return true;
}

// An entry last used in frame 10 goes when the counter reaches 311. Its texture is freed with it,
// so pointers from Get should not be kept across frames.
void TextCache::EndFrame() {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();)
    if (frame_ - it->second.lastUsed > KEEP_FRAMES) it = entries_.erase(it);
    else ++it;
}

}  // namespace t2::desktop
