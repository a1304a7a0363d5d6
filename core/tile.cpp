/*
 * Maintains one cell's unit list and obstacle slot, matching bodies by id rather than by address.
 * The tile holds plain pointers and owns none of the bodies, so a body has to be taken out before
 * it is destroyed.
 */
#include "core/tile.h"

#include <algorithm>

#include "core/tile_map.h"
#include "core/unit.h"

namespace t2 {

// Reads WIDTH and the map's minimum, so both must be set before a tile is built. The centre is
// summed in 64 bits: column 3 with width 200 and MinX 1000 gives 600 + 100 + 1000 = 1700.
Tile::Tile(int32_t x, int32_t y, const TileMap& tileMap)
    : _x(x),
      _y(y),
      _pos(static_cast<int32_t>(int64_t{x} * WIDTH + WIDTH / 2 + tileMap.MinX()),
           static_cast<int32_t>(int64_t{y} * WIDTH + WIDTH / 2 + tileMap.MinY())) {
  // Room for the few bodies a tile holds at once, so moving units do not allocate.
  _units.reserve(4);
}

void Tile::Set(Unit* unit) {
  if (!Contains(unit)) _units.push_back(unit);
}

void Tile::Remove(const Unit* unit) {
  std::erase_if(_units, [unit](const Unit* listed) { return listed->_id == unit->_id; });
}

void Tile::SetObstacle(Unit* obstacle) { _obstacle = obstacle; }

void Tile::RemoveObstacle(const Unit* obstacle) {
  if (_obstacle != nullptr && obstacle != nullptr && _obstacle->_id == obstacle->_id) {
    _obstacle = nullptr;
  }
}

void Tile::Clear() {
  _units.clear();
  _obstacle = nullptr;
}

bool Tile::Contains(const Unit* unit) const {
  return std::any_of(_units.begin(), _units.end(),
                     [unit](const Unit* listed) { return listed->_id == unit->_id; });
}

void Tile::GetAllUnits(std::vector<Unit*>& units, bool includeObstacle) const {
  units.insert(units.end(), _units.begin(), _units.end());
  if (includeObstacle && _obstacle != nullptr) units.push_back(_obstacle);
}

std::string Tile::ToString() const {
  std::string out(1, '(');
  out.append(std::to_string(_x)).append(1, ',').append(std::to_string(_y)).append(1, ')');
  return out;
}

}  // namespace t2
