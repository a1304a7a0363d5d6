/*
 * Each frame retries until the session exists and reports a nonzero side, then latches, so the yaw
 * is set at most once.
 */
#include "client/battle/grass_controller.h"

#include "client/battle/game_manager.h"
#include "net/zorvo/game_enums.h"
#include "platform/engine/object.h"

void GrassController::OnFrame() {
  if (_inited) return;
  const GameManager* session = GameManager::Instance();
  const uint8_t side = session ? session->MySide() : 0;
  if (side == 0) return;
  _inited = true;
  if (side == static_cast<uint8_t>(zorvo::SIDE::UP)) {
    t2::engine::Vec3 e = Owner().EulerAngles();
    e.y = 180;
    Owner().SetEulerAngles(e);
  }
}
