#pragma once
// Diagnostics of the battle scene: events counted per whole engine second under an integer key
// (0 rendered frames, 1 session steps, 2 in-process server ticks) and named values ("rtt", "ping").
#include <cstdint>
#include <map>
#include <string>

#include "platform/engine/maths.h"
#include "platform/engine/scene_singleton.h"

struct FPS {
  int64_t _fpsTime = -1;
  int32_t _fps = 0;
  int32_t _curFps = 0;
  void Update(int64_t second);
  int32_t Get() const { return _fps; }
};

class FPSDisplay : public SceneSingleton<FPSDisplay> {
 public:
  static constexpr int FRAME_KEY = 0;
  static constexpr int CLIENT_STEP_KEY = 1;
  static constexpr int SERVER_TICK_KEY = 2;
  static constexpr t2::engine::Color textCcolor{1, 0, 0, 1};
  int padding = 0;
  // The fixed step, smoothed.
  float fixedDeltaTime = 0;

  void UpdateFPS(int key);
  void Set(const std::string& key, const std::string& value) { _map[key] = value; }
  // The value under a name, "" when none was set.
  std::string Value(const std::string& key) const;
  // Events counted under a key so far, over the whole scene (for tests and a later window).
  int64_t Total(int key) const;
  const FPS* Counter(int key) const;

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnFrame() override { UpdateFPS(FRAME_KEY); }
  void OnFixedStep() override;

 private:
  std::map<int, FPS> _fpsMap;
  std::map<int, int64_t> _totals;
  std::map<std::string, std::string> _map;
};
