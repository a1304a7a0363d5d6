/*
 * Shows the player's new level and the rewards that came with it. OnInit takes the level from
 * Global::User, so the account must be updated before the popup opens, and builds one entry for
 * each reward in the RewardParams. It also puts the demo tank away; OnClick brings it back after
 * handing the entries to the lobby's trail effect.
 */
#include "client/lobby/windows/user_level_up_window.h"

#include "backend/analytics.h"
#include "client/lobby/common/popup_window.h"
#include "client/lobby/demo_tank.h"
#include "client/lobby/go_instances.h"
#include "client/lobby/list_layout.h"
#include "client/lobby/lobby_manager.h"
#include "client/lobby/particle_effects_library.h"
#include "client/lobby/reward_window.h"
#include "client/lobby/ui_builder.h"
#include "client/lobby/windows/window_kit.h"
#include "platform/engine/resources.h"
#include "platform/engine/world.h"

#include "client/lobby/engine_names.h"

using namespace window_kit;

void UserLevelUpWindow::OnCreated() {
  if (auto* w = Get<PopupWindow>()) w->OnInitEvent.AddListener([this](const std::any& arg) { OnInit(arg); });
  // The qualification is needed: the class has its own OnClick, which would hide the helper.
  window_kit::OnClick(Owner(), "Window/Ok", [this] { OnClick(); });
}

void UserLevelUpWindow::OnInit(const std::any& arg) {
  // The pointer form of any_cast gives null for a wrong or empty argument instead of throwing.
  const RewardParams* params = std::any_cast<RewardParams>(&arg);
  SetText(Owner(), "Window/Message", N0(Global::User.Account.Lv));
  SpawnEffectUnder(EffectId::FireworkBlueCluster, Owner());
  // The id is noted before Clear, and only if a tank is standing, so OnClick doesn't spawn one
  // that wasn't there.
  if (DemoTank* demo = GoInstances::DemoTank(); demo && demo->Tank()) {
    _uid = demo->Uid;
    _isRestore = true;
    demo->Clear();
  }
  SpawnEffectUnder(EffectId::StarFieldSimple, Owner());
  Object* parent = Owner().Find("Window/Parent");
  const Object* tmpl = reward_windows::RewardItemTemplate();
  // The level is already shown by now, so without rewards the popup still works and Ok closes it.
  if (!params || !parent || !tmpl) {
    Log::Error("UserLevelUpWindow: no reward parameters");
    return;
  }
  for (const RewardElement& reward : params->Rewards) {
    Object& entry = World::Get().Instantiate(*tmpl, parent);
    entry.SetActive(true);
    if (auto* item = entry.Get<RewardItem>()) item->Init(reward);
    Analytics::Reward(params->Source, reward.Item);
    // Kept as a reference that can come back empty; OnClick skips entries that no longer exist.
    _rewards.push_back(entry.Ref());
  }
  // Runs after the loop so that it places all entries at once.
  if (auto* layout = parent->Get<ListLayout>()) layout->Arrange();
}

void UserLevelUpWindow::OnClick() {
  if (LobbyManager* lobby = LobbyManager::Instance) {
    std::vector<Object*> entries;
    for (const auto& ref : _rewards)
      if (Object* o = ref.Get()) entries.push_back(o);
    lobby->AddTrailEffect(entries);
  }
  if (_isRestore)
    if (DemoTank* demo = GoInstances::DemoTank()) demo->Spawn(_uid);
  Close(*this);
}

namespace unit_windows {

Object* LevelUpTemplate() {
  return ui::PopupTemplate("UserLevelUpWindow", [](Object& root) {
    ui::PopupRoot(root);
    Object& box = ui::Panel(root, "Window", {0, 0}, {1400, 800}, Color{0.12f, 0.12f, 0.18f, 1});
    ui::LangLabel(box, "Title", {0, 340}, {1000, 80}, "level up");
    ui::LabelObject(box, "Message", {0, 260}, {600, 70});
    Object& parent = ui::Rect(box, "Parent", {-680, 200}, {1360, 480});
    auto& layout = parent.Add<ListLayout>();
    // Four cells of 300 with three gaps of 20 take 1260 of the parent's 1360 width.
    layout.Cell = {300, 360};
    layout.Spacing = {20, 20};
    layout.Columns = 4;
    ui::MakeButton(box, "Ok", {0, -330}, {300, 90}, "ok", true);
    root.Add<UserLevelUpWindow>();
  });
}

}  // namespace unit_windows
