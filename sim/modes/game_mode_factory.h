#pragma once
// Makes the rules object of a game from its mode number.
#include <memory>

class GameMode;

class GameModeFactory {
 public:
  // 2 siege, 3 defence, 4 online multiplayer, any other value the base battle rules.
  static std::unique_ptr<GameMode> Create(int gameMode);
};
