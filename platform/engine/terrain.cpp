/*
 * Stores the layer weights of a texel grid in one flat vector and converts world positions to grid
 * coordinates. SetAlphamapSize has to come first, since the grid starts without texels and block
 * access is checked against its size. Blocks are read and written in the same order, so the result
 * of GetAlphamaps can be edited and handed back to SetAlphamaps for the same block.
 */
#include "platform/engine/terrain.h"

#include <stdexcept>

#include "platform/engine/object.h"

namespace t2::engine {

void Terrain::SetAlphamapSize(int width, int height, int layers) {
  if (width < 0 || height < 0 || layers < 0) throw std::out_of_range("negative terrain alphamap size");
  width_ = width;
  height_ = height;
  layers_ = layers;
  weights_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(layers), 0.0f);
  // Each texel owns `layers` consecutive weights, so this step lands on its layer 0: with 3
  // layers, indexes 0, 3, 6.
  if (layers > 0)
    for (size_t i = 0; i < weights_.size(); i += static_cast<size_t>(layers)) weights_[i] = 1;
}

void Terrain::Check(int x, int y, int width, int height) const {
  if (x < 0 || y < 0 || width < 0 || height < 0 || x + width > width_ || y + height > height_)
    throw std::out_of_range("terrain alphamap block outside the grid");
}

float Terrain::Weight(int x, int y, int layer) const {
  Check(x, y, 1, 1);
  if (layer < 0 || layer >= layers_) throw std::out_of_range("terrain layer out of range");
  // Row, then column, then layer: in a grid 4 wide with 3 layers, x 2, y 1, layer 1 is (1 * 4 + 2)
  // * 3 + 1 = 19.
  return weights_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) *
                      static_cast<size_t>(layers_) +
                  static_cast<size_t>(layer)];
}

std::vector<float> Terrain::GetAlphamaps(int x, int y, int width, int height) const {
  Check(x, y, width, height);
  std::vector<float> out;
  out.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(layers_));
  for (int row = y; row < y + height; ++row)
    for (int col = x; col < x + width; ++col)
      for (int l = 0; l < layers_; ++l) out.push_back(Weight(col, row, l));
  return out;
}

void Terrain::SetAlphamaps(int x, int y, int width, int height, const std::vector<float>& weights) {
  Check(x, y, width, height);
  const size_t L = static_cast<size_t>(layers_);
  // Checked before the first write, so a rejected block leaves the grid unchanged.
  if (weights.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * L)
    throw std::out_of_range("terrain alphamap block of the wrong size");
  size_t i = 0;
  for (int row = y; row < y + height; ++row)
    for (int col = x; col < x + width; ++col)
      for (size_t l = 0; l < L; ++l)
        weights_[(static_cast<size_t>(row) * static_cast<size_t>(width_) + static_cast<size_t>(col)) * L + l] = weights[i++];
}

Vec2 Terrain::WorldToAlphamap(Vec3 world) const {
  const Vec3 local = world - Owner().Position();
  // With size.x 100 and 512 texels, a point 25 units along x gives 128. The result is not clamped,
  // so points off the terrain fall outside the grid; a zero extent gives 0 instead of a division
  // by zero.
  return {size.x != 0 ? local.x / size.x * static_cast<float>(width_) : 0,
          size.z != 0 ? local.z / size.z * static_cast<float>(height_) : 0};
}

}  // namespace t2::engine
