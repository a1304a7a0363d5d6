/*
 * Collects the templates of the unit, garage, factory, gacha and shop popups into one list and
 * makes three lobby buttons open their popups by name. A click clears the tank preview, then asks
 * the popup manager for the window, and the lobby is refreshed once that popup reports its result.
 */
#include "client/lobby/windows/feature_windows.h"

#include "client/lobby/common/popup_manager.h"
#include "client/lobby/demo_tank.h"
#include "client/lobby/go_instances.h"
#include "client/lobby/lobby_manager.h"
#include "client/lobby/windows/factory_window.h"
#include "client/lobby/windows/gacha_window.h"
#include "client/lobby/windows/garage_window.h"
#include "client/lobby/windows/shop_window.h"
#include "client/lobby/windows/unit_detail_window.h"
#include "client/lobby/windows/user_level_up_window.h"
#include "client/lobby/windows/window_kit.h"
#include "platform/engine/object.h"

#include "client/lobby/engine_names.h"

namespace feature_windows {

std::vector<Object*> Templates() {
  std::vector<Object*> out;
  // A builder that returns null is left out, so the caller gets a list without null entries.
  for (Object* t : {unit_windows::DetailTemplate(), unit_windows::SkillSelectTemplate(), unit_windows::LevelUpTemplate(),
                    garage_windows::GarageTemplate(),
                    factory_windows::FactoryTemplate(), factory_windows::LevelUpTemplate(), factory_windows::MakeTemplate(),
                    factory_windows::HqUpgradeTemplate(), gacha_windows::GachaTemplate(), gacha_windows::ProbabilityTemplate(),
                    gacha_windows::ResultTemplate(), shop_windows::ShopTemplate(), shop_windows::PurchaseTemplate()})
    if (t) out.push_back(t);
  return out;
}

namespace {

// Opens a feature popup from the lobby: the unit preview steps aside while it is open.
void OpenFromLobby(const char* name) {
  // The preview is not put back here; GachaWindow::OnClose, for one, spawns the current unit again
  // itself.
  if (DemoTank* demo = GoInstances::DemoTank()) demo->Clear();
  if (PopupManager* pm = GoInstances::PopupManager())
    pm->Open(name, std::any{}, [](const std::any&) { window_kit::RefreshLobby(); });
}

}  // namespace

void BindLobbyButtons(Object& canvas) {
  window_kit::OnClick(canvas, "Buttons/Factory", [] { OpenFromLobby("FactoryWindow"); });
  window_kit::OnClick(canvas, "Buttons/Shop", [] { OpenFromLobby("ShopWindow"); });
  // This button is looked up first because it also has to be switched on; a canvas without it is
  // simply skipped.
  if (Object* gacha = canvas.Find("Buttons/Gacha")) {
    gacha->SetActive(true);
    window_kit::OnClick(*gacha, "", [] { OpenFromLobby("GachaWindow"); });
  }
}

}  // namespace feature_windows
