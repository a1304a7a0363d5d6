#pragma once
// The editor scene built in code: the top-down camera over the ground, the terrains, the
// gesture source, the core with its random-placement rules, the painter and the screen.
#include <string>

#include "platform/engine/maths.h"

class MapEditorScene {
 public:
  static constexpr const char* NAME = "MapTool";
  static constexpr int GROUND_LAYER = 9;
  static constexpr float CAMERA_SIZE = 30;
  static constexpr int TERRAIN_COUNT = 9;  // Terrain01..Terrain09

  // Registers the scene builder (idempotent).
  static void Register();
  // Builds the scene into the current world now (what loading the scene does).
  static void Build();
  // The screen point of a tile's centre under the editor camera.
  static t2::engine::Vec2 TileScreenPoint(int col, int row);
  // Screen object paths.
  static constexpr const char* CANVAS = "Canvas";
  static std::string SlotButtonPath(int no);  // below the canvas
};
