/*
 * Keeps a slot number, which stays with the button, apart from the item shown, which Set replaces
 * whenever the page changes.
 */
#pragma once
// One palette slot's button: shows its item's name and marks the selected item's slot.
#include "net/zorvo/stat_enums.h"
#include "platform/engine/component.h"
#include "platform/engine/maths.h"

class MapToolUnitButton : public t2::engine::Component {
 public:
  static constexpr t2::engine::Color SELECTED_COLOR{0, 1, 0.25490198f, 1};
  static constexpr t2::engine::Color UNSELECTED_COLOR{0.41960785f, 0.41960785f, 0.41960785f, 1};

  void OnClick();
  void SetName(zorvo::UID uid);
  void SetBorderColor(bool selected);
  void Set(zorvo::UID uid);
  zorvo::UID Uid() const { return _uid; }
  int No() const { return _no; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  // The number is read here and again on the first frame, so a parent name given after creation
  // still counts.
  void OnCreated() override { ReadNo(); }
  void OnFirstFrame() override { ReadNo(); }
  void OnFrame() override;

 private:
  void ReadNo();
  int _no = 0;
  // NONE marks an empty slot, whose border OnFrame leaves alone.
  zorvo::UID _uid = zorvo::UID::NONE;
};
