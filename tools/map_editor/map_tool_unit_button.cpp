/*
 * Links one palette slot to the editor screen: the slot number comes from the parent object's
 * name, a click passes it to MapToolUI::Select, and each frame the border is coloured by comparing
 * the screen's selection with this button's item.
 */
#include "tools/map_editor/map_tool_unit_button.h"

#include <string>

#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "tools/map_editor/map_tool_ui.h"

void MapToolUnitButton::ReadNo() {
  const t2::engine::Object* parent = Owner().Parent();
  if (!parent) return;
  const std::string& name = parent->Name();
  const size_t cut = name.rfind('_');
  if (cut == std::string::npos) return;
  // For a parent named "MapToolUnit_3" this gives 3. std::stoi throws when no number follows the
  // underscore or it is too large, and the slot then counts as 0.
  try {
    _no = std::stoi(name.substr(cut + 1));
  } catch (const std::exception&) {
    _no = 0;
  }
}

void MapToolUnitButton::OnFrame() {
  // NONE also means that nothing is selected, so without this test an empty slot would be marked
  // as selected.
  if (_uid == zorvo::UID::NONE) return;
  const MapToolUI* ui = MapToolUI::Instance();
  SetBorderColor(ui && ui->Selected() == _uid);
}

void MapToolUnitButton::OnClick() {
  if (MapToolUI* ui = MapToolUI::Instance()) ui->Select(_no);
}

void MapToolUnitButton::SetName(zorvo::UID uid) {
  if (auto* text = Owner().GetInChildren<t2::engine::Text>(true)) text->text = std::string(zorvo::Name(uid));
}

void MapToolUnitButton::SetBorderColor(bool selected) {
  if (t2::engine::Object* parent = Owner().Parent())
    if (auto* image = parent->Get<t2::engine::Image>()) image->color = selected ? SELECTED_COLOR : UNSELECTED_COLOR;
}

void MapToolUnitButton::Set(zorvo::UID uid) {
  _uid = uid;
  SetBorderColor(false);
  SetName(uid);
}
