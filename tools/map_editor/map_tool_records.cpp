/*
 * Releases the scene object behind an editor item and gives each random-placement family the name
 * that RandomGenerate compares with its target.
 */
#include "tools/map_editor/map_tool_records.h"

#include "platform/engine/world.h"

// Clearing the handle makes a second call harmless. The uid and position are left alone.
void MapToolUnitInfo::Destroy() {
  if (t2::engine::Object* o = obj.Get()) t2::engine::World::Get().Destroy(o);
  obj = {};
}

std::string_view ObstacleInfo::Name(GenType type) {
  switch (type) {
    case GenType::Trees: return "Trees";
    case GenType::Buildings: return "Buildings";
    case GenType::Rocks: return "Rocks";
    case GenType::Barricades: return "Barricades";
    case GenType::Wire: return "Wire";
    case GenType::UrbanBuildings: return "UrbanBuildings";
    case GenType::Grass: return "Grass";
  }
  // A value outside the enum gets an empty name.
  return {};
}
