#pragma once
// The lobby's top-bar panels while a window is open: the window's panels go up and the lobby's
// come back when it closes.
#include <cstdint>
#include <initializer_list>

enum class GameUiResource : int32_t;

namespace window_kit {

// Show keeps the lobby's flags and puts up the window's panels; Restore puts the kept flags
// back, once. Both do nothing without a lobby.
class TopBar {
 public:
  void Show(std::initializer_list<GameUiResource> panels);
  void Restore();

 private:
  int32_t _saved = 0;
  bool _held = false;
};

}  // namespace window_kit
