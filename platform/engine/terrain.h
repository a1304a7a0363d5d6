#pragma once
// A terrain's texture blend: a grid of texels over the terrain's ground area, each holding one
// weight per texture layer. The map editor paints these weights.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/maths.h"

namespace t2::engine {

class Terrain : public Component {
 public:
  Vec3 size{100, 10, 100};  // world extent from the object's position along x, y and z
  std::vector<std::string> layerNames;

  // Every texel gets weight 1 on layer 0.
  void SetAlphamapSize(int width, int height, int layers);
  int AlphamapWidth() const { return width_; }
  int AlphamapHeight() const { return height_; }
  int Layers() const { return layers_; }
  float Weight(int x, int y, int layer) const;
  // Row-major [y][x][layer] weights of a block; std::out_of_range when it leaves the grid.
  std::vector<float> GetAlphamaps(int x, int y, int width, int height) const;
  void SetAlphamaps(int x, int y, int width, int height, const std::vector<float>& weights);
  // The texel coordinates (fractional) under a world point.
  Vec2 WorldToAlphamap(Vec3 world) const;

  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }

 private:
  void Check(int x, int y, int width, int height) const;
  int width_ = 0, height_ = 0, layers_ = 0;
  std::vector<float> weights_;
};

}  // namespace t2::engine
