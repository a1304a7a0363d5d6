/*
 * Shows the player's held items as a scrollable grid. On its first frame the window walks a range
 * of item types, adds a cell for each one with a nonzero count and arranges the cells once at the
 * end. The contents are not read again while the window stays open.
 */
#include "client/lobby/storage_window.h"

#include "backend/global.h"
#include "client/lobby/lang.h"
#include "client/lobby/list_layout.h"
#include "client/lobby/reward_window.h"
#include "client/lobby/ui_builder.h"
#include "client/lobby/windows/window_kit.h"
#include "client/lobby/engine_names.h"

using window_kit::SetText;

// ItemType::None blanks the cell; the other branch switches the icon on again, so a blanked cell
// can be reused.
void StorageItem::Init(ItemType type, int32_t count) {
  Object* icon = Owner().Find("Icon");
  if (type == ItemType::None) {
    if (icon) icon->SetActive(false);
    SetText(Owner(), "Name", "");
    SetText(Owner(), "Count", "");
    return;
  }
  if (icon) {
    icon->SetActive(true);
    if (auto* img = icon->Get<Image>()) img->sprite = Resources::LoadSprite(reward_windows::IconPath(type));
  }
  SetText(Owner(), "Count", window_kit::N0(count));
  SetText(Owner(), "Name", Lang::Get("item_" + std::string(::Name(type))));
}

void StorageWindow::OnCreated() {
  window_kit::OnClick(Owner(), "Window/Close", [this] { window_kit::Close(*this); });
}

// Both ends of the range are included and cells follow the enum's order, so a new item type
// appears only if its value lies between SkipAds and Box1.
void StorageWindow::OnFirstFrame() {
  Object* parent = Owner().Find(ParentPath);
  const Object* tmpl = pfStorageItem.Get();
  if (!parent || !tmpl) return;
  for (int t = static_cast<int>(ItemType::SkipAds); t <= static_cast<int>(ItemType::Box1); ++t) {
    const auto type = static_cast<ItemType>(t);
    // A type missing from the storage counts as none held.
    if (const int32_t count = window_kit::Held(type); count != 0)
      if (auto* item = ui::AddEntry(*tmpl, *parent).Get<StorageItem>()) item->Init(type, count);
  }
  ui::Arrange(*parent);
}

namespace storage_windows {

namespace {

Object* ItemTemplate() {
  reward_windows::RewardItemTemplate();  // registers the item icons
  return ui::EntryTemplate("StorageItem", [](Object& root) {
    root.Add<t2::engine::RectTransform>().sizeDelta = {220, 260};
    root.Add<Image>().color = Color{0.2f, 0.2f, 0.28f, 1};
    ui::Panel(root, "Icon", {0, 30}, {140, 140}).Get<Image>()->raycastTarget = false;
    ui::LabelObject(root, "Name", {0, 110}, {210, 40});
    ui::LabelObject(root, "Count", {0, -90}, {210, 50});
    root.Add<StorageItem>();
  });
}

}  // namespace

// The list's cell size of 220 by 260 repeats the size set in ItemTemplate; change both together.
Object* StorageTemplate() {
  return ui::PopupTemplate("StorageWindow", [](Object& root) {
    ui::PopupRoot(root);
    Object& box = ui::Panel(root, "Window", {0, 0}, {1300, 800}, Color{0.12f, 0.12f, 0.18f, 1});
    ui::LangLabel(box, "Title", {0, 340}, {1000, 80}, "storage");
    ui::ScrollList(box, "List", {0, 0}, {1220, 560}, {220, 260}, 5);
    ui::MakeButton(box, "Close", {0, -330}, {300, 90}, "ok", true);
    root.Add<StorageWindow>().pfStorageItem = ItemTemplate()->Ref();
  });
}

}  // namespace storage_windows
