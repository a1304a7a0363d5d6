/*
 * Drives the editor screen by turning button presses into calls on the map tool manager and by
 * paging through the placeable items. MakeCardList builds the sorted palette and the page count,
 * and ShowCurrentPage copies one page of it into the slot buttons. Select turns a slot number back
 * into an item through the same page arithmetic, so both must agree on COUNT_PER_PAGE. The
 * commands look the manager up on each press and do nothing, or report failure, when there is
 * none.
 */
#include "tools/map_editor/map_tool_ui.h"

#include <algorithm>

#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_widgets.h"
#include "sim/data/uid_extensions.h"
#include "tools/map_editor/map_tool_manager.h"
#include "tools/map_editor/map_tool_unit_button.h"

using zorvo::UID;

namespace {

std::string SlotPath(int no) { return "BottomLeft/MapToolUnit_" + std::to_string(no); }

}  // namespace

void MapToolUI::OnFirstFrame() {
  // The palette has to exist before a page of it can be shown.
  MakeCardList();
  ShowCurrentPage();
  SetObstacleInfoList();
}

void MapToolUI::MakeCardList() {
  _uidList.clear();
  for (UID uid : zorvo::AllUids())
    if (UIDExtensions::CheckObstacles(static_cast<uint16_t>(uid))) _uidList.push_back(uid);
  for (UID uid : {UID::SpawnPoint, UID::DownSpawnPoint, UID::UpSpawnPoint, UID::BunkerPoint, UID::DownBunkerPoint,
                  UID::UpBunkerPoint})
    _uidList.push_back(uid);
  // Sorting by id value mixes the six point markers in with the obstacles instead of leaving them
  // at the end.
  std::sort(_uidList.begin(), _uidList.end());
  _currentPage = 0;
  // Rounds up, so 17 items give (17 + 7) / 8 = 3 pages and 16 give 2. An empty palette gives 0,
  // which NextPage and PrevPage test before using it as a divisor.
  _maxPage = static_cast<int>((_uidList.size() + COUNT_PER_PAGE - 1) / COUNT_PER_PAGE);
}

void MapToolUI::ShowCurrentPage() {
  for (int slot = 0; slot < COUNT_PER_PAGE; ++slot) {
    const size_t index = static_cast<size_t>(_currentPage * COUNT_PER_PAGE + slot);
    const bool has = index < _uidList.size();
    Show(slot, has);
    // Slots past the end of the list are reset to NONE as well as hidden, so they do not keep an
    // item from the previous page.
    SetUnitButton(slot, has ? _uidList[index] : UID::NONE);
  }
}

void MapToolUI::Show(int no, bool active) {
  if (t2::engine::Object* slot = Owner().Find(SlotPath(no))) slot->SetActive(active);
}

void MapToolUI::SetUnitButton(int no, UID uid) {
  if (t2::engine::Object* b = Owner().Find(SlotPath(no) + "/Button"))
    if (auto* button = b->Get<MapToolUnitButton>()) button->Set(uid);
}

void MapToolUI::NextPage() {
  if (_maxPage == 0) return;
  _currentPage = (_currentPage + 1) % _maxPage;
  ShowCurrentPage();
}

void MapToolUI::PrevPage() {
  if (_maxPage == 0) return;
  // Adding _maxPage first keeps the remainder from going negative: with 3 pages, page 0 becomes (0
  // + 3 - 1) % 3 = 2.
  _currentPage = (_currentPage + _maxPage - 1) % _maxPage;
  ShowCurrentPage();
}

void MapToolUI::Select(int no) {
  const size_t index = static_cast<size_t>(_currentPage * COUNT_PER_PAGE + no);
  if (no < 0 || no >= COUNT_PER_PAGE || index >= _uidList.size()) return;  // an empty slot
  // Stores the item and not the slot, so the selection survives a page change.
  _selected = _uidList[index];
}

std::string MapToolUI::MapName() const {
  const t2::engine::InputField* field = _mapName.Get();
  return field ? field->Text() : std::string();
}

void MapToolUI::Report(bool ok, const std::string& text) {
  _lastResult = ok;
  if (t2::engine::Text* status = _status.Get()) status->text = text;
}

void MapToolUI::Save() {
  MapToolManager* m = MapToolManager::Instance();
  const std::string name = MapName();
  // Without a manager the && stops here and the press is reported as a failed save.
  const bool ok = m && m->Save(name);
  Report(ok, ok ? "Saved " + name : "Save failed: " + name);
}

void MapToolUI::Load() {
  MapToolManager* m = MapToolManager::Instance();
  const std::string name = MapName();
  const bool ok = m && m->Load(name);
  Report(ok, ok ? "Loaded " + name : "Load failed: " + name);
}

void MapToolUI::Paint() {
  if (MapToolManager* m = MapToolManager::Instance()) m->Paint();
}
void MapToolUI::Clear() {
  if (MapToolManager* m = MapToolManager::Instance()) m->Clear();
}
void MapToolUI::Mirror() {
  if (MapToolManager* m = MapToolManager::Instance()) m->Mirror();
}
void MapToolUI::Restore() {
  if (MapToolManager* m = MapToolManager::Instance()) m->Restore();
}

void MapToolUI::RandomGenerate() {
  MapToolManager* m = MapToolManager::Instance();
  const t2::engine::Dropdown* list = _randomTarget.Get();
  if (!m || !list || list->options.empty()) return;
  // The manager receives the option's text, so the entries built by SetObstacleInfoList are also
  // the values it is called with.
  m->RandomGenerate(list->options[static_cast<size_t>(list->Value())]);
}

void MapToolUI::SetObstacleInfoList() {
  t2::engine::Dropdown* list = _randomTarget.Get();
  MapToolManager* m = MapToolManager::Instance();
  if (!list) return;
  // Assigning the list drops the old entries, so calling this again after the rules change leaves
  // no duplicates.
  list->options = {"All"};
  if (m)
    for (const ObstacleInfo& rule : m->_obstacleInfoList) list->options.emplace_back(ObstacleInfo::Name(rule._genType));
}
