#pragma once
// The map editor's core: the placed items and tile occupancy, placing and erasing by pointer and
// two-finger rectangle, undo of erasures, mirroring, noise-driven random placement, clearing,
// loading and saving a battle map.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/zorvo/stat_enums.h"
#include "platform/engine/scene_singleton.h"
#include "core/tile_map.h"
#include "tools/map_editor/map_tool_ports.h"
#include "tools/map_editor/map_tool_records.h"

class MapToolManager : public SceneSingleton<MapToolManager> {
 public:
  enum class MODE { NONE = 0, ADD = 1, DESTROY = 2 };
  static constexpr size_t MAX_DESTROY_INFO = 50;
  static constexpr int32_t GROUND_LAYER_MASK = 512;

  // The scene's random-placement rules.
  std::vector<ObstacleInfo> _obstacleInfoList;

  // Wiring of the scene's other components.
  void WirePalette(t2::engine::Component* c) { _palette.Wire(c); }
  void WirePainter(t2::engine::Component* c) { _painter.Wire(c); }
  void WireTerrainSwitch(t2::engine::Component* c) { _terrainSwitch.Wire(c); }
  void WireGestures(t2::engine::Component* c) { _gestures.Wire(c); }

  // Input callbacks (screen positions).
  void OnClick(t2::engine::Vec2) {}
  void OnPointerDown(t2::engine::Vec2 mousePos);
  void OnPointerDrag(t2::engine::Vec2 mousePos);
  void OnPointerUp(t2::engine::Vec2) { _mode = MODE::NONE; }
  void OnGroupSelect(t2::engine::Vec2 pos1, t2::engine::Vec2 pos2);

  // Commands. Save and Load report success; on failure nothing is written or changed.
  bool Save(const std::string& name);
  bool Load(const std::string& name);
  void Clear();
  void Mirror();
  void Restore();
  void RandomGenerate(const std::string& randomTarget);
  void Paint();

  // Items and occupancy.
  std::optional<t2::Vector> GetD2Pos(t2::engine::Vec2 mousePos) const;
  bool CheckTileOccupied(const t2::Vector& pos) const;
  bool IsTileOccupied(int32_t col, int32_t row) const;
  void AddOrDestroyUnit(const t2::Vector& pos);
  std::optional<MapToolUnitInfo> CreateUnitInfo(uint16_t uid, const t2::Vector& pos);
  void AddUnitInfo(std::optional<MapToolUnitInfo> item);
  std::optional<MapToolUnitInfo> CreateUnit(uint16_t uid, const t2::Vector& pos);
  bool DestroyUnit(int64_t ts, int32_t col, int32_t row);
  void AddDestroyInfo(int64_t ts, MapToolUnitInfo item);
  void AddUnit(const t2::Vector& pos, uint16_t uid);
  const std::vector<MapToolUnitInfo>& GetUnitInfos() const { return _unitInfos; }
  const std::deque<DestroyInfo>& GetDestroyInfos() const { return _destroyInfos; }
  MODE Mode() const { return _mode; }
  const t2::TileMap& GetTileMap() const { return _tileMap; }

  // The palette of one random-placement family.
  static const std::vector<zorvo::UID>& Palette(ObstacleInfo::GenType type);
  // The palette index picked on tile (col, row): a pure function of the tile and the random table.
  static size_t PickIndex(int32_t col, int32_t row, size_t paletteSize);

  // Built in code for its scene only; never part of a template.
  std::unique_ptr<t2::engine::Component> Clone() const override { return nullptr; }

 protected:
  void OnCreated() override;
  void OnFirstFrame() override;

 private:
  static std::string Key(int32_t col, int32_t row);
  void OccupyTile(int32_t col, int32_t row, uint16_t uid) { _occupied[Key(col, row)] = uid; }
  void UnoccupyTile(int32_t col, int32_t row) { _occupied.erase(Key(col, row)); }
  zorvo::UID Selected();
  // The scene object every item's copy hangs under.
  t2::engine::Object& Items();

  t2::TileMap _tileMap;
  std::vector<MapToolUnitInfo> _unitInfos;
  std::unordered_map<std::string, uint16_t> _occupied;
  std::deque<DestroyInfo> _destroyInfos;
  MODE _mode = MODE::NONE;
  t2::engine::ObjectRef _items;
  Port<IPaletteSelection> _palette{"palette"};
  Port<ITerrainPainter> _painter{"terrain painter"};
  Port<ITerrainSwitch> _terrainSwitch{"terrain switch"};
  Port<IGestureSource> _gestures{"gesture source"};
};
