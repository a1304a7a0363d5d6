/*
 * Rebuilds the terrain's texture weights from the placed items and the area rules. Paint has
 * SetPerMap turn the manager's items into a lookup of grid points, then asks GetAlphaInfoList for
 * the blend of each texel and splits each entry between two textures by noise. The lookup must be
 * filled before texels are read, because a point missing from it counts as plain ground.
 */
#include "tools/map_editor/map_tool_terrain.h"

#include <utility>

#include "platform/engine/terrain.h"
#include "tools/map_editor/map_tool_manager.h"
#include "tools/map_editor/my_perlin.h"

namespace {

constexpr int32_t MANHATTAN100[4][2] = {{-50, -50}, {-50, 50}, {50, -50}, {50, 50}};
constexpr int32_t MANHATTAN200[8][2] = {{-150, -50}, {-150, 50}, {150, -50}, {150, 50},
                                        {-50, -150}, {50, -150}, {-50, 150}, {50, 150}};

// Both ranges include their ends: 206 and 224 match, 211 to 215 do not.
bool MarksGround(uint16_t uid) { return (uid >= 206 && uid <= 210) || (uid >= 216 && uid <= 224); }

std::string Key(int32_t x, int32_t y) { return std::to_string(x) + "_" + std::to_string(y); }

}  // namespace

void MapToolTerrain::SetPerMap() {
  _perMap.clear();
  const MapToolManager* manager = MapToolManager::Instance();
  if (!manager) return;
  for (const MapToolUnitInfo& item : manager->GetUnitInfos()) {
    if (!MarksGround(item.uid)) continue;
    for (const auto& d : MANHATTAN100) _perMap[Key(item.pos._x + d[0], item.pos._y + d[1])] = 100;
    // try_emplace keeps a 100 left by a neighbouring item, while the line above overwrites a 50,
    // so item order does not matter. An item at (150, 50) sets 100 at 100_0, 100_100, 200_0 and
    // 200_100.
    for (const auto& d : MANHATTAN200) _perMap.try_emplace(Key(item.pos._x + d[0], item.pos._y + d[1]), 50);
  }
}

void MapToolTerrain::SwapIfBigger(int32_t& lhs, int32_t& rhs) {
  if (lhs >= rhs) std::swap(lhs, rhs);
}

void MapToolTerrain::ClearAlpha(std::vector<float>& alphaMap, int alphaCount, int index) {
  for (int l = 0; l < alphaCount; ++l) alphaMap[static_cast<size_t>(index) * alphaCount + l] = 0;
}

std::vector<AlphaInfo> MapToolTerrain::GetAlphaInfoList(int a, int b, int width, int height) {
  // Offsets from the centre: the row along map y, the column along map x.
  const int32_t x = a - height / 2;
  const int32_t y = b - width / 2;
  const AlphaInfo obstacle(1, _textureObstacle01, _textureObstacle02, _obstacleNoise);
  const AlphaInfo ground(1, _textureGround01, _textureGround02, _groundNoise);
  // The first rule that matches decides and outranks the item lookup. Its corners are put in order
  // in place, so they may be entered either way round.
  for (AlphaAreaInfo& rule : _alphaAreaInfoList) {
    SwapIfBigger(rule._startX, rule._endX);
    SwapIfBigger(rule._startY, rule._endY);
    if (rule._type == AlphaAreaInfo::TYPE::SEA) continue;
    if (x < rule._startX || x > rule._endX || y < rule._startY || y > rule._endY) continue;
    return {rule._type == AlphaAreaInfo::TYPE::GROUND ? ground : obstacle};
  }
  // One texel spans 100 map units. The column offset goes first because keys start with map x.
  const auto it = _perMap.find(Key(y * 100, x * 100));
  if (it == _perMap.end()) return {ground};
  if (it->second == 100) return {obstacle};
  return {AlphaInfo(0.5f, _textureObstacle01, _textureObstacle02, _obstacleNoise),
          AlphaInfo(0.5f, _textureGround01, _textureGround02, _groundNoise)};
}

void MapToolTerrain::Paint() {
  t2::engine::Terrain* terrain = _terrain.Get();
  if (!terrain) {
    Log::Error("map editor: no terrain to paint");
    return;
  }
  SetPerMap();
  const int w = terrain->AlphamapWidth(), h = terrain->AlphamapHeight(), layers = terrain->Layers();
  std::vector<float> alpha = terrain->GetAlphamaps(0, 0, w, h);
  auto set = [&](int index, int32_t layer, float value) {
    // A texture number the terrain has no layer for is dropped instead of writing into another
    // texel's weights.
    if (layer >= 0 && layer < layers) alpha[static_cast<size_t>(index) * layers + layer] = value;
  };
  for (int a = 0; a < h; ++a)
    for (int b = 0; b < w; ++b) {
      const int index = a * w + b;
      ClearAlpha(alpha, layers, index);
      for (const AlphaInfo& e : GetAlphaInfoList(a, b, w, h)) {
        // The shares v and 1 - v add up to the entry's _per, so two half entries still total 1.
        const float v = MyPerlin::Get(w, h, static_cast<float>(a), static_cast<float>(b), e._noise._scale,
                                      e._noise._xOffset, e._noise._yOffset, 1);
        set(index, e._texture01, v * e._per);
        set(index, e._texture02, (1 - v) * e._per);
      }
    }
  terrain->SetAlphamaps(0, 0, w, h, alpha);
}
