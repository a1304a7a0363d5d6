/*
 * Scales a unit's hit points and damage from a shared table row, using its level and the promotion
 * level taken from the user data at construction; the row itself is not changed.
 */
#include "sim/data/stat_impl.h"

#include <algorithm>

#include "core/math.h"
#include "sim/data/stat_util.h"

namespace {

uint8_t PromotionOf(std::span<const int32_t> userData) {
  if (userData.empty()) return 0;
  // Clamping comes before the narrowing cast, which would otherwise turn 256 into 0.
  return static_cast<uint8_t>(std::clamp(userData[0], 0, 255));
}

}  // namespace

StatImpl::StatImpl(const zorvo::Stat& row, uint8_t level, std::span<const int32_t> userData)
    : _vukStat(&row), _level(level), _level2(PromotionOf(userData)) {}

int32_t StatImpl::GetValueByLevel(int32_t value, uint8_t level, uint8_t level2) {
  // A promotion level weighs as much as two levels. Level 30 with promotion 5 gives 30 + 2 * 5 =
  // 40, exactly MAX_LEVEL; higher inputs add nothing.
  int32_t combined = std::min<int32_t>(level, MAX_LEVEL1) + 2 * std::min<int32_t>(level2, MAX_LEVEL2);
  return value + t2::Math::Lerp2(0, value / 2, MIN_LEVEL, MAX_LEVEL, combined);
}

std::string StatImpl::name() const { return StatUtil::GetName(_vukStat->uid); }

std::optional<int32_t> StatImpl::overrideLayerMask() const {
  if (_vukStat->overrideLayerMask == 0) return std::nullopt;
  return _vukStat->overrideLayerMask;
}
