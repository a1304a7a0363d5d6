#include "core/a_star.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "core/tile_map.h"

namespace t2 {

void AStar::Init(const TileMap& tileMap) {
  _arrX = tileMap.TileX();
  _arrY = tileMap.TileY();
  size_t cells = static_cast<size_t>(_arrX) * static_cast<size_t>(_arrY);
  _gCost.assign(cells, 0);
  _whichList.assign(cells, 0);
  _onOpenList = 0;
  _onClosedList = 0;
  _openList.Clear();
  _openList.Reserve(static_cast<int32_t>(cells));
  _closedNodes.clear();
  _closedNodes.reserve(cells);
}

void AStar::Clear() {
  std::fill(_gCost.begin(), _gCost.end(), 0);
  std::fill(_whichList.begin(), _whichList.end(), 0);
  _openList.Clear();
}

void AStar::NextMarkers() {
  if (_onClosedList > 1000000) {
    std::fill(_whichList.begin(), _whichList.end(), 0);
    _onClosedList = 0;
  }
  _onOpenList = _onClosedList + 1;
  _onClosedList = _onClosedList + 2;
}

bool AStar::CheckCorner(int32_t nbX, int32_t nbY, const Node& curParent, int32_t size,
                        int32_t obstacleMask, const TileMap& tileMap) const {
  int32_t cx = curParent.Tile->X();
  int32_t cy = curParent.Tile->Y();
  if (nbX == cx || nbY == cy) return true;
  return tileMap.IsEmpty(nbX, cy, size, obstacleMask) && tileMap.IsEmpty(cx, nbY, size, obstacleMask);
}

std::unique_ptr<Path> AStar::FindPath(const Tile& start, const Tile& target, int32_t size,
                                      int32_t obstacleMask, TileMap& tileMap) {
  auto path = std::make_unique<Path>();
  if (!FindPath(start, target, size, obstacleMask, tileMap, *path)) return nullptr;
  return path;
}

bool AStar::FindPath(const Tile& start, const Tile& target, int32_t size, int32_t obstacleMask,
                     TileMap& tileMap, Path& result) {
  result.Init(0);
  const Node* last = Search(start, target, size, obstacleMask, tileMap);
  if (last == nullptr) return false;
  int32_t k = 0;
  for (const Node* n = last; n->Parent != nullptr; n = n->Parent) ++k;
  result.Init(k + 2);
  result[0] = tileMap.GetTile(start.X(), start.Y());
  int32_t idx = k;
  for (const Node* n = last; n->Parent != nullptr; n = n->Parent) result[idx--] = n->Tile;
  result[k + 1] = tileMap.GetTile(target.X(), target.Y());
  return true;
}

const Node* AStar::Search(const Tile& start, const Tile& target, int32_t size,
                          int32_t obstacleMask, TileMap& tileMap) {
  // The list markers make stale cells from earlier searches read as untouched, so only the
  // open list and node store need emptying here rather than both whole grids.
  _openList.Clear();
  _closedNodes.clear();
  if (tileMap.TileX() != _arrX || tileMap.TileY() != _arrY) Init(tileMap);
  if (!tileMap.IsValidIdx(start.X(), start.Y())) {
    throw std::out_of_range("Start position is out of field bounds!");
  }
  if (!tileMap.IsValidIdx(target.X(), target.Y())) {
    throw std::out_of_range("Target position is out of field bounds!");
  }
  if (start.Equal(target) || !tileMap.IsEmpty(target.X(), target.Y(), size, obstacleMask)) {
    return nullptr;
  }
  NextMarkers();
  _openList.Add(Node(tileMap.GetTile(start.X(), start.Y()), nullptr, 0, 0));
  _gCost[Cell(start.X(), start.Y())] = 0;
  size_t targetCell = Cell(target.X(), target.Y());
  while (_whichList[targetCell] != _onOpenList) {
    if (_openList.Count() == 0) return nullptr;
    _closedNodes.push_back(_openList.Remove());
    const Node& cur = _closedNodes.back();
    _whichList[Cell(cur.Tile->X(), cur.Tile->Y())] = _onClosedList;
    Expand(cur, target, size, obstacleMask, tileMap);
  }
  return &_closedNodes.back();
}

void AStar::Expand(const Node& cur, const Tile& target, int32_t size, int32_t obstacleMask,
                   TileMap& tileMap) {
  int32_t cx = cur.Tile->X();
  int32_t cy = cur.Tile->Y();
  for (int32_t y = cy - 1; y <= cy + 1; ++y) {
    for (int32_t x = cx - 1; x <= cx + 1; ++x) {
      if (!tileMap.IsValidIdx(x, y)) continue;
      size_t cell = Cell(x, y);
      if (_whichList[cell] == _onClosedList) continue;
      if (!tileMap.IsEmpty(x, y, size, obstacleMask)) continue;
      if (!CheckCorner(x, y, cur, size, obstacleMask, tileMap)) continue;
      uint16_t step = (x != cx && y != cy) ? DIAGONAL_COST : STRAIGHT_COST;
      auto g = static_cast<uint16_t>(cur.GCost + step);
      Tile* tile = tileMap.GetTile(x, y);
      if (_whichList[cell] == _onOpenList) {
        if (g < _gCost[cell]) {
          Node query(tile, nullptr, 0, 0);
          int32_t idx = _openList.Find(query, Node::PosComparer);
          _openList.Replace(Node(tile, &cur, g, _openList[idx].HCost), idx);
          _gCost[cell] = g;
        }
      } else {
        auto h = static_cast<uint16_t>(
            10 * (std::abs(x - target.X()) + std::abs(y - target.Y())));
        _openList.Add(Node(tile, &cur, g, h));
        _gCost[cell] = g;
        _whichList[cell] = _onOpenList;
      }
    }
  }
}

}  // namespace t2
