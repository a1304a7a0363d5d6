/*
 * Takes the game from launch to the lobby through a chain of requests, each started by the handler
 * of the previous reply. The version check comes first and delivers the static tables; then a
 * stored key leads to sign-in, while a missing data file leads to sign-up, which stores a key and
 * continues with the same sign-in. The player record lands in Global::User before the lobby scene
 * is loaded. A failed step shows its result on the message label and ends the chain, and a failed
 * version request also asks for a maintenance notice. BuildSplashScene creates the objects and
 * connects the references this needs.
 */
#include "client/lobby/splash_initializer.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "backend/data_bundle.h"
#include "backend/global.h"
#include "backend/helper.h"
#include "backend/http_request.h"
#include "backend/start_up_api.h"
#include "backend/static_data.h"
#include "client/lobby/common/popup_manager.h"
#include "client/lobby/initializer.h"
#include "client/lobby/lang.h"
#include "client/lobby/start_up_windows.h"
#include "client/lobby/ui_builder.h"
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

// Each search resumes behind the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty, or the loop would find a match at every step and
// never end.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

PopupManager* Manager(const ObjectRef& o) { return o ? o->Get<PopupManager>() : nullptr; }

}  // namespace

void SplashInitializer::OnCreated() {
  Initializer::SetUpProcess();
  Initializer::Init();
}

// Does nothing when the label object is gone, so late replies may call it freely.
void SplashInitializer::SetMessage(const std::string& text) {
  if (Object* o = MessageText.Get())
    if (auto* t = o->Get<Text>()) t->text = text;
}

// Only displays the result. It does not stop anything, so each caller has to return by itself.
void SplashInitializer::Fail(TransportResult result) { SetMessage("Error: " + std::string(Name(result))); }

void SplashInitializer::OnFirstFrame() {
  // The handler is stored in HttpRequest, outside this component, so it captures a copy of the
  // reference and not this. It resolves the object at each call and does nothing once the object
  // is gone.
  ObjectRef lock = ScreenLock;
  HttpRequest::ScreenLock = [lock](bool shown) {
    if (Object* o = lock.Get()) o->SetActive(shown);
  };
  // The overlay is created active, so it is hidden here before the first request starts.
  if (Object* o = lock.Get()) o->SetActive(false);
  const auto text = Resources::LoadText(Lang::RESOURCE);
  // A text resource that could not be loaded is passed on as empty text, which leaves the verdict
  // to Lang::Init. If that refuses, start-up ends with the exception, before any request is sent.
  if (!Lang::Init(Lang::ENGLISH, text.value_or(std::string())))
    throw std::runtime_error("load from local langstr FAILED !!!");
  if (Object* o = VersionText.Get())
    if (auto* t = o->Get<Text>()) t->text = "Version: " + Engine::App().version;
  SetMessage(Lang::Get("waiting your input"));
  if (Object* o = DevPanel.Get()) o->SetActive(false);

  SetMessage(Lang::Get("verifying game version"));
  VerifyVersionReq req;
  req.VerNumer = 1;
  req.Platform = ConstValues::CurrentPlatform();
  req.VerString = Engine::App().version;
  StartRoutine(HttpRequest::Call(req, [this](TransportResult r, const std::string& body) { OnVersion(r, body); }));

  // Copied for the same reason as the lock reference: the handler is kept outside this component.
  ObjectRef popups = Popups;
  HttpRequest::LogicErrorHandler = [popups] {
    if (PopupManager* pm = Manager(popups)) pm->Open("LoginError");
  };
}

void SplashInitializer::OnVersion(TransportResult result, const std::string& body) {
  if (result != TransportResult::Success) {
    Fail(result);
    // The error text is already on the label; the maintenance reply only adds a popup over it.
    StartRoutine(HttpRequest::Call(MaintenanceReq{}, [this](TransportResult r, const std::string& b) { OnMaintenance(r, b); },
                                   true));
    return;
  }
  // Bundles the reply with the tables built from it, so that one result stands for both.
  // Global::Static is replaced only once this result exists, and an unreadable reply leaves it as
  // it was.
  struct Version {
    VerifyVersionAck ack;
    StaticData tables;
  };
  auto version = window_kit::Readable("version reply", [&body] {
    Version v{Helper::Parse<VerifyVersionAck>(body), {}};
    // The tables are decoded only for an accepted version. A refused one needs just the link,
    // which goes to the update popup.
    if (v.ack.Result) v.tables.Init(DataBundle::Decode(v.ack.DataFiles));
    return v;
  });
  if (!version) {
    Fail(TransportResult::DataProcessingError);
    return;
  }
  auto& [ack, tables] = *version;
  if (!ack.Result) {
    SetMessage("");
    if (PopupManager* pm = Manager(Popups)) pm->Open("UpdateWindow", std::any(ack.Link));
    return;
  }
  // The binding above refers into version, so this moves the tables without copying them. They are
  // in place before sign-in starts.
  Global::Static = std::move(tables);

  const std::filesystem::path file = ConstValues::DataFile();
  std::error_code ec;
  // Only the file's presence decides between the two paths; whether a key can be read from it is
  // found out in SignIn.
  if (std::filesystem::exists(file, ec)) {
    SetMessage(Lang::Get("loading game data"));
    SignIn();
    return;
  }
  SignUp();
}

void SplashInitializer::SignUp() {
  SetMessage(Lang::Get("creating game data"));
  SignUpReq req;
  // A fresh key is proposed for the new player, but the one that gets stored is the key in the
  // server's reply.
  req.UserKey = Helper::NewGuid();
  req.UtcOffset = UtcOffsetHours();
  StartRoutine(HttpRequest::Call(req, [this](TransportResult r, const std::string& b) { OnSignUp(r, b); }));
}

