/*
 * Replays editor operations by driving the live scene through the same input and widgets a user
 * touches. Run feeds lines to RunLine, which takes the first word as the operation, checks its
 * arguments and hands over to Press, Select, Stroke or Rect. These act on the screen's buttons or
 * on the world's touch input, then call the step function so the scene can react before the next
 * action. The working state, such as the selected item, lives in the scene, so the order of lines
 * matters: an item has to be selected before a stroke can place it.
 */
#include "tools/map_editor/map_script.h"

#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_widgets.h"
#include "platform/engine/world.h"
#include "tools/map_editor/map_editor_scene.h"
#include "tools/map_editor/map_tool_manager.h"
#include "tools/map_editor/map_tool_ui.h"
#include "tools/map_editor/map_writer.h"

using t2::engine::Object;
using t2::engine::World;

namespace {

// Touch id of a stroke's finger; Rect also uses the next id for its second corner.
constexpr int FINGER = 1;

Object* Screen(const std::string& path) {
  Object* canvas = World::Get().FindRoot(MapEditorScene::CANVAS);
  return canvas ? canvas->Find(path) : nullptr;
}

// Reading stops at the first text that is not a number. "3 4 x" stops at x with text left and
// gives false. No numbers at all gives true with an empty list, which the size checks in Stroke
// and Rect then refuse.
bool ReadTiles(std::istringstream& in, std::vector<int>& tiles) {
  int v;
  while (in >> v) tiles.push_back(v);
  return in.eof();
}

// One range serves columns and rows alike because the grid is square.
bool ValidTiles(const std::vector<int>& tiles) {
  for (int v : tiles)
    if (v < 0 || v >= MapWriter::GRID) return false;
  return true;
}

}  // namespace

void MapScript::Steps(int n) {
  for (int i = 0; i < n; ++i) step_();
}

int MapScript::Run(std::istream& script, std::ostream& out, std::ostream& err) {
  std::string line;
  int number = 0;
  while (std::getline(script, line)) {
    // Counts blank and comment lines too, so the reported number matches the script as written.
    ++number;
    std::string why;
    if (!RunLine(line, out, why)) {
      err << "line " << number << ": " << why << "\n";
      // The first failure ends the run; what earlier lines did to the scene stays done.
      return 1;
    }
  }
  return 0;
}

// The path is relative to the canvas. A missing canvas, object or button and a button that is not
// interactable all end in the same message. The step after the press lets the scene process it
// before the caller reads any result.
bool MapScript::Press(const std::string& path, std::string& why) {
  Object* o = Screen(path);
  auto* button = o ? o->Get<t2::engine::Button>() : nullptr;
  if (!button || !button->IsInteractable()) {
    why = "no button " + path;
    return false;
  }
  button->Press();
  Steps(1);
  return true;
}

bool MapScript::Select(const std::string& uidName, std::string& why) {
  const auto uid = zorvo::ParseEnum<zorvo::UID>(uidName);
  MapToolUI* ui = MapToolUI::Instance();
  if (!uid || !ui) {
    why = "unknown item " + uidName;
    return false;
  }
  const auto& list = ui->UidList();
  size_t index = 0;
  while (index < list.size() && list[index] != *uid) ++index;
  if (index == list.size()) {
    why = "not in the palette: " + uidName;
    return false;
  }
  // Position in the palette gives page and slot. If a page held 10 items, index 23 would be page
  // 2, slot 3, both counted from 0.
  const int page = static_cast<int>(index) / MapToolUI::COUNT_PER_PAGE;
  // The guard caps the presses at MaxPage, so the loop ends even if the page number never matches.
  for (int guard = 0; ui->CurrentPage() != page && guard < ui->MaxPage(); ++guard)
    if (!Press("TopRight/NextPage", why)) return false;
  return Press(MapEditorScene::SlotButtonPath(static_cast<int>(index) % MapToolUI::COUNT_PER_PAGE), why);
}

