#include "client/lobby/windows/top_bar.h"

#include "client/lobby/lobby_manager.h"

namespace window_kit {

void TopBar::Show(std::initializer_list<GameUiResource> panels) {
  LobbyManager* lobby = LobbyManager::Instance;
  if (!lobby) return;
  int32_t flags = 0;
  for (GameUiResource p : panels) flags |= static_cast<int32_t>(p);
  // A second Show keeps the lobby's flags, not the window's own.
  if (!_held) _saved = lobby->GameUiFlags();
  _held = true;
  lobby->GameUiFlags(flags);
}

void TopBar::Restore() {
  if (!_held) return;
  _held = false;
  if (LobbyManager::Instance) LobbyManager::Instance->GameUiFlags(_saved);
}

}  // namespace window_kit
