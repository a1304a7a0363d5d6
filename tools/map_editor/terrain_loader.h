#pragma once
// Shows the terrain that belongs to a loaded map ("Terrain07" for "map07") and hides the rest.
#include <string>
#include <vector>

#include "platform/engine/scene_singleton.h"
#include "platform/engine/handle.h"
#include "tools/map_editor/map_tool_ports.h"

class TerrainLoader : public SceneSingleton<TerrainLoader>, public ITerrainSwitch {
 public:
  std::vector<t2::engine::ObjectRef> _terrains;

  void Load(const std::string& mapName) override;
  // The name with every "map" replaced by "Terrain".
  static std::string TerrainName(const std::string& mapName);

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
};
