#pragma once
// Paints the editor terrain's texture blend: ground textures everywhere, obstacle textures
// under and around trees, urban buildings and grass (half-blended one tile further out), area
// rules forcing either, and noise mixing each texture pair texel by texel.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/scene_singleton.h"
#include "platform/engine/handle.h"
#include "tools/map_editor/map_tool_ports.h"
#include "tools/map_editor/terrain_rules.h"

namespace t2::engine {
class Terrain;
}

class MapToolTerrain : public SceneSingleton<MapToolTerrain>, public ITerrainPainter {
 public:
  t2::engine::Ref<t2::engine::Terrain> _terrain;
  int32_t _textureObstacle01 = 2, _textureObstacle02 = 3;
  NoiseInfo _obstacleNoise;
  int32_t _textureGround01 = 0, _textureGround02 = 1;
  NoiseInfo _groundNoise;
  int32_t _textureSea = 0;
  std::vector<AlphaAreaInfo> _alphaAreaInfoList;

  void Paint() override;
  void SetPerMap();
  // The blend entries of texel (a, b): a the row (map y), b the column (map x).
  std::vector<AlphaInfo> GetAlphaInfoList(int a, int b, int width, int height);
  static void ClearAlpha(std::vector<float>& alphaMap, int alphaCount, int index);
  static void SwapIfBigger(int32_t& lhs, int32_t& rhs);
  const std::unordered_map<std::string, int>& PerMap() const { return _perMap; }

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 private:
  std::unordered_map<std::string, int> _perMap;
};
