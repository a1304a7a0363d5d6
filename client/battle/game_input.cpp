/*
 * Buffers input samples between requests and merges them into one, recycling the sample objects
 * through a pool. A separate copy of the last sample answers a request that finds the buffer
 * empty.
 */
#include "client/battle/game_input.h"

void GameInput::Set(uint16_t moveDirection, bool moveDown, uint8_t attackId, bool attackDown,
                    uint16_t attackDirection, uint8_t attackMagnitude) {
  _moveDirection = moveDirection;
  _moveDown = moveDown;
  _attackId = attackId;
  _attackDown = attackDown;
  _attackDirection = attackDirection;
  _attackMagnitude = attackMagnitude;
}

GameInputManager::~GameInputManager() { _pool.Clear(); }

void GameInputManager::Add(uint16_t moveDirection, bool moveDown, uint8_t attackId, bool attackDown,
                           uint16_t attackDirection, uint8_t attackMagnitude) {
  std::unique_ptr<GameInput> input = _pool.Acquire();
  input->Set(moveDirection, moveDown, attackId, attackDown, attackDirection, attackMagnitude);
  _inputs.push_back(std::move(input));
  // Copied by value because the queued object returns to the pool at the next read, while this one
  // must outlast it.
  _oldInput.Set(moveDirection, moveDown, attackId, attackDown, attackDirection, attackMagnitude);
}

void GameInputManager::Get(uint16_t& moveDirection, bool& moveDown, uint8_t& attackId, bool& attackDown,
                           uint16_t& attackDirection, uint8_t& attackMagnitude) {
  if (_inputs.empty()) {
    // With no new sample the last one is repeated whole, including a pressed attack.
    moveDirection = _oldInput._moveDirection;
    moveDown = _oldInput._moveDown;
    attackId = _oldInput._attackId;
    attackDown = _oldInput._attackDown;
    attackDirection = _oldInput._attackDirection;
    attackMagnitude = _oldInput._attackMagnitude;
    return;
  }
  const GameInput& newest = *_inputs.back();
  moveDirection = newest._moveDirection;
  moveDown = newest._moveDown;
  attackId = 0;
  attackDown = false;
  attackDirection = GameInput::NO_DIRECTION;
  attackMagnitude = 0;
  // Searches backwards so that a press released before the request is still sent. For samples
  // "attack 1 down", "attack 2 down", "none", the result is attack 2 with its own direction and
  // magnitude.
  for (auto it = _inputs.rbegin(); it != _inputs.rend(); ++it) {
    const GameInput& input = **it;
    if (input._attackId != 0 && input._attackDown) {
      attackId = input._attackId;
      attackDown = true;
      attackDirection = input._attackDirection;
      attackMagnitude = input._attackMagnitude;
      break;
    }
  }
  for (auto& input : _inputs) _pool.Release(std::move(input));
  _inputs.clear();
}
