/*
 * Runs the settings popup and the name popup. Both wire their controls in OnCreated, looking them
 * up by the paths that the template functions at the end create, and redraw from global state when
 * their popup's init event fires. Clicks that need the server start a request routine whose reply
 * comes back to a member function, which updates the stored or global state first and the display
 * after. Linking to an account that already belongs to another player ends in a reload of the
 * splash scene, where sign-in runs again with the newly stored key.
 */
#include "client/lobby/setting_window.h"

#include "backend/global.h"
#include "backend/helper.h"
#include "backend/http_request.h"
#include "backend/lobby_api.h"
#include "backend/persistent_data.h"
#include "backend/player_name.h"
#include "client/lobby/common/popup_manager.h"
#include "client/lobby/common/popup_window.h"
#include "client/lobby/go_instances.h"
#include "client/lobby/lang.h"
#include "client/lobby/lobby_manager.h"
#include "client/lobby/ui_builder.h"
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

// Gives null when either the child or the component on it is missing, so callers test one pointer
// and a layout may leave a control out.
template <class T>
T* At(const Component& c, const char* path) {
  Object* o = c.Owner().Find(path);
  return o ? o->Get<T>() : nullptr;
}

void Toast(const std::string& text) {
  if (PopupManager* pm = GoInstances::PopupManager()) pm->ShowToastMessage(text);
}

// Returns a reference, so the case without a lobby needs a string that outlives the call; the
// static provides it.
const std::string& SocialId() {
  static const std::string none;
  return LobbyManager::Instance ? LobbyManager::Instance->SocialId : none;
}

}  // namespace

// ---- SettingWindow ----

void SettingWindow::OnCreated() {
  // The listeners capture nothing and write the switch state straight to PersistentData, from
  // which Refresh reads it back.
  if (auto* t = At<Toggle>(*this, "Window/Music"))
    t->onValueChanged.AddListener([](bool on) { PersistentData::BGM(on); });
  if (auto* t = At<Toggle>(*this, "Window/Effects"))
    t->onValueChanged.AddListener([](bool on) { PersistentData::FxEffect(on); });
  if (auto* b = At<Button>(*this, "Window/ChangeName")) b->onClick.AddListener([this] { OnClickName(); });
  if (auto* b = At<Button>(*this, "Window/Platform")) b->onClick.AddListener([this] { OnClickPlatform(); });
  if (auto* b = At<Button>(*this, "Window/Close"))
    b->onClick.AddListener([this] {
      if (auto* w = Get<PopupWindow>()) w->Close();
    });
  // Refreshing on the init event, not at creation, makes each opening show the current name and
  // settings.
  if (auto* w = Get<PopupWindow>()) w->OnInitEvent.AddListener([this](const std::any&) { Refresh(); });
}

void SettingWindow::Refresh() {
  // The name is text chosen by a player, so it is escaped before it becomes label text.
  if (auto* t = At<Text>(*this, "Window/Name")) t->text = Text::Escape(Global::User.Account.Name);
  if (auto* t = At<Toggle>(*this, "Window/Music")) t->SetIsOn(PersistentData::BGM(), false);
  if (auto* t = At<Toggle>(*this, "Window/Effects")) t->SetIsOn(PersistentData::FxEffect(), false);
  auto* button = At<Button>(*this, "Window/Platform");
  auto* label = At<Text>(*this, "Window/Platform/Text");
  if (!button || !label) return;
  // The missing SocialId is tested first and wins over the stored flag: an account marked as
  // connected still shows the login text while no id is present.
  if (SocialId().empty()) {
    button->SetInteractable(false);
    label->text = "Login Google Play Store";
  } else if (PersistentData::GooglePlayService()) {
    label->text = "Google Play Service is connected";
  } else {
    button->SetInteractable(true);
    label->text = "Connect Google Play Service";
  }
}

