#pragma once
// A fresh world under a manual clock for each test, with the engine log captured.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/engine_log.h"
#include "platform/engine/platform.h"
#include "platform/engine/world.h"
#include "platform/temp_dir.h"

namespace t2::test {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Platform::Reset();
    engine::World::Reset();
    clock_ = std::make_shared<engine::ManualClock>();
    engine::Clock::Use(clock_);
    engine::EngineLog::Install();
    engine::EngineLog::SetEcho(false);
    engine::EngineLog::Clear();
    engine::Platform::App().SetDataFolder(data_.Path());
    World().Step();  // the first step has no delta; start every test from a settled world
  }
  void TearDown() override {
    engine::World::Reset();
    engine::Platform::Reset();
    engine::Clock::Use(nullptr);
    engine::EngineLog::SetEcho(true);
  }

  static engine::World& World() { return engine::World::Get(); }
  // One step after `seconds` of wall time.
  void Frame(double seconds = 1.0 / 60.0) {
    clock_->AdvanceSeconds(seconds);
    World().Step();
  }
  void Frames(int count, double seconds = 1.0 / 60.0) {
    for (int i = 0; i < count; ++i) Frame(seconds);
  }

  std::shared_ptr<engine::ManualClock> clock_;
  TempDir data_;
};

}  // namespace t2::test
