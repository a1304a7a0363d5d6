#pragma once
// A signed-in lobby against the real local game API server, for the lobby's feature windows: the
// splash run to "LobbyUI", the analytics reports and toasts read back, the player's record put
// into a state on both sides.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/global.h"
#include "client/lobby/shell_fixture.h"
#include "platform/engine/playback_journal.h"
#include "platform/engine/world.h"
#include "platform/services/services.h"

namespace t2::test {

class LobbyWindowTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(RunSplash([&] { return InLobby(); }));
    Frames(2);
  }
  std::string Key() const { return Global::User.Id; }
  // Changes the player's record on the server and the signed-in copy alike.
  void Change(const std::function<void(::User&)>& change) {
    auto user = *server->State().Player(Key());
    change(user);
    ASSERT_TRUE(server->State().SetPlayer(user));
    change(Global::User);
  }
  ::User Record() const { return *server->State().Player(Key()); }
  static std::vector<services::AnalyticsEvent> Events(const std::string& name) {
    std::vector<services::AnalyticsEvent> out;
    for (const auto& e : services::Services::LocalAnalytics()->Events())
      if (e.name == name) out.push_back(e);
    return out;
  }
  static std::string Toast() {
    engine::Object* toast = Find("Canvas/ToastMessage(Clone)/Toast/Message");
    return toast ? TextOf(*toast) : std::string();
  }
  // The children of the object at `path`, in sibling order.
  static std::vector<engine::Object*> ChildrenAt(const std::string& path) {
    engine::Object* parent = Find(path);
    return parent ? parent->Children() : std::vector<engine::Object*>{};
  }
  static bool Shown(const engine::Object& o, const char* path) {
    const engine::Object* c = o.Find(path);
    return c && c->ActiveSelf();
  }
  // The celebration effects named `effect` ("PE_<effect>") directly under `parent`, or at the
  // scene's root when `parent` is null.
  static std::vector<engine::Object*> Effects(const engine::Object* parent, std::string_view effect) {
    const std::string name = "PE_" + std::string(effect);
    std::vector<engine::Object*> out;
    for (engine::Object* o : parent ? parent->Children() : World().Roots())
      if (o->Name() == name) out.push_back(o);
    return out;
  }
  // The particle starts the playback journal holds for objects whose path ends in `pathEnd`.
  static std::vector<const engine::PlaybackEntry*> Starts(std::string_view pathEnd) {
    std::vector<const engine::PlaybackEntry*> out;
    for (const engine::PlaybackEntry* e : World().Journal().Find(engine::PlaybackKind::ParticlePlay))
      if (e->Path().ends_with(pathEnd)) out.push_back(e);
    return out;
  }
  // The kept log, for failure messages.
  static std::string Log() {
    std::string out;
    for (const auto& line : engine::EngineLog::Lines()) out += line.text + "\n";
    return out;
  }
  static std::string N0(int64_t v) { return engine::Platform::App().FormatNumber(static_cast<double>(v), 0); }
};

}  // namespace t2::test
