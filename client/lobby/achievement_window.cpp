/*
 * Shows the player's achievements and claims their rewards from the server. The window fills its
 * list with one button per type on its first frame, and each button draws itself from the user's
 * stored record and the static level table. A click sends a claim; the reply overwrites the stored
 * record and balance, and the button redraws for the next level. The templates at the end build
 * the objects whose child names the two components look up.
 */
#include "client/lobby/achievement_window.h"

#include "backend/analytics.h"
#include "backend/global.h"
#include "backend/helper.h"
#include "backend/http_request.h"
#include "backend/lobby_api.h"
#include "client/lobby/lang.h"
#include "client/lobby/list_layout.h"
#include "client/lobby/lobby_manager.h"
#include "client/lobby/particle_effects_library.h"
#include "client/lobby/ui_builder.h"
#include "client/lobby/widgets.h"
#include "client/lobby/windows/window_kit.h"
#include "net/log.h"
#include "client/lobby/engine_names.h"

using window_kit::N0;
using window_kit::SetText;

namespace {

std::string WithTarget(std::string text, int32_t target) {
  // A text without the placeholder is returned unchanged, and only the first placeholder is
  // filled.
  const size_t at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, N0(target));
  return text;
}

const std::vector<AchievementRewardElement>* Levels(AchievementType type) {
  const auto& table = Global::Static.AchievementTable;
  auto it = table.find(type);
  // The pointer leads into the static table, so nothing is copied; null means the type has no
  // entry.
  return it == table.end() ? nullptr : &it->second.Rewards;
}

}  // namespace

// ---- AchievementButton ----

void AchievementButton::OnCreated() {
  window_kit::OnClick(Owner(), "Button", [this] { OnClick(); });
}

void AchievementButton::Init(AchievementType type) {
  auto it = Global::User.Achievements.find(type);
  // A type the player has no record for starts at level 0 with no progress.
  _achievement = it == Global::User.Achievements.end() ? AchievementElement{0, 0, type} : it->second;
  // The type is the key for the text, the level table and the claim, so it is set to the requested
  // one whatever the record holds.
  _achievement.Type = type;
  UpdateUI();
}

bool AchievementButton::Complete() const {
  const auto* levels = Levels(_achievement.Type);
  // Lv is the index of the next level to claim: with three levels, 0 to 2 are open and 3 is
  // complete. The sign is tested before the cast, which would turn a negative level into a huge
  // index. A type without a table entry counts as complete, so it cannot be claimed.
  return !levels || _achievement.Lv < 0 || static_cast<size_t>(_achievement.Lv) >= levels->size();
}

void AchievementButton::UpdateUI() {
  const std::string key = "detail_" + std::string(::Name(_achievement.Type));
  auto* bar = window_kit::At<ProgressBar>(*this, "Bar");
  auto* button = window_kit::At<Button>(*this, "Button");
  if (Complete()) {
    // Past the last level: the last target stays in the text and nothing is left to claim.
    const auto* levels = Levels(_achievement.Type);
    const int32_t last = levels && !levels->empty() ? levels->back().Target : 0;
    SetText(Owner(), "Description", WithTarget(Lang::Get(key), last));
    if (bar) bar->SetValue(1.0f, Lang::Get("achievement complete"));
    SetText(Owner(), "Reward", "");
    if (button) button->SetInteractable(false);
    return;
  }
  // Complete() has returned false, so the table entry exists and Lv is a valid index into it.
  const AchievementRewardElement& level = (*Levels(_achievement.Type))[static_cast<size_t>(_achievement.Lv)];
  SetText(Owner(), "Description", WithTarget(Lang::Get(key), level.Target));
  if (bar) bar->SetValue(_achievement.Count, level.Target);
  SetText(Owner(), "Reward", window_kit::Price(level.Reward));
  // Reaching the target exactly is enough: a count of 10 unlocks a target of 10.
  if (button) button->SetInteractable(_achievement.Count >= level.Target);
}

void AchievementButton::OnClick() {
  // The button may be clicked through OnClick directly, so the check does not rely on it being
  // disabled.
  if (Complete()) return;
  ClaimAchievementReq req = Helper::NewReq<ClaimAchievementReq>();
  req.Type = _achievement.Type;
  StartRoutine(HttpRequest::Call(req, [this](TransportResult r, const std::string& b) { CallbackCalimAchievement(r, b); }));
}

