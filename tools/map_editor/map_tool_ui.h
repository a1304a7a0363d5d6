#pragma once
// The editor screen: the palette eight to a page, the map name field, the random-placement
// target list and the command buttons, with a status line for the last command's outcome.
#include <string>
#include <vector>

#include "net/zorvo/stat_enums.h"
#include "platform/engine/scene_singleton.h"
#include "platform/engine/handle.h"
#include "tools/map_editor/map_tool_ports.h"

namespace t2::engine {
class InputField;
class Dropdown;
class Text;
}  // namespace t2::engine

class MapToolUI : public SceneSingleton<MapToolUI>, public IPaletteSelection {
 public:
  static constexpr int COUNT_PER_PAGE = 8;

  t2::engine::Ref<t2::engine::InputField> _mapName;
  t2::engine::Ref<t2::engine::Dropdown> _randomTarget;
  t2::engine::Ref<t2::engine::Text> _status;

  zorvo::UID Selected() const override { return _selected; }
  const std::vector<zorvo::UID>& UidList() const { return _uidList; }
  int CurrentPage() const { return _currentPage; }
  int MaxPage() const { return _maxPage; }
  // Whether the last Save or Load worked.
  bool LastResult() const { return _lastResult; }

  void MakeCardList();
  void ShowCurrentPage();
  void Show(int no, bool active);
  void SetUnitButton(int no, zorvo::UID uid);
  void NextPage();
  void PrevPage();
  void Select(int no);
  void Unselect() { _selected = zorvo::UID::NONE; }
  void Save();
  void Load();
  void Paint();
  void Clear();
  void Mirror();
  void Restore();
  void RandomGenerate();
  void SetObstacleInfoList();

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnFirstFrame() override;

 private:
  std::string MapName() const;
  void Report(bool ok, const std::string& text);

  std::vector<zorvo::UID> _uidList;
  int _currentPage = 0;
  int _maxPage = 0;
  zorvo::UID _selected = zorvo::UID::NONE;
  bool _lastResult = true;
};
