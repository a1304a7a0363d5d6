/*
 * Tries again each frame until the session gives a side other than 0, then sets a yaw of 150 for
 * UP or -30 otherwise, half a turn apart, and does no more.
 */
#include "client/battle/light_controller.h"

#include "client/battle/game_manager.h"
#include "net/zorvo/game_enums.h"
#include "platform/engine/object.h"

void LightController::OnFrame() {
  if (_inited) return;
  const GameManager* session = GameManager::Instance();
  const uint8_t side = session ? session->MySide() : 0;
  if (side == 0) return;
  const bool up = side == static_cast<uint8_t>(zorvo::SIDE::UP);
  Owner().SetEulerAngles({50, up ? 150.0f : -30.0f, 0});
  _inited = true;
}
