#pragma once
// The editor's records: a placed item with the scene object that shows it, one erase group for
// undo, and one random-placement rule.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/handle.h"
#include "sim/data/map_info.h"

class MapToolUnitInfo : public MapUnitInfo {
 public:
  t2::engine::ObjectRef obj;
  // Destroys the scene object (if it has one).
  void Destroy();
};

class DestroyInfo {
 public:
  int64_t _ts = 0;
  std::vector<MapToolUnitInfo> _unitInfos;

  DestroyInfo(int64_t ts, MapToolUnitInfo first) : _ts(ts) { _unitInfos.push_back(std::move(first)); }
  void Add(MapToolUnitInfo unitInfo) { _unitInfos.push_back(std::move(unitInfo)); }
};

class ObstacleInfo {
 public:
  enum class GenType { Trees = 0, Buildings = 1, Rocks = 2, Barricades = 3, Wire = 4, UrbanBuildings = 5, Grass = 6 };
  static std::string_view Name(GenType type);

  GenType _genType = GenType::Trees;
  float _genMinNoise = 0.6f;
  float _genMaxNoise = 1;
  float _genPerlinScale = 10;
  float _genPerlinXOffset = 88636;
  float _genPerlinYOffset = 42082;
  float _genPerlinAmplify = 1;
};
