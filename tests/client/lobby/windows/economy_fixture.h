#pragma once
// The lobby against the real local game API server (seeded, on the test's manual clock) with a
// signed-up player: helpers to put the player into a state on the server and in the signed-in
// record, to open the lobby's popups through their buttons and to wait for replies.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "backend/global.h"
#include "backend/http_request.h"
#include "backend/helper.h"
#include "client/lobby/shell_fixture.h"
#include "platform/engine/app_info.h"
#include "platform/engine/platform.h"
#include "platform/services/analytics_service.h"
#include "platform/services/services.h"

namespace t2::test {

class EconomyTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(RunSplash([&] { return InLobby(); }));
    Frames(2);
  }

  std::string Key() const { return Global::User.Id; }
  User Record() const { return *server->State().Player(Key()); }
  // Changes the player's record on the server; the signed-in record becomes the same.
  void Put(const std::function<void(User&)>& change) {
    User user = Record();
    change(user);
    ASSERT_TRUE(server->State().SetPlayer(user));
    Global::User = user;
    Frames(1);
  }
  // Waits for every reply on the way, then runs two frames so its callback's effects show.
  void Settle() {
    ASSERT_TRUE(FramesUntil([] { return HttpRequest::PendingCount() == 0; }, 600, 1.0 / 60, 3000));
    Frames(2);
  }
  bool PressAndSettle(std::string_view path) {
    if (!Press(path)) return false;
    Settle();
    return true;
  }
  static std::string N0(int64_t v) { return engine::Platform::App().FormatNumber(static_cast<double>(v), 0); }
  static engine::Object* Popup(std::string_view name) { return Find("Canvas/" + std::string(name) + "(Clone)"); }
  static std::string PopupText(std::string_view name, std::string_view path) {
    return TextAt("Canvas/" + std::string(name) + "(Clone)/" + std::string(path));
  }
  static std::string PopupRich(std::string_view name, std::string_view path) {
    return RichTextAt("Canvas/" + std::string(name) + "(Clone)/" + std::string(path));
  }
  static bool Interactable(std::string_view path) {
    engine::Object* o = Find(path);
    auto* s = o ? o->Get<engine::Selectable>() : nullptr;
    return s && s->IsInteractable();
  }
  std::string Toast() const {
    engine::Object* toast = Find("Canvas/ToastMessage(Clone)/Toast/Message");
    return toast ? TextOf(*toast) : std::string();
  }
  // Waits until no toast is on screen.
  void ToastsGone() { Frames(100); }
  // The analytics events of one name reported so far.
  static std::vector<services::AnalyticsEvent> Events(const std::string& name) {
    std::vector<services::AnalyticsEvent> out;
    for (const auto& e : services::Services::LocalAnalytics()->Events())
      if (e.name == name) out.push_back(e);
    return out;
  }
  static int32_t IntOf(const services::AnalyticsEvent& e, const std::string& key) {
    const auto* v = e.Find(key);
    return v && std::holds_alternative<int32_t>(*v) ? std::get<int32_t>(*v) : -1;
  }
  static std::string NameOf(const services::AnalyticsEvent& e, const std::string& key) {
    const auto* v = e.Find(key);
    return v && std::holds_alternative<services::AnalyticsEnum>(*v) ? std::get<services::AnalyticsEnum>(*v).name : "";
  }
  int32_t Held(ItemType type) const {
    auto it = Global::User.Storage.find(type);
    return it == Global::User.Storage.end() ? 0 : it->second;
  }
};

}  // namespace t2::test
