/*
 * Turns what is left of a path, from its current index to its last tile, into points of a line
 * renderer on the same object. One marker instance, made at creation and parked far away at
 * HIDDEN_POS, is moved onto the last tile. Without a line renderer Draw does nothing, not even
 * move the marker.
 */
#include "client/battle/path_view.h"

#include "client/battle/res.h"
#include "client/battle/str.h"
#include "client/battle/view_common.h"
#include "core/path.h"
#include "core/tile.h"
#include "platform/engine/object.h"
#include "platform/engine/renderers.h"
#include "platform/engine/world.h"

using t2::engine::LineRenderer;

void PathView::OnCreated() {
  if (auto* line = Get<LineRenderer>()) _line = line->RefAs<LineRenderer>();
  if (t2::engine::Object* marker = Res::GetTemplate(Str::SelectionRect))
    _trDestRect = t2::engine::World::Get().Instantiate(*marker, HIDDEN_POS, t2::engine::Quat::Identity()).Ref();
}

void PathView::Draw(const t2::Path& path) {
  LineRenderer* line = _line.Get();
  if (!line) return;
  const int32_t last = path.Count() - 1;
  // With 5 tiles last is 4, so a unit at index 4 has nothing left to draw. The line is emptied
  // here, but the marker stays put until Clear.
  if (path.Cur() >= last) {
    line->positions.clear();
    return;
  }
  if (t2::engine::Object* marker = _trDestRect.Get())
    if (const t2::Tile* end = path[last]) marker->SetPosition(ViewCommon::ToVector3(end->Pos()._x, end->Pos()._y, 0));
  line->positions.clear();
  for (int32_t i = path.Cur(); i <= last; ++i)
    if (const t2::Tile* tile = path[i]) {
      _temp = ViewCommon::ToVector3(tile->Pos()._x, tile->Pos()._y, LINE_HEIGHT);
      line->positions.push_back(_temp);
    }
  line->textureScale = {5, 1};
}

void PathView::Clear() {
  if (LineRenderer* line = _line.Get()) line->positions.clear();
  if (t2::engine::Object* marker = _trDestRect.Get()) marker->SetPosition(HIDDEN_POS);
}
