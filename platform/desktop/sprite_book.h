#pragma once
// Our own small pictures, drawn in code and keyed by sprite name (exact name first, then a word
// the name contains: coin, gem, star, flag, panel, ...). Unknown names have none: the caller
// draws a magenta placeholder, and the name is logged once.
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
  SDL_Texture* Texture(std::string_view name);
  SDL_Surface* Surface(std::string_view name);
  // Whether a picture exists for the name, without reporting.
  static bool Knows(std::string_view name);

 private:
  struct Entry {
    SurfacePtr surface;
    TexturePtr texture;
  };
  Entry* Lookup(std::string_view name);

  SDL_Renderer* renderer_;
  MissingNames& missing_;
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace t2::desktop
