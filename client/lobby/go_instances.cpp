/*
 * Finds a lobby singleton by walking the scene's roots for an active object of the given name that
 * carries the wanted component.
 */
#include "client/lobby/go_instances.h"

#include "client/lobby/common/popup_manager.h"
#include "client/lobby/demo_tank.h"
#include "client/lobby/lobby_manager.h"
#include "platform/engine/world.h"

namespace {

// A root with the right name but without the component is passed over, so a later namesake can
// still answer; null when none does.
template <class T>
T* On(const char* name) {
  for (t2::engine::Object* root : t2::engine::World::Get().Roots())
    if (root->Name() == name && root->ActiveInHierarchy())
      if (T* c = root->Get<T>()) return c;
  return nullptr;
}

}  // namespace

::PopupManager* GoInstances::PopupManager() { return On<::PopupManager>("PopupManager"); }
::LobbyManager* GoInstances::LobbyManager() { return On<::LobbyManager>("Canvas"); }
::DemoTank* GoInstances::DemoTank() { return On<::DemoTank>("DemoTank"); }
