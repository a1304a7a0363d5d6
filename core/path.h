#pragma once
// A tile path from start to target with a walking cursor, and its thinning by corridor
// tests. The corridor scratch is process-wide: corridor tests run on the simulation thread.
#include <cstdint>
#include <iosfwd>
#include <vector>

#include "core/aabb.h"
#include "core/vector.h"

namespace t2 {

class Tile;
class TileMap;
class Unit;

class Path {
 public:
  Path() = default;

  // pathLength empty entries, cursor 0.
  void Init(int32_t pathLength);
  Tile*& operator[](int32_t idx) { return pathBank[static_cast<size_t>(idx)]; }
  Tile* operator[](int32_t idx) const { return pathBank[static_cast<size_t>(idx)]; }
  Tile*& Item(int32_t idx) { return (*this)[idx]; }
  int32_t Count() const { return static_cast<int32_t>(pathBank.size()); }
  int32_t Cur() const { return cur; }

  // The tile at the cursor, nullptr past the end.
  Tile* Get() const;
  // Advances and returns Get(); nullptr (without moving) once at or past the end.
  Tile* Next();
  // The tile has the column and row of the last tile.
  bool IsLast(const Tile& tile) const;

  // Keeps the ends and every tile where the direction of travel changes.
  void Smooth();
  // Keeps the ends and the tiles before which the straight corridor from the last kept tile
  // becomes blocked.
  void Smooth2(TileMap& tileMap, const Unit* excludeUnit, int32_t size, int32_t obstacleMask);
  // True when the straight corridor between the two tiles' centres is blocked.
  static bool CheckIntersect(TileMap& tileMap, const Tile& start, const Tile& end,
                             const Unit* excludeUnit, int32_t size, int32_t obstacleMask);

  void PrintAsTiles() const;
  void PrintAsTiles(std::ostream& out) const;
  void PrintAsDirections() const;
  void PrintAsDirections(std::ostream& out) const;

  std::vector<Tile*> pathBank;
  int32_t cur = 0;

 private:
  // Corridor scratch shared by every path.
  static inline Vector _start, _end, _start2, _end2, _start3, _end3, _start4, _end4, _collision;
  static inline AABB _aabb;
  static inline std::vector<Tile*> _candidates;
  static inline std::vector<Tile*> _kept;
};

}  // namespace t2
