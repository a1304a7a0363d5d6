#pragma once
// Small helpers the lobby's windows share: parts found by child path, tabs over scroll views,
// the player's holdings, grouped numbers, toasts, closing a popup and reading a reply.
#include <any>
#include <chrono>
#include <functional>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "backend/global.h"
#include "backend/helper.h"
#include "backend/lobby_enums.h"
#include "data/envelope.h"
#include "net/log.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_widgets.h"

namespace window_kit {

// The object at `path` below `root`; an empty path is `root` itself.
inline t2::engine::Object* Part(const t2::engine::Object& root, std::string_view path) {
  return path.empty() ? const_cast<t2::engine::Object*>(&root) : root.Find(path);
}

template <class T>
T* At(const t2::engine::Object& root, std::string_view path) {
  t2::engine::Object* o = Part(root, path);
  return o ? o->Get<T>() : nullptr;
}
template <class T>
T* At(const t2::engine::Component& c, std::string_view path) {
  return At<T>(c.Owner(), path);
}

// The text on the object at `path` (or the first text below it).
void SetText(const t2::engine::Object& root, std::string_view path, const std::string& text);
void Show(const t2::engine::Object& root, std::string_view path, bool shown);
void Interactable(const t2::engine::Object& root, std::string_view path, bool on);
// Binds the button at `path`; nothing when there is none.
void OnClick(const t2::engine::Object& root, std::string_view path, std::function<void()> fn);

// Tabbed windows: the tab buttons "Window/Tabs/Tab0", "Tab1", ... each bound to `select` with
// its index; the scroll views "Window/SV0", "SV1", ... in order.
void OnTabs(const t2::engine::Object& root, std::function<void(int32_t)> select);
std::vector<t2::engine::Object*> ScrollViews(const t2::engine::Object& root);
// Shows `views`[index] alone and keeps `index` in `selected`; false, changing nothing, when it
// is selected already or out of range.
bool SelectView(const std::vector<t2::engine::Object*>& views, int32_t index, int32_t& selected);

int32_t Held(ItemType type);
std::string N0(int64_t value);
// "<sprite> count" with grouped thousands.
std::string Price(const ItemElement& item);
void Toast(const std::string& text);
// Closes the popup the component sits on.
void Close(const t2::engine::Component& window, std::any result = {});
// The popup's argument as T, or nothing.
template <class T>
std::optional<T> Arg(const std::any& arg) {
  if (const T* v = std::any_cast<T>(&arg)) return *v;
  return std::nullopt;
}

// What `read` returns, or nothing when the text it reads is unreadable (logged as `failure`
// with DataProcessingError).
template <class Read>
auto Readable(const std::string& failure, Read&& read) -> std::optional<std::invoke_result_t<Read>> {
  try {
    return read();
  } catch (const InvalidDataError& e) {
    Log::Error(failure + ": DataProcessingError " + e.what());
    return std::nullopt;
  }
}

// `body` read as Ack without taking its token, or nothing (logged as Readable does).
template <class Ack>
std::optional<Ack> Parsed(std::string_view body, const std::string& failure) {
  return Readable(failure, [body] { return Helper::Parse<Ack>(body); });
}

// The reply of a successful exchange, or nothing: a transport failure logs `failure` with the
// result, an unreadable reply logs it with DataProcessingError.
template <class Ack>
std::optional<Ack> Reply(TransportResult result, const std::string& body, const std::string& failure) {
  if (result != TransportResult::Success) {
    Log::Error(failure + ": " + std::string(Name(result)));
    return std::nullopt;
  }
  return Readable(failure, [&body] { return Helper::Deserialize<Ack>(body); });
}

// The lobby header refresh, when the lobby is up.
void RefreshLobby();

}  // namespace window_kit

namespace window_kit {
// A still, turning copy of the unit's model under `parent` (the cards' preview): its presenter
// switched off, at `localPosition`, world yaw 30 degrees, scaled by `scale`, turning backwards at
// the lobby's rotation speed. Null (logged) when the unit has no template.
t2::engine::Object* UnitModel(t2::engine::Object& parent, zorvo::UID uid, t2::engine::Vec3 localPosition, float scale);
// The tier's name in its colour, or nothing for a unit without a tier.
std::optional<std::string> TierText(zorvo::UID uid);
}  // namespace window_kit

enum class EffectId : int32_t;

namespace window_kit {
// A celebration effect of the lobby under `parent`, left for the caller to end; null when the
// scene has no effects library.
t2::engine::Object* SpawnEffectWithoutLifetime(EffectId effect, t2::engine::Object& parent);
// A celebration effect under `parent`, gone after its lifetime.
void SpawnEffectUnder(EffectId effect, t2::engine::Object& parent);
}  // namespace window_kit

namespace window_kit {
// A celebration effect of the lobby where `at` shows (an interface object's pivot on the screen),
// gone after its lifetime.
void SpawnEffect(EffectId effect, const t2::engine::Object& at);
// `duration` in whole seconds as the lobby shows times (style Simple).
std::string Duration(std::chrono::minutes duration);
}  // namespace window_kit
