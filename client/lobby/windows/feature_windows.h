#pragma once
// The lobby's unit, factory, shop and gacha popups: their templates for the popup manager and
// the lobby buttons that open them.
#include <vector>

namespace t2::engine {
class Object;
}

namespace feature_windows {
std::vector<t2::engine::Object*> Templates();
// Binds the lobby's Factory, Shop and Gacha buttons under `canvas`.
void BindLobbyButtons(t2::engine::Object& canvas);
}  // namespace feature_windows