bool MapScript::Stroke(const std::vector<int>& tiles, std::string& why) {
  // Checked before any touch goes down, so a malformed stroke leaves no finger pressed. A single
  // pair is enough and acts as a tap.
  if (tiles.size() < 2 || tiles.size() % 2 != 0 || !ValidTiles(tiles)) {
    why = "stroke needs column and row pairs in 0..49";
    return false;
  }
  t2::engine::Input& in = World::Get().GetInput();
  in.PressTouch(FINGER, MapEditorScene::TileScreenPoint(tiles[0], tiles[1]));
  Steps(1);
  for (size_t i = 2; i < tiles.size(); i += 2) {
    // Through every tile on the way, half a tile at a time.
    const float c0 = static_cast<float>(tiles[i - 2]), r0 = static_cast<float>(tiles[i - 1]);
    const float c1 = static_cast<float>(tiles[i]), r1 = static_cast<float>(tiles[i + 1]);
    // Two moves per tile along the longer axis keep a fast stroke from skipping tiles. From (2,3)
    // to (4,3) the distance is 2, so there are 4 parts and the columns 2.5, 3, 3.5 and 4 round to
    // 3, 3, 4 and 4. A repeated pair has distance 0 and still gets one move.
    const int parts = std::max(1, static_cast<int>(std::ceil(std::max(std::abs(c1 - c0), std::abs(r1 - r0)) * 2)));
    for (int k = 1; k <= parts; ++k) {
      const float t = static_cast<float>(k) / static_cast<float>(parts);
      const int c = static_cast<int>(std::lround(c0 + (c1 - c0) * t));
      const int r = static_cast<int>(std::lround(r0 + (r1 - r0) * t));
      in.MoveTouch(FINGER, MapEditorScene::TileScreenPoint(c, r));
      Steps(1);
    }
  }
  in.ReleaseTouch(FINGER);
  Steps(2);
  return true;
}

bool MapScript::Rect(const std::vector<int>& tiles, std::string& why) {
  if (tiles.size() != 4 || !ValidTiles(tiles)) {
    why = "rect needs C1 R1 C2 R2 in 0..49";
    return false;
  }
  t2::engine::Input& in = World::Get().GetInput();
  in.PressTouch(FINGER, MapEditorScene::TileScreenPoint(tiles[0], tiles[1]));
  // Both fingers go down before the step; a step in between would show the scene one finger alone.
  in.PressTouch(FINGER + 1, MapEditorScene::TileScreenPoint(tiles[2], tiles[3]));
  Steps(1);
  in.ReleaseTouch(FINGER);
  in.ReleaseTouch(FINGER + 1);
  Steps(3);
  return true;
}

bool MapScript::RunLine(const std::string& line, std::ostream& out, std::string& why) {
  std::istringstream in(line);
  std::string op;
  // A blank line yields no word and counts as success, as does a comment. A word that was read is
  // never empty, so looking at its first character is valid.
  if (!(in >> op) || op[0] == '#') return true;
  std::string arg, extra;
  // Accepts exactly one word and leaves it in arg; a second word is refused, so names cannot
  // contain spaces.
  auto one = [&](const char* what) {
    if (!(in >> arg) || (in >> extra)) {
      why = op + " needs " + what;
      return false;
    }
    return true;
  };
  auto none = [&] {
    if (in >> extra) {
      why = op + " takes no argument";
      return false;
    }
    return true;
  };
  MapToolUI* ui = MapToolUI::Instance();
  if (!ui) {
    why = "no editor screen";
    return false;
  }
  if (op == "load" || op == "save") {
    if (!one("a map name")) return false;
    auto* field = Screen("TopRight/MapName") ? Screen("TopRight/MapName")->Get<t2::engine::InputField>() : nullptr;
    if (!field) {
      why = "no name field";
      return false;
    }
    // The name has to be in the field before the button is pressed, and LastResult is read only
    // after Press has run its step.
    field->Type(arg);
    if (!Press(op == "load" ? "TopRight/Load" : "TopRight/Save", why)) return false;
    if (!ui->LastResult()) {
      why = op + " failed: " + arg;
      return false;
    }
    out << (op == "load" ? "loaded " : "saved ") << arg << " (" << MapToolManager::Instance()->GetUnitInfos().size()
        << " items)\n";
    return true;
  }
  if (op == "select") return one("an item name") && Select(arg, why);
  if (op == "unselect") return none() && Press("TopRight/Unselect", why);
  if (op == "mirror") return none() && Press("TopRight/Mirror", why);
  if (op == "restore") return none() && Press("TopRight/Restore", why);
  if (op == "clear") return none() && Press("TopRight/Clear", why);
  if (op == "paint") return none() && Press("TopRight/Paint", why);
  if (op == "random") {
    if (!one("a target")) return false;
    auto* list = Screen("TopRight/RandomTarget") ? Screen("TopRight/RandomTarget")->Get<t2::engine::Dropdown>() : nullptr;
    int index = -1;
    // The text must match an option exactly. A missing list skips the loop and leaves -1, which
    // gives the same error as an unknown target.
    for (size_t i = 0; list && i < list->options.size(); ++i)
      if (list->options[i] == arg) index = static_cast<int>(i);
    if (index < 0) {
      why = "no random target " + arg;
      return false;
    }
    list->SetValue(index);
    return Press("TopRight/Random", why);
  }
  if (op == "stroke" || op == "rect") {
    std::vector<int> tiles;
    if (!ReadTiles(in, tiles)) {
      why = op + " needs whole numbers";
      return false;
    }
    return op == "stroke" ? Stroke(tiles, why) : Rect(tiles, why);
  }
  why = "unknown operation " + op;
  return false;
}
