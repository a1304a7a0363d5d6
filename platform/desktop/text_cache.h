#pragma once
// Texts as textures: the game's rich text laid out in lines (wrapped to a width, aligned left,
// centre or right) with SDL2_ttf, one texture per text object, made again only when the text,
// its size, colour or width changes. Entries not drawn for a while are dropped.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/desktop/missing_names.h"
#include "platform/desktop/rich_text.h"
#include "platform/desktop/sdl_handles.h"
#include "platform/desktop/sprite_book.h"

namespace t2::desktop {

enum class HAlign { Left, Center, Right };

struct TextLook {
  std::string_view text;
  bool rich = true;
  engine::Color color;
  int pixelSize = 16;
  int maxWidth = 0;  // 0: no wrapping
  HAlign align = HAlign::Center;
};

class TextCache {
 public:
  static constexpr int64_t KEEP_FRAMES = 300;

  // The font file: T2_FONT, else DejaVu Sans from the usual folders; empty when none is found.
  static std::filesystem::path FindFont(bool bold);

  TextCache(SDL_Renderer* renderer, MissingNames& missing, SpriteBook& sprites);
  bool HasFont() const { return !fontPath_.empty(); }

  struct Entry {
    TexturePtr texture;
    int width = 0, height = 0;
    // What it was made from.
    std::string text;
    bool rich = true;
    engine::Color color;
    int pixelSize = 0, maxWidth = 0;
    HAlign align = HAlign::Center;
    int64_t lastUsed = 0;
  };
  // The texture for `owner`'s text (owner keys the cache: one entry per text object); nullptr
  // when there is no font or nothing to show.
  const Entry* Get(const void* owner, const TextLook& look);
  // Drops entries unused for KEEP_FRAMES frames.
  void EndFrame();
  size_t Size() const { return entries_.size(); }
  // Textures made since start: a warmed frame with unchanged texts makes none.
  int64_t Renders() const { return renders_; }

 private:
  TTF_Font* Font(int size, bool bold);
  bool Render(Entry& e);

  SDL_Renderer* renderer_;
  MissingNames& missing_;
  SpriteBook& sprites_;
  std::filesystem::path fontPath_, boldPath_;
  std::map<std::pair<int, bool>, FontPtr> fonts_;
  std::unordered_map<const void*, Entry> entries_;
  std::vector<TextRun> runs_;
  int64_t frame_ = 0;
  int64_t renders_ = 0;
};

}  // namespace t2::desktop
