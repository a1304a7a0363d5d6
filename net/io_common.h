// Protocol-wide constants and the direction and layer-mask helpers both ends share.
#pragma once

#include <cstdint>

struct IoCommon {
  static constexpr int32_t FRAME_INTERVAL = 100;
  static constexpr int32_t IO_CLIENT_UPDATE_FPS = 20;
  static constexpr int32_t IO_SERVER_LOCAL_UPDATE_FPS = 20;
  static constexpr int32_t CLIENT_FPS = 30;
  static constexpr int32_t DIR_MAX = 36000;
  static constexpr int32_t INVALID_DIRECTION = 65535;
  static constexpr int32_t INVALID_TARGET_ID = 0;
  static constexpr int32_t ALL_MASK = -1;
  static constexpr int32_t CONCEAL_MASK = 65536;
  static constexpr int32_t ALL_OBSTACLE_MASK = -65537;

  // Hundredths of a degree to the whole degrees that snapshots carry (truncated toward zero).
  static constexpr uint16_t ToDirection(int32_t rotation) {
    return static_cast<uint16_t>(rotation / 100);
  }
  static constexpr int32_t FromDirection(int32_t direction) { return direction; }
  static constexpr bool IsValidDirection(int32_t direction) { return direction <= DIR_MAX; }

  // Every layer but the side's own and concealment.
  static constexpr int32_t GetEnemyObstacleLayerMask(uint8_t side) {
    return static_cast<int32_t>(~(SideBit(side) | static_cast<uint32_t>(CONCEAL_MASK)));
  }
  // Every layer but the side's own, the neutral layer 0 and concealment.
  static constexpr int32_t GetEnemyLayerMask(uint8_t side) {
    return static_cast<int32_t>(~(SideBit(side) | 1u | static_cast<uint32_t>(CONCEAL_MASK)));
  }

 private:
  static constexpr uint32_t SideBit(uint8_t side) { return side < 32 ? 1u << side : 0u; }
};
