/*
 * Lets lobby windows address their widgets by child path and reach lobby-wide services through one
 * set of free functions. The path helpers look the part up on each call and do nothing when it is
 * absent, so a layout may omit optional parts. Tabbed windows combine three of them: OnTabs hands
 * a tab's index to the window's callback, which can pass it to SelectView with the list
 * ScrollViews built. The toast, refresh and effect helpers check their global first, so a call
 * made without it has no effect.
 */
#include "client/lobby/windows/window_kit.h"

#include "client/battle/res.h"
#include "client/battle/unit_controller.h"
#include "client/lobby/common/popup_manager.h"
#include "client/lobby/common/popup_window.h"
#include "client/lobby/go_instances.h"
#include "client/lobby/lobby_manager.h"
#include "client/lobby/particle_effects_library.h"
#include "client/lobby/widgets.h"
#include "platform/engine/app_info.h"
#include "platform/engine/platform.h"
#include "platform/engine/world.h"

#include "client/lobby/engine_names.h"

namespace window_kit {

void SetText(const Object& root, std::string_view path, const std::string& text) {
  Object* o = Part(root, path);
  if (!o) return;
  if (Text* t = o->GetInChildren<Text>(true)) t->text = text;
}

void Show(const Object& root, std::string_view path, bool shown) {
  if (Object* o = Part(root, path)) o->SetActive(shown);
}

void Interactable(const Object& root, std::string_view path, bool on) {
  if (auto* s = At<Selectable>(root, path)) s->SetInteractable(on);
}

void OnClick(const Object& root, std::string_view path, std::function<void()> fn) {
  if (auto* b = At<Button>(root, path)) b->onClick.AddListener(std::move(fn));
}

// Probing ends at the first index without a button, so numbering must be gapless: with Tab0, Tab1
// and Tab3, just the first two are bound. The listeners hold their own copies of `select` and `i`,
// so they outlive this call.
void OnTabs(const Object& root, std::function<void(int32_t)> select) {
  for (int32_t i = 0;; ++i) {
    auto* tab = At<Button>(root, "Window/Tabs/Tab" + std::to_string(i));
    if (!tab) break;
    tab->onClick.AddListener([select, i] { select(i); });
  }
}

std::vector<Object*> ScrollViews(const Object& root) {
  std::vector<Object*> out;
  for (int i = 0;; ++i) {
    Object* sv = root.Find("Window/SV" + std::to_string(i));
    if (!sv) break;
    out.push_back(sv);
  }
  return out;
}

// The caller owns `selected`; starting it at -1 lets the first call for index 0 through instead of
// being taken for a repeat.
bool SelectView(const std::vector<Object*>& views, int32_t index, int32_t& selected) {
  if (index == selected || index < 0 || static_cast<size_t>(index) >= views.size()) return false;
  selected = index;
  // Hiding the whole list first means the result doesn't depend on which views were active before.
  for (Object* sv : views) sv->SetActive(false);
  views[static_cast<size_t>(index)]->SetActive(true);
  return true;
}

int32_t Held(ItemType type) {
  // A lookup with find keeps a query for an item the player lacks from inserting a zero entry into
  // Storage.
  auto it = Global::User.Storage.find(type);
  return it == Global::User.Storage.end() ? 0 : it->second;
}

std::string N0(int64_t value) {
  return t2::engine::Platform::App().FormatNumber(static_cast<double>(value), 0);
}

std::string Price(const ItemElement& item) { return Helper::SpriteName(item.Type) + " " + N0(item.Count); }

void Toast(const std::string& text) {
  if (PopupManager* pm = GoInstances::PopupManager()) pm->ShowToastMessage(text);
}

void Close(const t2::engine::Component& window, std::any result) {
  if (auto* w = window.Get<PopupWindow>()) w->Close(std::move(result));
}

void RefreshLobby() {
  if (LobbyManager::Instance) LobbyManager::Instance->UpdateUI();
}

t2::engine::Object* UnitModel(Object& parent, zorvo::UID uid, t2::engine::Vec3 localPosition, float scale) {
  const Object* tmpl = Res::GetTemplate(uid);
  if (!tmpl) {
    Log::Error("no unit template for " + std::string(zorvo::Name(uid)));
    return nullptr;
  }
  Object& model = t2::engine::World::Get().Instantiate(*tmpl, &parent);
  model.SetActive(true);
  // The copy is for display, so its unit controllers are disabled while the object itself stays
  // active.
  for (UnitController* presenter : model.GetAllInChildren<UnitController>(true)) presenter->SetEnabled(false);
  model.SetLocalPosition(localPosition);
  model.SetRotation(t2::engine::Quat::Euler({0, 30, 0}));
  model.SetLocalScale({scale, scale, scale});
  auto& turn = model.Add<Rotator>();
  turn.ReverseY = true;
  turn.speed = StaticData::RotationSpeed;
  return &model;
}

Object* SpawnEffectWithoutLifetime(EffectId effect, Object& parent) {
  ParticleEffectsLibrary* library = ParticleEffectsLibrary::GlobalAccess;
  return library ? library->SpawnParticleEffectWithoutLifttime(effect, parent) : nullptr;
}

void SpawnEffectUnder(EffectId effect, Object& parent) {
  if (ParticleEffectsLibrary* library = ParticleEffectsLibrary::GlobalAccess) library->SpawnParticleEffect(effect, parent);
}

void SpawnEffect(EffectId effect, const Object& at) {
  if (ParticleEffectsLibrary* library = ParticleEffectsLibrary::GlobalAccess)
    library->SpawnParticleEffect(effect, LobbyManager::ShownAt(at));
}

// Minutes are widened to seconds for TimeFormat: 90 minutes are passed as 5400.
std::string Duration(std::chrono::minutes duration) {
  return Helper::TimeFormat(std::chrono::duration_cast<std::chrono::seconds>(duration).count(), TimeFormatType::Simple);
}

std::optional<std::string> TierText(zorvo::UID uid) {
  auto it = Global::Static.UnitTier.find(uid);
  if (it == Global::Static.UnitTier.end()) return std::nullopt;
  const Rgba c = TierExtensions::GetColor(it->second);
  char colour[16];
  // Adding 0.5 before the cast rounds to the nearest byte: a channel of 0.5 gives 128, printed as
  // 80. Channels within 0..1 yield nine characters plus the terminator, which fits the buffer.
  std::snprintf(colour, sizeof colour, "#%02X%02X%02X%02X", static_cast<int>(c.r * 255 + 0.5f),
                static_cast<int>(c.g * 255 + 0.5f), static_cast<int>(c.b * 255 + 0.5f), static_cast<int>(c.a * 255 + 0.5f));
  return "<color=" + std::string(colour) + ">" + std::string(Name(it->second)) + "</color>";
}

}  // namespace window_kit
