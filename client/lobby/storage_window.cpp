#include "client/lobby/storage_window.h"

#include "backend/global.h"
#include "client/lobby/common/popup_window.h"
#include "client/lobby/lang.h"
#include "client/lobby/list_layout.h"
#include "client/lobby/reward_window.h"
#include "client/lobby/ui_builder.h"
#include "platform/engine/object.h"
#include "platform/engine/platform.h"
#include "platform/engine/resources.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_widgets.h"
#include "platform/engine/world.h"

using t2::engine::Button;
using t2::engine::Color;
using t2::engine::Component;
using t2::engine::Image;
using t2::engine::Object;
using t2::engine::Resources;
using t2::engine::Text;
using t2::engine::World;
using Engine = t2::engine::Platform;

namespace {

void SetText(const Component& c, const char* path, const std::string& text) {
  if (Object* o = c.Owner().Find(path))
    if (Text* t = o->Get<Text>()) t->text = text;
}

}  // namespace

void StorageItem::Init(ItemType type, int32_t count) {
  Object* icon = Owner().Find("Icon");
  if (type == ItemType::None) {
    if (icon) icon->SetActive(false);
    SetText(*this, "Name", "");
    SetText(*this, "Count", "");
    return;
  }
  if (icon) {
    icon->SetActive(true);
    if (auto* img = icon->Get<Image>()) img->sprite = Resources::LoadSprite(reward_windows::IconPath(type));
  }
  SetText(*this, "Count", Engine::App().FormatNumber(count, 0));
  SetText(*this, "Name", Lang::Get("item_" + std::string(::Name(type))));
}

std::unique_ptr<Component> StorageWindow::Clone() const {
  auto copy = std::make_unique<StorageWindow>();
  copy->pfStorageItem = pfStorageItem;
  copy->ParentPath = ParentPath;
  copy->SetEnabled(Enabled());
  return copy;
}

void StorageWindow::OnCreated() {
  if (Object* close = Owner().Find("Window/Close"))
    if (auto* b = close->Get<Button>())
      b->onClick.AddListener([this] {
        if (auto* w = Get<PopupWindow>()) w->Close();
      });
}

void StorageWindow::OnFirstFrame() {
  Object* parent = Owner().Find(ParentPath);
  const Object* tmpl = pfStorageItem.Get();
  if (!parent || !tmpl) return;
  const auto& storage = Global::User.Storage;
  for (int t = static_cast<int>(ItemType::SkipAds); t <= static_cast<int>(ItemType::Box1); ++t) {
    const auto type = static_cast<ItemType>(t);
    auto it = storage.find(type);
    const int32_t count = it == storage.end() ? 0 : it->second;
    if (count == 0) continue;
    Object& cell = World::Get().Instantiate(*tmpl, parent);
    cell.SetActive(true);
    if (auto* item = cell.Get<StorageItem>()) item->Init(type, count);
  }
  if (auto* layout = parent->Get<ListLayout>()) layout->Arrange();
}

namespace storage_windows {

namespace {

Object* ItemTemplate() {
  const char* path = "Prefabs/UI/StorageItem";
  if (Object* t = Resources::LoadTemplate(path)) return t;
  reward_windows::RewardItemTemplate();  // registers the item icons
  Resources::RegisterTemplate(path, [](Object& root) {
    root.Add<t2::engine::RectTransform>().sizeDelta = {220, 260};
    root.Add<Image>().color = Color{0.2f, 0.2f, 0.28f, 1};
    ui::Panel(root, "Icon", {0, 30}, {140, 140}).Get<Image>()->raycastTarget = false;
    ui::LabelObject(root, "Name", {0, 110}, {210, 40});
    ui::LabelObject(root, "Count", {0, -90}, {210, 50});
    root.Add<StorageItem>();
  });
  return Resources::LoadTemplate(path);
}

}  // namespace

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