void AchievementButton::CallbackCalimAchievement(TransportResult result, const std::string& body) {
  // A failed claim changes nothing and shows nothing.
  const std::optional<ClaimAchievementAck> reply =
      window_kit::Reply<ClaimAchievementAck>(result, body, "error claim-achievement");
  if (!reply) return;
  const ClaimAchievementAck& ack = *reply;
  // The shared records are updated first, so the lobby refresh and a reopened window both see the
  // claimed level and the new balance.
  Global::User.Achievements[ack.Achievement.Type] = ack.Achievement;
  Global::User.Storage = ack.Storage;
  _achievement = ack.Achievement;
  Analytics::Achievement(std::string(::Name(ack.Achievement.Type)), ack.Achievement.Lv);
  Analytics::Reward(RewardSource::Achievement, ack.Reward.Reward);
  window_kit::SpawnEffectUnder(EffectId::MagicNovaBlue, Owner());
  // The flight ends by refreshing the lobby header with the new balance.
  if (LobbyManager* lobby = LobbyManager::Instance) lobby->AddTrailEffect(ack.Reward.Reward.Type, LobbyManager::ShownAt(Owner()));
  // Redraws with the new level, whose target may already be met; the button then stays active for
  // another claim.
  UpdateUI();
}

// ---- AchievementWindow ----

void AchievementWindow::OnCreated() {
  window_kit::OnClick(Owner(), "Window/Close", [this] { window_kit::Close(*this); });
}

void AchievementWindow::OnFirstFrame() {
  Object* parent = Owner().Find(ParentPath);
  const Object* tmpl = pfAchievement.Get();
  if (!parent || !tmpl) return;
  // Walks the enum by number, so its values must be contiguous, and a type added after DrawGacha
  // will not appear until this bound moves.
  for (int t = static_cast<int>(AchievementType::None) + 1; t <= static_cast<int>(AchievementType::DrawGacha); ++t)
    if (auto* button = ui::AddEntry(*tmpl, *parent).Get<AchievementButton>()) button->Init(static_cast<AchievementType>(t));
  // The layout runs once, after all entries are in place.
  ui::Arrange(*parent);
}

namespace achievement_windows {

namespace {

Object* ButtonTemplate() {
  // UpdateUI and OnCreated find these children by name, so "Description", "Bar", "Reward" and
  // "Button" must match the names used there.
  return ui::EntryTemplate("AchievementButton", [](Object& root) {
    root.Add<t2::engine::RectTransform>().sizeDelta = {1180, 140};
    root.Add<Image>().color = Color{0.2f, 0.2f, 0.28f, 1};
    ui::Panel(root, "Icon", {-520, 0}, {110, 110}).Get<Image>()->raycastTarget = false;
    auto& description = ui::LabelObject(root, "Description", {-120, 30}, {660, 60});
    description.Get<Text>()->alignment = t2::engine::TextAnchor::MiddleLeft;
    widgets::ProgressBarAt(root, "Bar", {-120, -35}, {660, 40});
    ui::LabelObject(root, "Reward", {330, 0}, {200, 60});
    ui::MakeButton(root, "Button", {500, 0}, {160, 100}, "claim", true);
    root.Add<AchievementButton>();
  });
}

}  // namespace

Object* AchievementTemplate() {
  return ui::PopupTemplate("AchievementWindow", [](Object& root) {
    ui::PopupRoot(root);
    Object& box = ui::Panel(root, "Window", {0, 0}, {1300, 900}, Color{0.12f, 0.12f, 0.18f, 1});
    ui::LangLabel(box, "Title", {0, 390}, {1000, 80}, "achievement");
    // "Window" and "List" are the first parts of ParentPath; renaming either would leave the
    // window without entries.
    ui::ScrollList(box, "List", {0, 0}, {1220, 640}, {1180, 140});
    ui::MakeButton(box, "Close", {0, -380}, {300, 90}, "ok", true);
    root.Add<AchievementWindow>().pfAchievement = ButtonTemplate()->Ref();
  });
}

}  // namespace achievement_windows