void SettingWindow::OnClickName() {
  // The callback may arrive after this window has been destroyed, hence the IsGone test before
  // Refresh touches its children.
  if (PopupManager* pm = GoInstances::PopupManager())
    pm->Open("NameSettingWindow", std::any{}, [this](const std::any&) {
      if (!IsGone()) Refresh();
    });
}

void SettingWindow::OnClickPlatform() {
  AccountBindingReq req = Helper::NewReq<AccountBindingReq>();
  req.AccountPlatform = AccountPlatform::GooglePlayStore;
  req.SocialId = SocialId();
  StartRoutine(HttpRequest::Call(req, [this](TransportResult r, const std::string& b) { OnBinding(r, b); }));
}

// Changes only the stored flag and shows the toast. The platform button follows through the
// Refresh at the end of OnBinding.
void SettingWindow::Bound() {
  PersistentData::GooglePlayService(true);
  Toast(Lang::Get("google service is connected"));
}

void SettingWindow::OnBinding(TransportResult result, const std::string& body) {
  auto reply = window_kit::Reply<AccountBindingAck>(result, body, "error AccountBindingReq");
  if (!reply) return;
  const AccountBindingAck& ack = *reply;
  // AlreadyExist with the player's own id counts as success, since the link already points here.
  // If user "A" gets AlreadyExist for "A", it is marked as bound; for "B" the player is asked
  // whether to switch.
  if (ack.Result == AccountBinding::Success || (ack.Result == AccountBinding::AlreadyExist && ack.UserId == Global::User.Id)) {
    Bound();
  } else if (ack.Result == AccountBinding::AlreadyExist) {
    PopupManager* pm = GoInstances::PopupManager();
    // Copied out of the reply because the answer comes after this function has returned and the
    // reply is gone. The callback also does not capture this, so it does not depend on the
    // settings window still existing.
    const std::string other = ack.UserId;
    Object* popup = pm ? pm->Open("YesNoWindow", std::any{}, [other](const std::any& r) {
      // An answer that holds no bool is treated like a no, and nothing changes.
      const bool* yes = std::any_cast<bool>(&r);
      if (!yes || !*yes) return;
      // Without the stored key the player stays who they are, and unbound.
      if (!Helper::UserId(other)) {
        Log::Error("the bound player's key could not be stored");
        return;
      }
      // The flag is set only after the other player's key is stored. The splash scene then reads
      // that key and signs in as that player.
      PersistentData::GooglePlayService(true);
      World::Get().LoadScene("Splash");
    }) : nullptr;
    // The question is put in after opening, because Open was given an empty argument. It is
    // skipped when no popup was opened.
    if (popup)
      if (auto* yn = popup->Get<YesNoWindow>()) yn->Init("Confirmation", Lang::Get("overwrite"));
  }
  // Runs for every reply that could be read, and does not wait for the answer to the question
  // above.
  Refresh();
}

// ---- NameSettingWindow ----

int32_t NameSettingWindow::Cost() { return Global::User.Account.Count == 0 ? 0 : StaticData::NameChangeCost.Count; }

void NameSettingWindow::OnCreated() {
  if (auto* b = At<Button>(*this, "Window/Ok")) b->onClick.AddListener([this] { OnClick(); });
  if (auto* b = At<Button>(*this, "Window/Close"))
    b->onClick.AddListener([this] {
      if (auto* w = Get<PopupWindow>()) w->Close();
    });
  // The price is worked out at each opening, because Cost() depends on the account's Count, which
  // a successful change may alter.
  if (auto* w = Get<PopupWindow>())
    w->OnInitEvent.AddListener([this](const std::any&) {
      if (auto* t = At<Text>(*this, "Window/Cost"))
        t->text = Helper::SpriteName(StaticData::NameChangeCost.Type) + " " + Engine::App().FormatNumber(Cost(), 0);
    });
}

