/*
 * Shows how close the player is to a full token box and claims it on a click. The balance lives in
 * Global::User.Storage: Refresh derives the bar, hint and button from it, OnClick sends the claim,
 * and OnClaim stores the server's answer and opens the reward popup. Refresh runs on the first
 * frame and after that popup closes, so other code that changes the balance must call it.
 */
#include "client/lobby/random_box.h"

#include "backend/global.h"
#include "backend/helper.h"
#include "backend/http_request.h"
#include "backend/lobby_api.h"
#include "client/lobby/common/popup_manager.h"
#include "client/lobby/demo_tank.h"
#include "client/lobby/go_instances.h"
#include "client/lobby/lang.h"
#include "client/lobby/particle_effects_library.h"
#include "client/lobby/reward_window.h"
#include "client/lobby/widgets.h"
#include "client/lobby/windows/window_kit.h"
#include "net/log.h"
#include "platform/engine/app_info.h"
#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/platform.h"
#include "platform/engine/resources.h"
#include "platform/engine/routine.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_widgets.h"
#include "platform/engine/world.h"

#include "client/lobby/engine_names.h"
using Engine = t2::engine::Platform;

namespace {

int32_t Tokens() {
  // A missing entry counts as 0; find is used because operator[] would insert one.
  auto it = Global::User.Storage.find(ItemType::Token);
  return it == Global::User.Storage.end() ? 0 : it->second;
}

}  // namespace

void RandomBox::OnCreated() {
  if (Object* b = Owner().Find("Button"))
    if (auto* button = b->Get<Button>()) button->onClick.AddListener([this] { OnClick(); });
}

void RandomBox::Refresh() {
  const int32_t tokens = Tokens();
  if (Object* bar = Owner().Find("Bar"))
    if (auto* pb = bar->Get<ProgressBar>()) pb->SetValue(tokens, StaticData::RandomBoxToken);
  // Reaching the threshold exactly already counts as full, the same limit OnClick applies.
  const bool full = tokens >= StaticData::RandomBoxToken;
  if (Object* hint = Owner().Find("Hint")) hint->SetActive(full);
  if (Object* b = Owner().Find("Button"))
    if (auto* button = b->Get<Button>()) button->SetInteractable(full);
}

void RandomBox::OnClick() {
  // Tested again because the button reflects the balance at the last Refresh, and OnClick can also
  // be called directly.
  if (Tokens() < StaticData::RandomBoxToken) {
    if (PopupManager* pm = GoInstances::PopupManager()) pm->ShowToastMessage(Lang::Get("insufficient token"));
    return;
  }
  // Plays as soon as the claim is sent, before its outcome is known.
  window_kit::SpawnEffect(EffectId::MagicNovaBlue, Owner());
  StartRoutine(HttpRequest::Call(Helper::NewReq<ClaimTokenRewardReq>(),
                                 [this](TransportResult r, const std::string& body) { OnClaim(r, body); }));
}

void RandomBox::OnClaim(TransportResult result, const std::string& body) {
  auto reply = window_kit::Reply<ClaimTokenRewardAck>(result, body, "error ClaimTokenRewardReq");
  // Without a usable reply the balance, the achievements and the demo tank all stay as they were.
  if (!reply) return;
  const ClaimTokenRewardAck& ack = *reply;
  // The demo tank is cleared before the popup opens; the close callback below spawns the current
  // unit again.
  if (DemoTank* demo = GoInstances::DemoTank()) demo->Clear();
  // The server's records replace the local ones, so the cost of the box is not subtracted here.
  Global::User.Daily.Token = ack.Token;
  Global::User.Storage = ack.Storage;
  Global::User.Achievements = ack.Achievements;
  if (PopupManager* pm = GoInstances::PopupManager())
    pm->Open("RewardWindow", std::any(RewardParams{RewardSource::Box, ack.Rewards, std::nullopt}), [this](const std::any&) {
      // The box may be gone by the time the popup closes; then neither the demo unit nor the
      // widgets are touched.
      if (IsGone()) return;
      if (DemoTank* demo = GoInstances::DemoTank()) demo->SpawnCurrentUnit();
      Refresh();
    });
}
