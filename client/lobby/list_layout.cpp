/*
 * Places active children on a grid and sizes the parent's rectangle around them. ScrollList builds
 * the view, viewport and content that ScrollContent later finds by path, so the child names in
 * both must agree. AddEntry only appends a copy; the entry gets its place at the next Arrange.
 */
#include "client/lobby/list_layout.h"

#include <algorithm>

#include "platform/engine/object.h"
#include "client/lobby/ui_builder.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_widgets.h"
#include "platform/engine/world.h"

#include "client/lobby/engine_names.h"

void ListLayout::Arrange() {
  // Keeps the division and remainder below valid when Columns is zero or negative.
  const int columns = std::max(1, Columns);
  int index = 0;
  for (Object* child : Owner().Children()) {
    if (!child->ActiveSelf()) continue;
    auto* rt = child->Get<RectTransform>();
    if (!rt) continue;
    const int row = index / columns, column = index % columns;
    rt->SetAnchors({0, 1}, {0, 1});
    rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = Cell;
    // The pivot is the cell's centre, hence the added half cell. With the default 200 by 100
    // cells, spacing 10 and one column, index 1 lands at (110, -170).
    rt->anchoredPosition = {Spacing.x + column * (Cell.x + Spacing.x) + Cell.x / 2,
                            -(Spacing.y + row * (Cell.y + Spacing.y) + Cell.y / 2)};
    ++index;
  }
  auto* own = Owner().Get<RectTransform>();
  if (!own) return;
  // Rounds up: 5 entries in 2 columns give 3 rows, and no entries give 0, leaving only the
  // spacing.
  const int rows = (index + columns - 1) / columns;
  const int used = std::min(index, columns);
  // The rectangle grows downward and to the right from its top-left corner.
  own->pivot = {0, 1};
  own->sizeDelta = {Spacing.x + used * (Cell.x + Spacing.x), Spacing.y + rows * (Cell.y + Spacing.y)};
}

void ScrollContent::OnCreated() {
  Object* content = Owner().Find(ContentPath);
  auto* rect = content ? content->Get<RectTransform>() : nullptr;
  auto* view = Get<ScrollView>();
  if (rect && view) view->content = rect->RefAs<RectTransform>();
}

namespace ui {

Object& AddEntry(const Object& entry, Object& parent) {
  Object& copy = t2::engine::World::Get().Instantiate(entry, &parent);
  copy.SetActive(true);
  return copy;
}

void Arrange(Object& parent) {
  if (auto* layout = parent.Get<ListLayout>()) layout->Arrange();
}

Object& ScrollList(Object& parent, std::string name, Vec2 pos, Vec2 size, Vec2 cell, int columns) {
  Object& view = Panel(parent, std::move(name), pos, size, Color{0, 0, 0, 0.25f});
  view.Add<ScrollView>().horizontal = false;
  view.Add<ScrollContent>();
  Object& viewport = Fill(view, "Viewport");
  Object& content = Rect(viewport, "Content", {0, 0}, {size.x, 0});
  content.Get<RectTransform>()->SetAnchors({0, 1}, {0, 1});
  auto& layout = content.Add<ListLayout>();
  layout.Cell = cell;
  layout.Columns = columns;
  return view;
}

}  // namespace ui
