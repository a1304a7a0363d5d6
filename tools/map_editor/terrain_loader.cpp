/*
 * Derives a terrain name from the map name and activates only the listed terrains that carry it.
 */
#include "tools/map_editor/terrain_loader.h"

#include "platform/engine/object.h"

std::string TerrainLoader::TerrainName(const std::string& mapName) {
  std::string out;
  for (size_t i = 0; i < mapName.size();) {
    if (mapName.compare(i, 3, "map") == 0) {
      out += "Terrain";
      i += 3;
    } else {
      out += mapName[i++];
    }
  }
  return out;
}

void TerrainLoader::Load(const std::string& mapName) {
  const std::string name = TerrainName(mapName);
  // If no name matches, all listed terrains end up hidden; emptied references are skipped.
  for (const auto& ref : _terrains)
    if (t2::engine::Object* t = ref.Get()) t->SetActive(t->Name() == name);
}
