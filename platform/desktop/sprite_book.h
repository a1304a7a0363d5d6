#pragma once
// Our own small pictures, drawn in code and keyed by sprite name: a word the name contains
// (coin, gem, star, flag, grass, crater, panel, circle, ...), else the folder of its path (skill
// badges, unit pictures). Unknown names have none: the caller draws a magenta placeholder, and
// the name is logged once.
#include <SDL2/SDL.h>

#include <map>
#include <string>
#include <string_view>

#include "platform/desktop/missing_names.h"
#include "platform/desktop/sdl_handles.h"

namespace t2::desktop {

class SpriteBook {
 public:
  static constexpr int SIZE = 64;

  SpriteBook(SDL_Renderer* renderer, MissingNames& missing) : renderer_(renderer), missing_(missing) {}

  // nullptr for a name we have no picture for (reported once).
  SDL_Texture* Texture(std::string_view name, std::string_view path = {});
  SDL_Surface* Surface(std::string_view name, std::string_view path = {});
  // Whether a picture exists for the name or path, without reporting.
  static bool Knows(std::string_view name, std::string_view path = {});

 private:
  struct Entry {
    SurfacePtr surface;
    TexturePtr texture;
  };
  Entry* Lookup(std::string_view name, std::string_view path);

  SDL_Renderer* renderer_;
  MissingNames& missing_;
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace t2::desktop
