/*
 * Counts events per key and second and keeps the diagnostic values that other battle code reports
 * by name.
 */
#include "client/battle/fps_display.h"

#include <cmath>

#include "platform/engine/world.h"

// A second's count is published only when an event of another second arrives: 60 events in second
// 5 and one in second 6 leave _fps 60 and _curFps 1.
void FPS::Update(int64_t second) {
  if (second == _fpsTime) {
    ++_curFps;
    return;
  }
  _fps = _curFps;
  _fpsTime = second;
  _curFps = 1;
}

void FPSDisplay::UpdateFPS(int key) {
  const auto second = static_cast<int64_t>(std::floor(t2::engine::World::Get().Time().time));
  _fpsMap[key].Update(second);
  ++_totals[key];
}

void FPSDisplay::OnFixedStep() {
  const auto step = static_cast<float>(t2::engine::World::Get().Time().fixedDeltaTime);
  // Moves a tenth of the way to the current step: from 0 with steps of 0.02 it reads 0.002, then
  // 0.0038.
  fixedDeltaTime += (step - fixedDeltaTime) * 0.1f;
}

std::string FPSDisplay::Value(const std::string& key) const {
  auto it = _map.find(key);
  return it == _map.end() ? std::string() : it->second;
}

int64_t FPSDisplay::Total(int key) const {
  auto it = _totals.find(key);
  return it == _totals.end() ? 0 : it->second;
}

const FPS* FPSDisplay::Counter(int key) const {
  auto it = _fpsMap.find(key);
  return it == _fpsMap.end() ? nullptr : &it->second;
}
