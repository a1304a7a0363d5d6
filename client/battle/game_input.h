#pragma once
// The stick samples of the frames between two game requests, and how one request's input is
// made from them: the newest move, the newest pressed attack, or the last sample repeated.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/simple_pool.h"

struct GameInput {
  static constexpr uint16_t NO_DIRECTION = 65535;

  uint16_t _moveDirection = NO_DIRECTION;
  bool _moveDown = false;
  uint8_t _attackId = 0;
  bool _attackDown = false;
  uint16_t _attackDirection = NO_DIRECTION;
  uint8_t _attackMagnitude = 0;

  void Set(uint16_t moveDirection, bool moveDown, uint8_t attackId, bool attackDown, uint16_t attackDirection,
           uint8_t attackMagnitude);
};

class GameInputManager {
 public:
  GameInputManager() = default;
  ~GameInputManager();
  GameInputManager(const GameInputManager&) = delete;
  GameInputManager& operator=(const GameInputManager&) = delete;

  void Add(uint16_t moveDirection, bool moveDown, uint8_t attackId, bool attackDown, uint16_t attackDirection,
           uint8_t attackMagnitude);
  // Empties the samples back into the pool.
  void Get(uint16_t& moveDirection, bool& moveDown, uint8_t& attackId, bool& attackDown, uint16_t& attackDirection,
           uint8_t& attackMagnitude);
  size_t Pending() const { return _inputs.size(); }
  int Pooled() const { return _pool.Count(); }

 private:
  std::vector<std::unique_ptr<GameInput>> _inputs;
  SimplePool<GameInput> _pool;
  GameInput _oldInput;
};