void SplashInitializer::OnSignUp(TransportResult result, const std::string& body) {
  if (result != TransportResult::Success) {
    Fail(result);
    return;
  }
  const auto ack = window_kit::Parsed<SignUpAck>(body, "sign-up reply");
  if (!ack) {
    Fail(TransportResult::DataProcessingError);
    return;
  }
  // Without the stored key every start would make another player.
  if (ack->UserKey.empty() || !Helper::UserId(ack->UserKey)) {
    Log::Error("the user key could not be stored; start-up stops");
    Fail(TransportResult::DataProcessingError);
    return;
  }
  // SignIn reads the key back from storage, so a new player takes the same path as a returning
  // one.
  SignIn();
}

void SplashInitializer::SignIn() {
  const std::optional<std::string> key = Helper::UserId();
  if (!key) {
    // The file exists but cannot be read: leave it alone and sign up nobody.
    Fail(TransportResult::DataProcessingError);
    return;
  }
  SignInReq req;
  req.Id = *key;
  StartRoutine(HttpRequest::Call(req, [this](TransportResult r, const std::string& b) { OnSignIn(r, b); }));
}

void SplashInitializer::OnSignIn(TransportResult result, const std::string& body) {
  if (result != TransportResult::Success) {
    Fail(result);
    return;
  }
  auto ack = window_kit::Parsed<SignInAck>(body, "sign-in reply");
  if (!ack) {
    Fail(TransportResult::DataProcessingError);
    return;
  }
  Global::User = std::move(ack->User);
  // Must follow the assignment above, which replaces the whole user and would overwrite an Ott set
  // earlier.
  Global::User.Ott = ack->Ott;
  World::Get().LoadScene("LobbyUI");
}

void SplashInitializer::OnMaintenance(TransportResult result, const std::string& body) {
  // This default stays when the maintenance request fails or its reply cannot be read, so the
  // popup has a text in each case.
  std::string text = "Emergency maintenance";
  if (result == TransportResult::Success)
    if (const auto ack = window_kit::Parsed<MaintenanceAck>(body, "maintenance reply"))
      text = MaintenanceMessage(ack->Message, ack->End.UnixMs());
  PopupManager* pm = Manager(Popups);
  Object* popup = pm ? pm->Open("MaintenanceWindow") : nullptr;
  if (popup)
    if (auto* w = popup->Get<MaintenanceWindow>()) w->Init(text);
}

// Fills {0} with the local end time and {1} with FormatDateTime's text, then turns <br> into line
// breaks. "Until {0}<br>({1})" becomes two lines, with the local time on the first.
std::string SplashInitializer::MaintenanceMessage(const std::string& message, int64_t endUnixMs) {
  const AppInfo& app = Engine::App();
  std::string out = message;
  const std::string local = app.FormatLocalDateTime(endUnixMs);
  const std::string sent = app.FormatDateTime(endUnixMs);
  // One pass, so a date text never has its own braces replaced.
  std::string result;
  for (size_t i = 0; i < out.size(); ++i) {
    // Near the end of the text compare looks at fewer than three characters, which cannot equal
    // the placeholder, so a trailing "{0" is copied as it is.
    if (out.compare(i, 3, "{0}") == 0) {
      result += local;
      // Two here and one from the loop step pass over the three characters of the placeholder.
      i += 2;
    } else if (out.compare(i, 3, "{1}") == 0) {
      result += sent;
      i += 2;
    } else {
      result += out[i];
    }
  }
  ReplaceAll(result, "<br>", "\n");
  return result;
}

int32_t SplashInitializer::UtcOffsetHours() {
  const int minutes = Engine::App().UtcOffsetMinutes(DateTime::UtcNow().UnixMs());
  // 330 minutes give 5 and -210 give -3; the part of an hour is dropped.
  return minutes / 60;  // truncated toward zero
}

void BuildSplashScene() {
  World& w = World::Get();
  Object& canvas = ui::CanvasRoot("Canvas");
  Object& version = ui::LabelObject(canvas, "Version", {0, -480}, {800, 60});
  Object& message = ui::LabelObject(canvas, "Message", {0, -380}, {1400, 80});
  Object& dev = ui::Panel(canvas, "DevPanel", {700, 400}, {300, 200});

  // The lock has a canvas of its own, apart from the one that holds the labels and serves as
  // parent for the popups.
  Object& lockCanvas = ui::CanvasRoot("ScreenLockCanvas", 100);
  Object& lock = ui::Fill(lockCanvas, "ScreenLock");
  lock.Add<Image>().color = Color{0, 0, 0, 0.3f};

  Object& pmObject = w.CreateObject("PopupManager");
  auto& pm = pmObject.Add<PopupManager>();
  pm.BackgroundPopup = ui::Backdrop()->Ref();
  pm.PopupParent = canvas.Ref();
  // These three supply the popups that the handlers above open by name. A template that could not
  // be made is skipped.
  for (Object* t : {start_up_windows::LoginError(), start_up_windows::Update(), start_up_windows::Maintenance()})
    if (t) pm.PopupList.push_back(t->Ref());

  Object& controller = w.CreateObject("SplashInitializer");
  auto& splash = controller.Add<SplashInitializer>();
  // OnFirstFrame is the first to read these references, so they must all be set before the first
  // frame runs.
  splash.ScreenLock = lock.Ref();
  splash.VersionText = version.Ref();
  splash.MessageText = message.Ref();
  splash.DevPanel = dev.Ref();
  splash.Popups = pmObject.Ref();
}