// Checks locally before asking the server: first the name, then the balance. Nothing is deducted
// here; that waits for a successful reply in OnSetName.
void NameSettingWindow::OnClick() {
  auto* field = At<InputField>(*this, "Window/Input");
  const std::string name = field ? field->Text() : std::string();
  if (!PlayerName::IsValid(name)) {
    Toast("Please select another one");
    return;
  }
  auto it = Global::User.Storage.find(StaticData::NameChangeCost.Type);
  // A currency without a storage entry counts as 0. With 30 held and a cost of 50 no request is
  // sent, while a free change passes with 0 held.
  const int32_t held = it == Global::User.Storage.end() ? 0 : it->second;
  if (held < Cost()) {
    Toast("Insufficient Gem");
    return;
  }
  SetNameReq req = Helper::NewReq<SetNameReq>();
  req.Name = name;
  StartRoutine(HttpRequest::Call(req, [this](TransportResult r, const std::string& b) { OnSetName(r, b); }));
}

void NameSettingWindow::OnSetName(TransportResult result, const std::string& body) {
  auto ack = window_kit::Reply<SetNameAck>(result, body, "error SetNameReq");
  if (!ack) return;
  if (!ack->IsSuccess) {
    Toast("Failed to set the name");
    return;
  }
  // The reply carries no storage: a paid change takes its gems off here as the server did.
  const int32_t paid = Cost();
  // The cost is taken before Account is replaced below, since Cost() reads Account.Count and could
  // give the next change's price afterwards. The test also keeps a free change from creating a
  // storage entry through operator[].
  if (paid > 0) Global::User.Storage[StaticData::NameChangeCost.Type] -= paid;
  Global::User.Account = ack->Account;
  // The lobby redraws only after both the balance and the account are up to date.
  if (LobbyManager::Instance) LobbyManager::Instance->UpdateUI();
  if (auto* w = Get<PopupWindow>()) w->Close();
}

namespace setting_windows {

// The names under "Window" are the paths used by OnCreated and Refresh, so they have to change
// together.
Object* SettingTemplate() {
  return ui::PopupTemplate("SettingWindow", [](Object& root) {
    ui::PopupRoot(root);
    Object& box = ui::Panel(root, "Window", {0, 0}, {1000, 800}, Color{0.15f, 0.15f, 0.2f, 1});
    ui::LangLabel(box, "Title", {0, 340}, {800, 80}, "settings");
    ui::LabelObject(box, "Name", {0, 240}, {800, 70});
    ui::MakeToggle(box, "Music", {-220, 120}, {360, 90}, "Music");
    ui::MakeToggle(box, "Effects", {220, 120}, {360, 90}, "Effects");
    ui::MakeButton(box, "ChangeName", {0, 0}, {500, 90}, "change name", true);
    // Created without a caption because Refresh chooses one of three texts from the link state.
    ui::MakeButton(box, "Platform", {0, -120}, {700, 90}, "");
    ui::MakeButton(box, "Close", {0, -300}, {300, 90}, "ok", true);
    root.Add<SettingWindow>();
  });
}

Object* NameTemplate() {
  return ui::PopupTemplate("NameSettingWindow", [](Object& root) {
    ui::PopupRoot(root);
    Object& box = ui::Panel(root, "Window", {0, 0}, {900, 600}, Color{0.15f, 0.15f, 0.2f, 1});
    ui::LangLabel(box, "Title", {0, 230}, {800, 80}, "name title");
    Object& input = ui::Panel(box, "Input", {0, 100}, {700, 90});
    // Whatever is typed here is judged by PlayerName::IsValid when Ok is clicked.
    input.Add<InputField>().characterLimit = 0;
    ui::LabelObject(box, "Cost", {0, -20}, {700, 70});
    ui::MakeButton(box, "Ok", {-200, -200}, {300, 90}, "ok", true);
    ui::MakeButton(box, "Close", {200, -200}, {300, 90}, "no", true);
    root.Add<NameSettingWindow>();
  });
}

}  // namespace setting_windows
