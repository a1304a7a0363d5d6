#pragma once
// Splits a text with the game's rich-text tags into runs of one look: <color=#rrggbb[aa]> or a
// colour name, <b>, <i>, <size=N>, and <sprite name="X"> (an inline picture). Unknown tags are
// dropped, as the engine's plain text drops them.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/maths.h"

namespace t2::desktop {

struct TextRun {
  std::string text;    // empty for a picture
  std::string sprite;  // the picture's name, for <sprite>
  engine::Color color;
  bool bold = false;
  bool italic = false;
  float size = 0;  // 0: the text's own size
  bool lineBreak = false;  // a run that only ends the line
};

// `base` is the colour outside every tag. With rich text off the whole text is one run.
void ParseRichText(std::string_view text, engine::Color base, bool rich, std::vector<TextRun>& out);
// "#rgb", "#rrggbb", "#rrggbbaa" or a colour name; false when it is neither.
bool ParseColor(std::string_view value, engine::Color& out);

}  // namespace t2::desktop
