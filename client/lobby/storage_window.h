/*
 * Declares the storage popup's window and its cell: the window clones the cell template under the
 * object at ParentPath and fills each clone through Init.
 */
#pragma once
// The storage popup "StorageWindow": the consumables the player holds, one cell each.
#include <memory>
#include <string>

#include "backend/lobby_enums.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

class StorageItem : public t2::engine::Component {
 public:
  void Init(ItemType type, int32_t count);

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "StorageItem"; }
};

class StorageWindow : public t2::engine::Component {
 public:
  t2::engine::ObjectRef pfStorageItem;
  // Has to match the list built in StorageTemplate: "Window" and "List" are the names given there.
  std::string ParentPath = "Window/List/Viewport/Content";

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "StorageWindow"; }

 protected:
  void OnCreated() override;
  void OnFirstFrame() override;
};

namespace storage_windows {
t2::engine::Object* StorageTemplate();
}  // namespace storage_windows
