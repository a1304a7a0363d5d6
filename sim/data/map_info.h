#pragma once
// A parsed battle map: its header (size and terrain), the obstacle placements in file order
// (the k-th gets unit id 512 + k), the closed tile sides and the spawn and bunker points.

#include <cstdint>
#include <vector>

#include "core/vector.h"
#include "net/zorvo/stat_enums.h"

struct MapHeader {
  int32_t version = 0;
  int32_t mapWidth = 0;
  int32_t mapHeight = 0;
  int32_t terrainType = 0;
};

class MapUnitInfo {
 public:
  uint16_t uid = 0;
  t2::Vector pos;

  void Init(uint16_t uid_, const t2::Vector& pos_) {
    uid = uid_;
    pos = pos_;
  }
};

class MapTileInfo {
 public:
  int32_t x = 0;
  int32_t y = 0;
  // Closed sides: RIGHT 1, UP 2, LEFT 4, DOWN 8.
  int32_t closed = 0;

  MapTileInfo() = default;
  MapTileInfo(int32_t x_, int32_t y_, int32_t closed_) : x(x_), y(y_), closed(closed_) {}
};

class MapInfo {
 public:
  std::vector<MapUnitInfo> unitInfos;
  std::vector<MapTileInfo> tileInfos;
  std::vector<t2::Vector> spawnInfos;
  std::vector<t2::Vector> downSpawnInfos;
  std::vector<t2::Vector> upSpawnInfos;
  std::vector<t2::Vector> bunkerInfos;
  std::vector<t2::Vector> downBunkerInfos;
  std::vector<t2::Vector> upBunkerInfos;
};
