#pragma once
// The one driver of client tests: a fresh process state under a manual clock, the engine log
// captured, frames stepped at a chosen rate, and objects found by path or by text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/clock.h"
#include "platform/engine/engine_log.h"
#include "platform/engine/object.h"
#include "platform/engine/platform.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"
#include "platform/temp_dir.h"

namespace t2::test {

class ClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Platform::ResetProcess();
    clock_ = std::make_shared<engine::ManualClock>();
    engine::Clock::Use(clock_);
    engine::EngineLog::Install();
    engine::EngineLog::SetEcho(false);
    engine::EngineLog::Clear();
    engine::Platform::App().SetDataFolder(data_.Path());
    World().Step();  // the first step has no delta
  }
  void TearDown() override {
    engine::Platform::ResetProcess();
    engine::Clock::Use(nullptr);
    engine::EngineLog::SetEcho(true);
  }

  static engine::World& World() { return engine::World::Get(); }
  void Frame(double seconds = 1.0 / 60.0) {
    clock_->AdvanceSeconds(seconds);
    World().Step();
  }
  void Frames(int count, double seconds = 1.0 / 60.0) {
    for (int i = 0; i < count; ++i) Frame(seconds);
  }
  void Seconds(double seconds, double frameSeconds = 1.0 / 60.0) {
    Frames(static_cast<int>(seconds / frameSeconds + 0.5), frameSeconds);
  }

  // "Root/Child/..." from a root of that name, inactive objects included.
  static engine::Object* Find(std::string_view path) {
    const size_t cut = path.find('/');
    engine::Object* root = World().FindRoot(path.substr(0, cut));
    if (!root || cut == std::string_view::npos) return root;
    return root->Find(path.substr(cut + 1));
  }
  // The first active text whose plain letters contain `fragment`.
  static engine::Text* FindText(std::string_view fragment) {
    for (engine::Text* t : World().FindComponents<engine::Text>())
      if (t->PlainText().find(fragment) != std::string::npos) return t;
    return nullptr;
  }
  static size_t Logged(std::string_view fragment) { return engine::EngineLog::Count(fragment); }

  std::shared_ptr<engine::ManualClock> clock_;
  TempDir data_;
};

}  // namespace t2::test
