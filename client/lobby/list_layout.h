#pragma once
// ListLayout lays the active children of its object out in rows from the top left, row after row, and sizes
// its rectangle to hold them, so lists and grids of spawned entries need no hand placing;
// ScrollList makes a scroll view whose content is such a list.
#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/maths.h"

class ListLayout : public t2::engine::Component {
 public:
  t2::engine::Vec2 Cell{200, 100};
  t2::engine::Vec2 Spacing{10, 10};
  int Columns = 1;

  // Places the children now (it also runs every late frame).
  void Arrange();

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "ListLayout"; }

 protected:
  void OnLateFrame() override { Arrange(); }
};

// Binds its scroll view to the content found by child path when created (a template's copy cannot
// keep the template's handle).
class ScrollContent : public t2::engine::Component {
 public:
  std::string ContentPath = "Viewport/Content";

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "ScrollContent"; }

 protected:
  void OnCreated() override;
};

namespace t2::engine {
class Object;
}

namespace ui {
// A switched-on copy of `entry` appended under `parent`.
t2::engine::Object& AddEntry(const t2::engine::Object& entry, t2::engine::Object& parent);
// Lays `parent`'s entries out now when it holds a ListLayout (its next late frame would too).
void Arrange(t2::engine::Object& parent);
// A scroll view "name" with "Viewport/Content" holding a ListLayout of `columns` cells.
t2::engine::Object& ScrollList(t2::engine::Object& parent, std::string name, t2::engine::Vec2 pos,
                               t2::engine::Vec2 size, t2::engine::Vec2 cell, int columns = 1);
}  // namespace ui
